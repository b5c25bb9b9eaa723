// Maintenance of an open company: emptying a table, the integrity check,
// reindex, vacuum and the snapshot copy a backup is made from.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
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

} // namespace

void Database::snapshotTo(const QString& folder, const std::function<void()>& whileChecking) const
{
    if (engine() != Engine::SQLite)
        throw DbError(ErrGeneral, QStringLiteral("Snapshot copies are made by the database server's own backup"));
    QVariant h = connection().driver()->handle();
    sqlite3* src = h.isValid() ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!src) throw DbError(ErrGeneral, QStringLiteral("The company database is not open"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(companyFileName());
    // The pages are copied as they are, damaged ones too: the copy is written
    // under a name of its own beside the target and checked by the engine
    // before it takes the target's place, so that a damaged company never
    // replaces a sound copy and nothing of a refused copy is left behind.
    QTemporaryFile partial(target + QStringLiteral(".partial-XXXXXX"));
    if (!partial.open()) throw DbError(ErrGeneral, QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target)));
    partial.setPermissions(QFile::permissions(QDir(loc_.folder).filePath(companyFileName())));
    partial.close();
    const QByteArray copy = QFile::encodeName(partial.fileName());
    std::unique_ptr<sqlite3, CloseConnection> dst;
    {
        sqlite3* opened = nullptr;
        const int rc = sqlite3_open_v2(copy.constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        dst.reset(opened);
        if (rc != SQLITE_OK) throw DbError(ErrGeneral, QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target)));
    }
    sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(dst.get());
    if (b) sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = sqlite3_errcode(dst.get());
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(rc == SQLITE_CORRUPT ? ErrCorrupt : ErrGeneral,
                      QStringLiteral("The snapshot copy failed: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    // The check reads the whole copy: it runs on a thread of its own over the
    // copy's own connection, while this thread serves `whileChecking`. The
    // wait for it ends before the connection is closed, however this ends.
    std::future<QStringList> check = std::async(std::launch::async, quickCheckFindings, dst.get());
    while (whileChecking) {
        whileChecking();
        if (check.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) break;
    }
    const QStringList findings = check.get();
    dst.reset();
    if (!findings.isEmpty()) throw databaseDamaged(findings.join(QLatin1Char('\n')));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(copy.toStdString()), std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec)
        throw DbError(ErrGeneral,
                      QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), QString::fromStdString(ec.message())));
    partial.setAutoRemove(false);
}

} // namespace kt7::db
