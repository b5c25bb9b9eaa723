// Locks shared between workstations (record, table and exclusive use, with
// their guards), rows held for update, counters allocated under their lock
// and the retries around a lock held elsewhere.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"

#include <QThread>

#include <optional>

#include <fcntl.h>

namespace kt7::db {

namespace {

// Each table owns a 2^32-byte window of the lock file starting at (n+1)·2^32. For example, table 0
// starts at 4294967296. This leaves bytes below 2^32 free for the company lock at byte 0. A
// record's byte is its row id added to that base.
constexpr qint64 tableBase(int tableNumber) { return (qint64(tableNumber) + 1) << 32; }
constexpr qint64 tableSpan = qint64(1) << 32;

} // namespace

// With no owner given, the guard is its own owner, so two such guards on the same row conflict.
// Guards sharing an owner nest by count instead.
RecordLock::RecordLock(Database& db, const QString& table, qint64 rowId, const void* owner)
    : db_(db), table_(table), rowId_(rowId), owner_(owner ? owner : this)
{
    if (!db_.lockRecord(table_, rowId_, owner_))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), bareTableName(table_));
}

RecordLock::~RecordLock()
{
    // Release errors are swallowed because destructors also run during unwinding.
    try {
        db_.unlockRecord(table_, rowId_, owner_);
    } catch (...) {
    }
}

TableLock::TableLock(Database& db, const QString& table) : db_(db), table_(table)
{
    if (!db_.lockTable(table_))
        throw DbError(ErrRecordLocked, QStringLiteral("Table %1 is locked by another user").arg(bareTableName(table_)),
                      bareTableName(table_));
}

TableLock::~TableLock()
{
    try {
        db_.unlockTable(table_);
    } catch (...) {
    }
}

ExclusiveUse::ExclusiveUse(Database& db, const QString& refusal) : db_(db)
{
    // A refused exclusive use reports ErrTableLocked, unlike the record and table guards, which
    // report ErrRecordLocked.
    if (!db_.lockExclusive())
        throw DbError(ErrTableLocked, refusal.isEmpty() ? QStringLiteral("The company is in use by another user") : refusal);
}

ExclusiveUse::~ExclusiveUse()
{
    try {
        db_.unlockExclusive();
    } catch (...) {
    }
}

// An open-file-description lock set without waiting. It belongs to lockFd's description, so it
// conflicts with other descriptors even in the same process, and l_pid must be 0. A conflict or
// any failure returns false.
bool Database::Impl::ofd(short type, qint64 start, qint64 len) const
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(start);
    fl.l_len = off_t(len);
    fl.l_pid = 0;
    return ::fcntl(lockFd, F_OFD_SETLK, &fl) == 0;
}

bool Database::Impl::advisory(const char* fn, int k1, int k2) const
{
    // No row at all counts as refusal.
    QSqlQuery q = run(QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(fn)), {k1, k2});
    if (!q.next()) return false;
    const QVariant v = q.value(0);
    return v.isNull() || v.toBool(); // unlock functions and void results
}

bool Database::lockRecord(const QString& table, qint64 rowId, const void* owner)
{
    const int n = schema_.tableNumber(table);
    // A table without a number goes through schema_.table before anything is locked.
    if (n < 0) schema_.table(table);
    auto& rows = d_->recordsLocked[n];
    if (auto it = rows.find(rowId); it != rows.end()) {
        if (it->owner != owner) return false; // held by another owner in this program
        ++it->count;
        return true;
    }
    bool ok;
    if (engine() == Engine::SQLite) {
        // Locally a record is one write-locked byte inside its table's window.
        ok = d_->ofd(F_WRLCK, tableBase(n) + rowId, 1);
    } else {
        // A session's own advisory locks never conflict with each other, so the
        // shared table key is taken even under our own table lock. One round
        // trip: the record key, or nothing at all.
        QSqlQuery q = d_->run(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock_shared(?, 0) THEN "
                                             "CASE WHEN pg_try_advisory_lock(?, ?) THEN true ELSE NOT pg_advisory_unlock_shared(?, 0) END "
                                             "ELSE false END"),
                              {n + 1, n + 1, int(rowId), n + 1});
        ok = q.next() && q.value(0).toBool();
    }
    // A hold is recorded only after the engine granted it, starting with a count of 1.
    if (ok) rows.insert(rowId, Impl::RecordHold{owner, 1});
    return ok;
}

