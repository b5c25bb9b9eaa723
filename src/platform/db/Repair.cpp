// The rebuild of a damaged table of a local company (Database::rebuildDamagedTable).
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QFile>

namespace kt7::db {

void Database::rebuildDamagedTable(const CompanyLocation& loc, const Schema& schema, const QString& tableName)
{
    // Only SQLite companies are rebuilt here; a server company is refused before any connection
    // opens.
    if (loc.engine != Engine::SQLite)
        throw DbError(ErrCorrupt, QStringLiteral("A damaged table of a server database must be repaired "
                                                 "on the database server."));
    const TableDef& def = schema.table(tableName);
    QList<QVariantMap> kept;
    {
        // This connection lives only inside the block, so it is closed before the reopen below
        // reads the edited catalog.
        auto d = Database::open(loc, schema, true);
        try {
            Table t(*d, def.name);
            // The rows are copied field by field into maps. If reading fails at the 500th row, the
            // 499 rows already read are kept.
            for (t.open(); !t.eof(); t.next()) {
                QVariantMap row;
                for (const FieldDef& f : def.fields) row.insert(f.name, t.value(f.name));
                kept << row;
            }
        } catch (const DbError&) {
            // The rows read before the damaged part are kept.
        }
        Impl& m = d->impl();
        // The damaged file is kept beside the company before anything is changed.
        m.run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString file = QDir(loc.folder).filePath(companyFileName());
        const QString copy = file + QStringLiteral(".damaged");
        // Any earlier copy is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            throw DbError(ErrGeneral, QStringLiteral("Cannot keep a copy of the damaged file as %1").arg(QDir::toNativeSeparators(copy)));
        m.run(QStringLiteral("PRAGMA writable_schema=ON"));
        // Removing the catalog rows for this table name drops the table, its indexes and its
        // triggers without reading the damaged pages.
        m.run(QStringLiteral("DELETE FROM sqlite_master WHERE tbl_name = ?"), {def.name});
        m.run(QStringLiteral("PRAGMA writable_schema=OFF"));
    }
    auto d = Database::open(loc, schema, true);
    // The vacuum rebuilds the file without the pages of the table just removed from the catalog.
    d->vacuum();
    // The table is created and refilled in one transaction, so a failed insert leaves no
    // half-filled table.
    d->transaction([&] {
        for (const QString& statement : sql::createTable(Engine::SQLite, def)) d->impl().run(statement);
        for (const QVariantMap& row : kept) d->impl().insertRow(def, row);
    });
    // Each integrity problem becomes one line of the thrown error.
    if (const QStringList problems = d->integrityCheck(); !problems.isEmpty()) throw DbError(ErrCorrupt, problems.join(QLatin1Char('\n')));
}

} // namespace kt7::db
