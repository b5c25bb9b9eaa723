// Maintenance of an open company: emptying a table, the integrity check,
// reindex, vacuum and the snapshot copy a backup is made from.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <sqlite3.h>

namespace kt7::db {

void Database::emptyTable(const QString& table)
{
    const TableDef& t = schema_.table(table);
    d_->run(QStringLiteral("DELETE FROM %1").arg(sql::quoteId(t.name)), {}, t.name);
}

QStringList Database::integrityCheck() const
{
    QStringList problems;
    if (engine() == Engine::SQLite) {
        try {
            QSqlQuery q = d_->run(QStringLiteral("PRAGMA integrity_check"));
            while (q.next())
                if (q.value(0).toString() != QLatin1String("ok")) problems << q.value(0).toString();
        } catch (const DbError& e) {
            problems << e.message();
        }
        return problems;
    }
    // The server guards its own pages; read every table through to find damage it reports.
    for (const TableDef& t : schema_.tables()) {
        try {
            d_->run(QStringLiteral("SELECT count(*) FROM %1").arg(sql::quoteId(t.name)), {}, t.name);
        } catch (const DbError& e) {
            problems << t.name + QStringLiteral(": ") + e.message();
        }
    }
    return problems;
}

void Database::reindex(const QString& table)
{
    QStringList names;
    if (table.isEmpty())
        for (const TableDef& t : schema_.tables()) names << t.name;
    else names << schema_.table(table).name;
    for (const QString& n : names)
        d_->run((engine() == Engine::SQLite ? QStringLiteral("REINDEX %1") : QStringLiteral("REINDEX TABLE %1")).arg(sql::quoteId(n)), {},
                n);
}

void Database::vacuum()
{
    if (inTransaction()) throw DbError(ErrGeneral, QStringLiteral("Cannot vacuum inside a transaction"));
    if (engine() == Engine::SQLite) {
        d_->run(QStringLiteral("VACUUM"));
        return;
    }
    for (const TableDef& t : schema_.tables()) d_->run(QStringLiteral("VACUUM ANALYZE %1").arg(sql::quoteId(t.name)), {}, t.name);
}

namespace {

// What the engine's quick check finds wrong with the file open on `db`; empty
// when it is sound. It reads every page of every table and index and checks
// each tree of pages and the list of free pages, so a zeroed or scribbled page
// of a table or of an index, or a wrong count of free pages, is found. It does
// not look up each row's entries in its table's indexes: the full integrity
// check does that too, in several times the time, and finds only an index
// that disagrees with sound pages of its table, which Pack's re-index rebuilds.
QStringList quickCheckFindings(sqlite3* db)
{
    QStringList findings;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok")) findings << line;
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) findings << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return findings;
}

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

using Connection = std::unique_ptr<sqlite3, CloseConnection>;

Connection openFile(const QByteArray& path, int flags)
{
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &opened, flags, nullptr);
    Connection c(opened);
    return rc == SQLITE_OK ? std::move(c) : Connection();
}

// Copies the company file `company`, as one committed state of it, page for
// page into the empty file `copy`, and returns what the quick check finds
// wrong with the copy. The company is read through a read-only connection of
// its own: in WAL mode its one read of every page sees the company as it
// stood when the read began, whatever the session's own connection does
// meanwhile, so the copy is made on a thread of its own. `shownName` names
// the backup's file in the messages.
QStringList copyAndCheck(const QByteArray& company, const QByteArray& copy, const QString& shownName)
{
    const Connection src = openFile(company, SQLITE_OPEN_READONLY);
    if (!src) throw DbError(ErrGeneral, QStringLiteral("The company database is not open"));
    sqlite3_busy_timeout(src.get(), Database::DefaultRowWaitMs);
    // Pages the system holds already are read in place, as the session reads them.
    sqlite3_exec(src.get(), "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    Connection dst = openFile(copy, SQLITE_OPEN_READWRITE);
    if (!dst) throw DbError(ErrGeneral, QStringLiteral("Cannot write %1").arg(shownName));
    sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(dst.get());
    if (b) sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = sqlite3_errcode(dst.get());
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(rc == SQLITE_CORRUPT ? ErrCorrupt : ErrGeneral,
                      QStringLiteral("The snapshot copy failed: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    // The check reads the copy in place too.
    sqlite3_exec(dst.get(), "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    return quickCheckFindings(dst.get());
}

} // namespace

void Database::snapshotTo(const QString& folder, const std::function<void()>& whileCopying) const
{
    if (engine() != Engine::SQLite)
        throw DbError(ErrGeneral, QStringLiteral("Snapshot copies are made by the database server's own backup"));
    if (!connection().isOpen()) throw DbError(ErrGeneral, QStringLiteral("The company database is not open"));
    const QString companyFile = QDir(loc_.folder).filePath(companyFileName());
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(companyFileName());
    // The pages are copied as they are, damaged ones too: the copy is written
    // under a name of its own beside the target and checked by the engine
    // before it takes the target's place, so that a damaged company never
    // replaces a sound copy and nothing of a refused copy is left behind.
    QTemporaryFile partial(target + QStringLiteral(".partial-XXXXXX"));
    if (!partial.open()) throw DbError(ErrGeneral, QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target)));
    partial.setPermissions(QFile::permissions(companyFile));
    partial.close();
    const QByteArray copy = QFile::encodeName(partial.fileName());
    // The copy and its check read the whole company and then the whole copy:
    // they run on a thread of their own, while this thread serves
    // `whileCopying`. The wait for them ends before the partial file is
    // removed, however this ends.
    std::future<QStringList> work =
        std::async(std::launch::async, copyAndCheck, QFile::encodeName(companyFile), copy, QDir::toNativeSeparators(target));
    while (whileCopying) {
        whileCopying();
        if (work.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) break;
    }
    const QStringList findings = work.get();
    if (!findings.isEmpty()) throw databaseDamaged(findings.join(QLatin1Char('\n')));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(copy.toStdString()), std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec)
        throw DbError(ErrGeneral,
                      QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), QString::fromStdString(ec.message())));
    partial.setAutoRemove(false);
}

} // namespace kt7::db