void Database::unlockRecord(const QString& table, qint64 rowId, const void* owner)
{
    const int n = schema_.tableNumber(table);
    if (n < 0) return;
    auto& rows = d_->recordsLocked[n];
    auto it = rows.find(rowId);
    if (it == rows.end() || it->owner != owner) return; // not this owner's to give back
    // Only the last release by the same owner gives the lock back to the engine.
    if (--it->count > 0) return;
    rows.erase(it);
    if (engine() == Engine::SQLite) {
        // A table lock held by this session covers the byte: leave it in place.
        if (!d_->tablesLocked.contains(n)) d_->ofd(F_UNLCK, tableBase(n) + rowId, 1);
    } else if (!d_->lost) { // a lost connection took the server's locks with it
        // Gives back both keys that lockRecord took.
        d_->run(QStringLiteral("SELECT pg_advisory_unlock(?, ?), pg_advisory_unlock_shared(?, 0)"), {n + 1, int(rowId), n + 1});
    }
}

bool Database::recordLockedHere(const QString& table, qint64 rowId) const
{
    const int n = schema_.tableNumber(table);
    // Reports only this session's holds. value() on a missing table returns an empty hash without
    // adding one.
    return n >= 0 && d_->recordsLocked.value(n).contains(rowId);
}

bool Database::tableLockedHere(const QString& table) const
{
    const int n = schema_.tableNumber(table);
    return n >= 0 && d_->tablesLocked.contains(n);
}

bool Database::lockTable(const QString& table)
{
    const int n = schema_.tableNumber(table);
    if (n < 0) schema_.table(table);
    if (auto it = d_->tablesLocked.find(n); it != d_->tablesLocked.end()) {
        ++*it;
        return true;
    }
    // Records this session holds (an open editor) refuse the table lock, as
    // another session's would.
    if (!d_->recordsLocked.value(n).isEmpty()) return false;
    bool ok;
    if (engine() == Engine::SQLite) {
        // A write lock over the whole window conflicts with any record byte or table lock held by
        // another session.
        ok = d_->ofd(F_WRLCK, tableBase(n), tableSpan);
    } else {
        // Our own record locks hold the table key shared; an exclusive lock on
        // it is refused only by other sessions.
        ok = d_->advisory("pg_try_advisory_lock", n + 1, 0);
    }
    if (ok) d_->tablesLocked.insert(n, 1);
    return ok;
}

void Database::unlockTable(const QString& table)
{
    const int n = schema_.tableNumber(table);
    auto it = d_->tablesLocked.find(n);
    if (n < 0 || it == d_->tablesLocked.end()) return;
    if (--*it > 0) return;
    d_->tablesLocked.erase(it);
    if (engine() == Engine::SQLite) {
        // Release the range around the record locks this session still holds.
        QList<qint64> held = d_->recordsLocked.value(n).keys();
        std::sort(held.begin(), held.end());
        qint64 from = tableBase(n);
        for (qint64 id : held) {
            const qint64 at = tableBase(n) + id;
            if (at > from) d_->ofd(F_UNLCK, from, at - from);
            from = at + 1;
        }
        const qint64 end = tableBase(n) + tableSpan;
        if (end > from) d_->ofd(F_UNLCK, from, end - from);
    } else if (!d_->lost) {
        d_->advisory("pg_advisory_unlock", n + 1, 0);
    }
}

bool Database::lockExclusive()
{
    if (d_->exclusive) {
        ++d_->exclusiveCount;
        return true;
    }
    bool ok;
    if (engine() == Engine::SQLite) {
        // Byte 0 is the company lock. A refused conversion leaves the lock as it was.
        ok = d_->ofd(F_WRLCK, 0, 1); // converts the shared lock; unchanged when refused
    } else {
        // Key (0, 0): the shared hold is dropped, the exclusive one is tried, and the shared hold
        // is retaken on refusal.
        d_->advisory("pg_advisory_unlock_shared", 0, 0);
        ok = d_->advisory("pg_try_advisory_lock", 0, 0);
        if (!ok) d_->advisory("pg_try_advisory_lock_shared", 0, 0);
    }
    d_->exclusive = ok;
    if (ok) d_->exclusiveCount = 1;
    return ok;
}

void Database::unlockExclusive()
{
    if (!d_->exclusive) return;
    if (--d_->exclusiveCount > 0) return;
    d_->exclusiveCount = 0;
    if (engine() == Engine::SQLite) {
        // Downgrades byte 0 back to the shared read lock.
        d_->ofd(F_RDLCK, 0, 1);
    } else if (!d_->lost) {
        // The shared key is taken before the exclusive one is dropped, so the session keeps a hold
        // on key 0 throughout. Its own locks do not conflict with each other.
        d_->advisory("pg_try_advisory_lock_shared", 0, 0);
        d_->advisory("pg_advisory_unlock", 0, 0);
    }
    d_->exclusive = false;
}

bool Database::exclusive() const { return d_->exclusive; }

// ---------------------------------------------------------------- held rows

static QString holdClause(Engine e, Database::RowHold how)
{
    if (e != Engine::PostgreSQL) return {};
    // NOWAIT makes a row held elsewhere fail at once instead of waiting. Locally no clause is
    // added.
    return how == Database::RowHold::Share ? QStringLiteral(" FOR SHARE NOWAIT") : QStringLiteral(" FOR UPDATE NOWAIT");
}

RowProbe rowProbe(const Database& db, const QString& table, const QString& field, const QVariant& value)
{
    const TableDef& t = db.table(table);
    const FieldDef* f = t.field(field);
    // An unknown field throws before any statement runs. The value is converted by sql::toDb for
    // the field's type.
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), t.name, {}, field);
    return {t.name,
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3 LIMIT 1").arg(sql::quoteId(t.name), sql::quoteId(f->name), sql::param(db.engine(), *f)),
            {sql::toDb(db.engine(), *f, value)}};
}

bool Database::holdRow(const QString& table, const QString& field, const QVariant& value, RowHold how)
{
    const RowProbe probe = rowProbe(*this, table, field, value);
    // Row holds last only until the transaction ends, so one is required.
    if (!inTransaction()) throw DbError(ErrGeneral, QStringLiteral("Row of %1 held outside a transaction").arg(probe.table), probe.table);
    return d_->run(probe.select + holdClause(engine(), how), probe.binds, probe.table).next();
}

void Database::setRowWaitMs(int ms)
{
    rowWaitMs_ = ms;
    // Locally the wait becomes the connection's busy timeout. On the server it is stored for
    // holdRowWaiting.
    if (engine() == Engine::SQLite) d_->run(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

Database::RowWait Database::holdRowWaiting(const QString& table, const QString& field, const QVariant& value)
{
    const RowProbe probe = rowProbe(*this, table, field, value);
    if (!inTransaction()) throw DbError(ErrGeneral, QStringLiteral("Row of %1 held outside a transaction").arg(probe.table), probe.table);
    const QString& select = probe.select;
    const QVariantList& binds = probe.binds;
    // Locally the transaction's single writer waited for the file already.
    if (engine() != Engine::PostgreSQL) return d_->run(select, binds, probe.table).next() ? RowWait::Held : RowWait::Missing;
    // The wait applies to this hold only: the transaction's own lock time-out comes back after it.
    QSqlQuery set = d_->run(QStringLiteral("SELECT b.before, set_config('lock_timeout', ?, true) "
                                           "FROM (SELECT current_setting('lock_timeout') AS before OFFSET 0) AS b"),
                            {QStringLiteral("%1ms").arg(rowWaitMs_)});
    const QString before = set.next() ? set.value(0).toString() : QStringLiteral("0");
    // Finishing frees the kept prepared statement for reuse.
    set.finish();
    bool found = false;
    try {
        // Without NOWAIT the hold waits for at most the lock_timeout just set.
        QSqlQuery q = d_->run(select + QStringLiteral(" FOR SHARE"), binds, probe.table);
        found = q.next();
        q.finish();
    } catch (const DbError& e) {
        if (e.code() != ErrRecordLocked) throw;
        return RowWait::InUse; // the lock time-out: the level is spoiled and goes back with its rollback
    }
    d_->run(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before}).finish();
    return found ? RowWait::Held : RowWait::Missing;
}

bool Database::holdRecord(const QString& table, qint64 rowId, RowHold how)
{
    const TableDef& t = schema_.table(table);
    if (!inTransaction()) throw DbError(ErrGeneral, QStringLiteral("Row of %1 held outside a transaction").arg(t.name), t.name);
    QSqlQuery q =
        d_->run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3").arg(sql::quoteId(t.name), sql::RowId, holdClause(engine(), how)), {rowId},
                t.name);
    return q.next();
}

// ---------------------------------------------------------------- numbering

qint64 Database::allocateCounter(const QString& table, const QString& field, const std::function<qint64(qint64)>& adjust, int retries)
{
    const TableDef& t = schema_.table(table);
    const FieldDef* f = t.field(field);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), t.name, {}, field);
    // The table lock is held across the whole transaction, so only one workstation reads and bumps
    // the counter at a time.
    std::optional<TableLock> lock;
    holdCounterTable(lock, *this, table, retries);
    qint64 value = 0;
    transaction([&] {
        // The counter lives in the row with the lowest row identity. For example, a stored 41
        // returns 41 and stores 42. An empty table returns 0 (or adjust(0)) and inserts 1.
        QSqlQuery q = d_->run(
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 LIMIT 1").arg(sql::RowId, sql::quoteId(f->name), sql::quoteId(t.name)), {},
            t.name);
        const bool haveRow = q.next();
        const qint64 row = haveRow ? q.value(0).toLongLong() : 0;
        value = haveRow ? q.value(1).toLongLong() : 0;
        if (adjust) value = adjust(value);
        QVariantMap v{{f->name, value + 1}};
        if (haveRow) d_->updateRow(t, row, v);
        else d_->insertRow(t, v);
    });
    return value;
}

qint64 Database::insertWithNextId(const QString& table, const QString& idField, const QVariantMap& values, const QVariantMap& scope,
                                  qint64 firstId)
{
    const TableDef& t = schema_.table(table);
    const FieldDef* idf = t.field(idField);
    if (!idf) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(idField), t.name, {}, idField);
    Filter where;
    for (auto it = scope.constBegin(); it != scope.constEnd(); ++it) where = where && Filter::eq(it.key(), it.value());
    for (int attempt = 0;; ++attempt) {
        qint64 id = 0;
        try {
            transaction([&] {
                QVariantList binds;
                const QString w = sql::compileFilter(engine(), t, where, binds);
                QSqlQuery q = d_->run(
                    QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(sql::quoteId(idf->name), sql::quoteId(t.name), w), binds, t.name);
                q.next();
                // For example, MAX 17 within the scope gives 18, and no rows in the scope give
                // firstId.
                id = q.value(0).isNull() ? firstId : q.value(0).toLongLong() + 1;
                QVariantMap row = values;
                row[idf->name] = id;
                d_->insertRow(t, row);
            });
            return id;
        } catch (const DbError& e) {
            // Gives up after 51 tries in all.
            if (e.code() != ErrDuplicateKey || attempt >= 50) throw;
            const IndexDef* clash = t.index(e.indexName());
            bool onId = false;
            if (clash)
                for (const QString& fname : clash->fields) onId = onId || fname.compare(idf->name, Qt::CaseInsensitive) == 0;
            // An index name the schema does not know also rethrows.
            if (!onId) throw; // a genuine duplicate on another unique index
            // Waits 0 to 4 ms between tries.
            QThread::msleep(attempt % 5);
        }
    }
}

void retryWhileLocked(const std::function<void()>& fn, const std::function<bool(const DbError&)>& retry)
{
    for (;;) {
        try {
            fn();
            return;
        } catch (const DbError& e) {
            // The retry callback decides whether to wait and when to give up. With no callback,
            // the first lock error is rethrown.
            if (e.code() != ErrRecordLocked || !retry || !retry(e)) throw;
        }
    }
}

void holdCounterTable(std::optional<TableLock>& lock, Database& db, const QString& table, int retries)
{
    for (int attempt = 0;; ++attempt) {
        try {
            lock.emplace(db, table);
            return;
        } catch (const DbError& e) {
            // Makes at most retries + 1 attempts, 20 ms apart. Any other error rethrows at once.
            if (e.code() != ErrRecordLocked || attempt >= retries) throw;
            QThread::msleep(20);
        }
    }
}

bool retryBriefly(const std::function<void()>& fn, int attempts, int waitMs)
{
    for (int attempt = 1;; ++attempt) {
        try {
            fn();
            return true;
        } catch (const DbError&) {
            // Any DbError is retried, and other exception types pass through. For example,
            // attempts = 3 makes three calls with two waits, then returns false instead of
            // throwing.
            if (attempt >= attempts) return false;
            QThread::msleep(waitMs);
        }
    }
}

} // namespace kt7::db
