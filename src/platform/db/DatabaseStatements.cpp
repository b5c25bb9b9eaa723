// Running statements on a session: the statements kept prepared, the
// reconnection after a lost server connection, row writes, error
// classification and transactions with their guard.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/Money.h"
#include "platform/db/ReopenAdvice.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>

#include <list>
#include <optional>

#include <libpq-fe.h>

namespace kt7::db {

QString errorText(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    // The server driver puts the error's code in brackets after the words,
    // empty brackets when the client library made the error itself (a
    // connection that broke): those say nothing.
    static const QRegularExpression noCode(QStringLiteral("\\s*\\(\\)$"));
    text.remove(noCode);
    // Qt refuses a statement on a connection it no longer counts as open
    // without setting any error.
    if (text.isEmpty()) text = QStringLiteral("The connection to the database is not open");
    return text;
}

namespace {

// Whether the server sent the text of column i of the current row beginning
// with the bytes of U+FEFF, which the server driver drops (it decodes text
// with QString::fromUtf8); then the text as the server stored it.
std::optional<QString> serverTextWithBom(const QSqlQuery& q, int i)
{
    const QVariant h = q.result()->handle();
    // The driver hands its PGresult out under the type's own name.
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_result*") != 0) return std::nullopt;
    const PGresult* r = *static_cast<PGresult* const*>(h.constData());
    // A forward-only result holds the current row alone.
    const int row = q.isForwardOnly() ? 0 : q.at();
    if (!r || row < 0 || row >= PQntuples(r) || i < 0 || i >= PQnfields(r)) return std::nullopt;
    const char* bytes = PQgetvalue(r, row, i);
    if (qstrncmp(bytes, "\xEF\xBB\xBF", 3) != 0) return std::nullopt;
    return storedUtf8(bytes, PQgetlength(r, row, i));
}

// What run() hands out: reads through to the statement run (kept or made for
// the run), every text as the engine stores it (see above; locally the
// statement itself does, see SqliteStatement), and gives a kept statement
// back, finished, when the caller closes it or drops its last copy, so no
// result (and on SQLite no read transaction) stays behind in the cache.
// Once the session's connection has closed it is inactive and reads nothing.
class KeptResult final : public QSqlResult, public SessionResult {
public:
    KeptResult(std::shared_ptr<Database::Impl::Kept> k, const Database::Impl& session)
        : QSqlResult(k->query.driver()), k_(std::move(k)), session_(session.statements),
          server_(session.engine() == Engine::PostgreSQL)
    {
        const QSqlQuery& q = k_->query;
        setQuery(q.lastQuery());
        setForwardOnly(q.isForwardOnly());
        setSelect(q.isSelect());
        setActive(q.isActive());
        setAt(q.at());
        session_->add(this);
    }
    ~KeptResult() override
    {
        session_->remove(this);
        giveBack();
    }
    QVariant handle() const override { return session_->open() ? k_->query.result()->handle() : QVariant(); }

protected:
    QVariant data(int i) override
    {
        if (!open()) return {};
        QVariant v = k_->query.value(i);
        if (server_ && v.typeId() == QMetaType::QString && !v.isNull())
            if (std::optional<QString> kept = serverTextWithBom(k_->query, i)) v = *kept;
        return v;
    }
    bool isNull(int i) override { return !open() || k_->query.isNull(i); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override { return open() && moved(k_->query.seek(i)); }
    bool fetchNext() override { return open() && moved(k_->query.next()); }
    bool fetchPrevious() override { return open() && moved(k_->query.previous()); }
    bool fetchFirst() override { return open() && moved(k_->query.first()); }
    bool fetchLast() override { return open() && moved(k_->query.last()); }
    int size() override { return open() ? k_->query.size() : -1; }
    int numRowsAffected() override { return open() ? k_->query.numRowsAffected() : -1; }
    QSqlRecord record() const override { return const_cast<KeptResult*>(this)->open() ? k_->query.record() : QSqlRecord(); }
    QVariant lastInsertId() const override { return given_ || !session_->open() ? QVariant() : k_->query.lastInsertId(); }
    void detachFromResultSet() override { giveBack(); }
    // Inactive at once, so that what a statement answers without reading
    // (its size) is answered here, never by the driver that closed.
    void connectionClosed() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

private:
    // False, the result made inactive, once the connection has closed.
    bool open()
    {
        if (session_->open()) return true;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        return false;
    }
    bool moved(bool ok)
    {
        setAt(k_->query.at());
        return ok;
    }
    void giveBack()
    {
        if (given_) return;
        given_ = true;
        k_->query.finish();
        k_->busy = false;
    }
    std::shared_ptr<Database::Impl::Kept> k_;
    std::shared_ptr<SessionStatements> session_;
    bool server_;
    bool given_ = false;
};

// A statement of a server session (Database::statement()): the driver's own,
// made, prepared, bound, run and read through this, so that the session can
// make it inactive when its connection closes. Past the close it reads
// nothing and answers as an inactive statement (no size, no row count, no
// inserted id) without reaching the driver, which is gone by then.
class ServerStatement final : public QSqlResult, public SessionResult {
public:
    ServerStatement(const QSqlDatabase& connection, std::shared_ptr<SessionStatements> session)
        : QSqlResult(connection.driver()), q_(connection), session_(std::move(session))
    {
        session_->add(this);
    }
    ~ServerStatement() override { session_->remove(this); }
    QVariant handle() const override { return session_->open() ? q_.result()->handle() : QVariant(); }
    void connectionClosed() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    // The text as the caller gave it: the driver turns its placeholders into its own.
    bool prepare(const QString&) override { return open() && ran(q_.prepare(lastQuery())); }
    bool reset(const QString& text) override { return open() && ran(q_.exec(text)); }
    bool exec() override
    {
        if (!open()) return false;
        for (int i = 0; i < boundValueCount(); ++i) q_.bindValue(i, boundValue(i));
        return ran(q_.exec());
    }
    QVariant data(int i) override { return open() ? q_.value(i) : QVariant(); }
    bool isNull(int i) override { return !open() || q_.isNull(i); }
    bool fetch(int i) override { return open() && moved(q_.seek(i)); }
    bool fetchNext() override { return open() && moved(q_.next()); }
    bool fetchPrevious() override { return open() && moved(q_.previous()); }
    bool fetchFirst() override { return open() && moved(q_.first()); }
    bool fetchLast() override { return open() && moved(q_.last()); }
    int size() override { return open() ? q_.size() : -1; }
    int numRowsAffected() override { return open() ? q_.numRowsAffected() : -1; }
    QSqlRecord record() const override { return session_->open() ? q_.record() : QSqlRecord(); }
    QVariant lastInsertId() const override { return session_->open() ? q_.lastInsertId() : QVariant(); }
    void detachFromResultSet() override
    {
        if (session_->open()) q_.finish();
    }

private:
    bool open()
    {
        if (session_->open()) return true;
        connectionClosed();
        return false;
    }
    bool ran(bool ok)
    {
        setSelect(q_.isSelect());
        setActive(q_.isActive());
        setAt(q_.at());
        setLastError(q_.lastError());
        return ok;
    }
    bool moved(bool ok)
    {
        setAt(q_.at());
        return ok;
    }
    QSqlQuery q_;
    std::shared_ptr<SessionStatements> session_;
};

// A statement run on its own, not kept, handed out as a kept one is.
QSqlQuery handedOut(QSqlQuery q, const Database::Impl& session)
{
    auto own = std::make_shared<Database::Impl::Kept>();
    own->query = std::move(q);
    own->busy = true;
    return QSqlQuery(new KeptResult(std::move(own), session));
}

// Text holding U+0000 is no text on either engine: the server refuses it
// in words about the statement, SQLite would store it. Every statement with
// values refuses it before it runs; a row write has refused it already,
// naming the field (sql::toStored).
void refuseNulText(const QVariantList& binds)
{
    for (const QVariant& v : binds)
        if (v.typeId() == QMetaType::QString) sql::refuseNul(v.toString());
}

} // namespace

QString storedUtf8(const char* bytes, qsizetype size)
{
    QString text = QString::fromUtf8(bytes, size);
    if (size >= 3 && qstrncmp(bytes, "\xEF\xBB\xBF", 3) == 0) text.prepend(QChar(QChar::ByteOrderMark));
    return text;
}

QSqlQuery Database::Impl::statement() const
{
    // On the server a forward-only result streams row by row and is lost when
    // another statement runs meanwhile; it is fetched whole there.
    if (engine() != Engine::SQLite) return QSqlQuery(new ServerStatement(db(), statements));
    QSqlQuery q(new SqliteStatement(db().driver(), statements));
    q.setForwardOnly(true);
    return q;
}

QSqlQuery Database::Impl::run(const QString& s, const QVariantList& binds, const QString& table) const
{
    refuseNulText(binds);
    ensureConnected();
    if (statementHook) statementHook(s);
    if (binds.isEmpty()) {
        // Statements without values run as they are (DDL cannot be prepared on
        // the server). A changed table makes the server refuse statements
        // prepared before the change: prepare them afresh.
        if (engine() == Engine::PostgreSQL
            && (s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
                || s.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)))
            dropKept();
        QSqlQuery q = statement();
        if (!q.exec(s)) throw owner->classify(q.lastError(), table);
        return handedOut(std::move(q), *this);
    }
    std::shared_ptr<Kept> k = kept.value(s);
    if (k && k->busy) {
        // A caller is still reading the kept one (running the same text while
        // iterating its result): this run gets a statement of its own.
        QSqlQuery q = statement();
        ++prepares;
        if (!q.prepare(s)) throw owner->classify(q.lastError(), table);
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) throw owner->classify(q.lastError(), table);
        return handedOut(std::move(q), *this);
    }
    if (!k) {
        k = std::make_shared<Kept>();
        k->query = statement();
        ++prepares;
        if (!k->query.prepare(s)) throw owner->classify(k->query.lastError(), table);
        if (kept.size() >= keptLimit) {
            // A busy one leaves the cache too; its reader keeps it until done.
            auto oldest = kept.begin();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if ((*it)->used < (*oldest)->used) oldest = it;
            kept.erase(oldest);
        }
        kept.insert(s, k);
    }
    k->used = ++useClock;
    for (int i = 0; i < binds.size(); ++i) k->query.bindValue(i, binds[i]);
    if (!k->query.exec()) {
        const QSqlError e = k->query.lastError();
        k->query.finish();
        throw owner->classify(e, table);
    }
    k->busy = true;
    return QSqlQuery(new KeptResult(k, *this));
}

void Database::Impl::dropKept() const { kept.clear(); }

bool Database::Impl::connectionBroken() const
{
    if (engine() != Engine::PostgreSQL) return false;
    QSqlDatabase c = db();
    if (!c.isOpen() || !c.driver()) return true;
    const QVariant h = c.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "PGconn*") != 0) return false;
    PGconn* pg = *static_cast<PGconn* const*>(h.constData());
    return !pg || PQstatus(pg) != CONNECTION_OK;
}

DbError Database::Impl::lostError() const
{
    // The server's words on lines of their own, under the sentence that says what happened.
    QString text = QStringLiteral("The connection to the database server was lost:\n") + lostWords.trimmed();
    if (mustReopen) {
        text += QStringLiteral("\n\nThe locks this workstation held ended with the connection, so the company must be reopened");
        text += reopenAdvice.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reopenAdvice + QStringLiteral(".");
    }
    return DbError(ErrConnectionLost, text);
}

bool Database::Impl::holdsLocks() const
{
    bool held = exclusive || !tablesLocked.isEmpty();
    for (const auto& rows : recordsLocked) held = held || !rows.isEmpty();
    return held;
}

DbError Database::Impl::connectionLost(const QString& words) const
{
    lost = true;
    lostWords = words;
    // Those locks lapsed with the connection: the very first message says so.
    if (holdsLocks()) mustReopen = true;
    return lostError();
}

void Database::Impl::ensureConnected() const
{
    if (!lost) return;
    // The server ended the open transaction with the connection: nothing of it
    // may reach a new one. Its guards undo it (without the server) first.
    if (mustReopen || owner->depth_ > 0) throw lostError();
    // Locks went with the connection. One still held means its holder (an
    // open editor, a posting run, maintenance) counts on a guarantee that
    // lapsed meanwhile; only reopening the company gives it back soundly.
    if (holdsLocks()) {
        mustReopen = true;
        throw lostError();
    }
    dropKept();
    QSqlDatabase c = db();
    c.close();
    if (!c.open()) {
        lostWords = errorText(c.lastError());
        throw lostError();
    }
    lost = false;
    // The company lock again; refused when another session took the company
    // for itself meanwhile (maintenance may have changed everything shown).
    if (!advisory("pg_try_advisory_lock_shared", 0, 0)) {
        c.close();
        lost = true;
        mustReopen = true;
        lostWords = QStringLiteral("the company was taken for exclusive use meanwhile");
        throw lostError();
    }
}

void Database::Impl::checkRequired(const TableDef& t, const QVariantMap& values, bool insert) const
{
    for (const FieldDef& f : t.fields) {
        if (!f.required || f.type == FieldType::AutoInc) continue;
        auto it = values.constFind(f.name);
        if (it == values.constEnd() && !insert) continue;
        if (it == values.constEnd() || sql::toDb(engine(), f, *it).isNull())
            throw DbError(ErrRequired, QStringLiteral("Field '%1' must have a value").arg(f.name), t.name, {}, f.name);
    }
}

qint64 Database::Impl::insertRow(const TableDef& t, const QVariantMap& values) const
{
    checkRequired(t, values, true);
    QStringList cols, exprs;
    QVariantList binds;
    for (const FieldDef& f : t.fields) {
        QVariant v = sql::toStored(engine(), t.name, f, values.value(f.name));
        if (f.type == FieldType::AutoInc && v.isNull()) {
            if (engine() == Engine::PostgreSQL) continue; // the identity column numbers it
            cols << sql::quoteId(f.name);
            exprs << QStringLiteral("(SELECT COALESCE(MAX(%1),0)+1 FROM %2)").arg(sql::quoteId(f.name), sql::quoteId(t.name));
            continue;
        }
        if (!values.contains(f.name)) continue;
        cols << sql::quoteId(f.name);
        exprs << sql::param(engine(), f);
        binds << v;
    }
    QString s = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quoteId(t.name))
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(sql::quoteId(t.name), cols.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')));
    if (engine() == Engine::PostgreSQL) {
        QSqlQuery q = run(s + QStringLiteral(" RETURNING ") + sql::RowId, binds, t.name);
        q.next();
        const qint64 id = q.value(0).toLongLong();
        // A number given explicitly (the import) moves the engine's numbering past it.
        for (const FieldDef& f : t.fields)
            if (f.type == FieldType::AutoInc && !sql::toDb(engine(), f, values.value(f.name)).isNull())
                run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT MAX(%1) FROM %2))")
                        .arg(sql::quoteId(f.name), sql::quoteId(t.name)),
                    {sql::quoteId(t.name), f.name}, t.name);
        return id;
    }
    QSqlQuery q = run(s, binds, t.name);
    return q.lastInsertId().toLongLong();
}

bool Database::Impl::updateRow(const TableDef& t, qint64 rowId, const QVariantMap& values) const
{
    checkRequired(t, values, false);
    QStringList sets;
    QVariantList binds;
    for (const FieldDef& f : t.fields) {
        auto it = values.constFind(f.name);
        if (it == values.constEnd()) continue;
        sets << sql::quoteId(f.name) + QStringLiteral(" = ") + sql::param(engine(), f);
        binds << sql::toStored(engine(), t.name, f, *it);
    }
    if (sets.isEmpty()) return true;
    binds << rowId;
    QSqlQuery q = run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(sql::quoteId(t.name), sets.join(QLatin1Char(',')), sql::RowId),
                      binds, t.name);
    return q.numRowsAffected() > 0;
}

bool Database::Impl::deleteRow(const TableDef& t, qint64 rowId) const
{
    QSqlQuery q = run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sql::quoteId(t.name), sql::RowId), {rowId}, t.name);
    return q.numRowsAffected() > 0;
}

DbError Database::classify(const QSqlError& e, const QString& table) const
{
    const QString text = errorText(e);
    if (d_->lost || d_->connectionBroken()) return d_->connectionLost(text);
    const QString code = e.nativeErrorCode();
    auto indexFromQualified = [&](const QString& qualified, QString& tableName) -> QString {
        for (const TableDef& t : schema_.tables()) {
            for (const IndexDef& i : t.indexes) {
                if (sql::qualifiedIndexName(t, i).compare(qualified, Qt::CaseInsensitive) == 0) {
                    tableName = t.name;
                    return i.primary ? QString() : i.name;
                }
            }
        }
        return qualified;
    };
    // A sum beyond the 64-bit range: SUM() and the amount guards raise
    // "integer overflow" locally, the server says SQLSTATE 22003.
    if (engine() == Engine::SQLite ? text.contains(QLatin1String("integer overflow")) : code == QLatin1String("22003"))
        return DbError(ErrOutOfRange, kt7::Money::outOfRangeMessage(), table);
    if (engine() == Engine::SQLite) {
        static const QRegularExpression uniqIndex(QStringLiteral("UNIQUE constraint failed: index '([^']+)'"));
        static const QRegularExpression uniqCols(QStringLiteral("UNIQUE constraint failed: (.+)$"));
        static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: [^.]+\\.(\\S+)"));
        QString tableName = table;
        if (auto m = uniqIndex.match(text); m.hasMatch()) {
            QString idx = indexFromQualified(m.captured(1), tableName);
            return DbError(
                ErrDuplicateKey,
                QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName),
                tableName, idx);
        }
        if (auto m = uniqCols.match(text); m.hasMatch()) {
            QStringList cols;
            for (QString c : m.captured(1).split(QLatin1Char(','))) {
                c = c.trimmed();
                tableName = c.section(QLatin1Char('.'), 0, 0);
                cols << c.section(QLatin1Char('.'), 1);
            }
            QString idx;
            if (const TableDef* t = schema_.find(tableName))
                for (const IndexDef& i : t->indexes)
                    if (i.fields.join(QLatin1Char(',')).compare(cols.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        idx = i.primary ? QString() : i.name;
            return DbError(
                ErrDuplicateKey,
                QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName),
                tableName, idx);
        }
        if (auto m = notNull.match(text); m.hasMatch())
            return DbError(ErrRequired, QStringLiteral("Field '%1' must have a value").arg(m.captured(1)), table, {}, m.captured(1));
        if (text.contains(QLatin1String("malformed")) || text.contains(QLatin1String("not a database")) || code == QLatin1String("11")
            || code == QLatin1String("26"))
            return databaseDamaged(text, table);
        if (text.contains(QLatin1String("database is locked")) || code == QLatin1String("5"))
            return DbError(ErrRecordLocked, QStringLiteral("The database is locked by another user"), table);
        return DbError(ErrGeneral, text, table);
    }
    if (code == QLatin1String("23505")) {
        static const QRegularExpression re(QStringLiteral("unique constraint \"([^\"]+)\""));
        QString tableName = table, idx;
        if (auto m = re.match(text); m.hasMatch()) idx = indexFromQualified(m.captured(1), tableName);
        return DbError(
            ErrDuplicateKey,
            QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName),
            tableName, idx);
    }
    if (code == QLatin1String("23502")) {
        static const QRegularExpression re(QStringLiteral("column \"([^\"]+)\""));
        QString field = re.match(text).captured(1);
        return DbError(ErrRequired, QStringLiteral("Field '%1' must have a value").arg(field), table, {}, field);
    }
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002"))
        return databaseDamaged(text, table);
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return DbError(ErrRecordLocked, QStringLiteral("The record is locked by another user"), table);
    return DbError(ErrGeneral, text, table);
}

// ---------------------------------------------------------------- transactions

void Database::begin()
{
    if (depth_ == 0) {
        d_->run(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        const QString savepoint = QStringLiteral("SAVEPOINT kt7_sp%1").arg(depth_);
        if (releaseDue_ == depth_) {
            // The savepoint of this level was committed meanwhile: its release
            // and the new savepoint go to the server together, one round trip.
            releaseDue_ = 0;
            d_->run(QStringLiteral("RELEASE SAVEPOINT kt7_sp%1; ").arg(depth_) + savepoint);
        } else {
            d_->run(savepoint);
        }
    }
    ++depth_;
}

void Database::commit()
{
    if (depth_ == 0) return;
    bool done = false;
    if (depth_ > 1) {
        if (engine() == Engine::PostgreSQL) {
            // On the server the release waits for the next savepoint of the
            // same level (a posting run's next document) and goes with it; until
            // then the enclosing level's work simply nests in it, and the
            // enclosing level's own commit or rollback ends both.
            --depth_;
            releaseDue_ = depth_;
            return;
        }
        // A failed release undoes this level's work; the enclosing level goes on.
        const auto undo = qScopeGuard([&] {
            if (!done) rollback();
        });
        d_->run(QStringLiteral("RELEASE SAVEPOINT kt7_sp%1").arg(depth_ - 1));
        --depth_;
        done = true;
        return;
    }
    // A failed COMMIT must not leave the session in a dead transaction that
    // every later write would nest in: undo what is left (the server may have
    // ended it already) and start again from no transaction.
    const auto undo = qScopeGuard([&] {
        depth_ = 0;
        releaseDue_ = 0;
        ++rowLockEpoch_;
        if (!done && !d_->lost) {
            try {
                d_->run(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    });
    d_->run(QStringLiteral("COMMIT"));
    done = true;
}

void Database::rollback()
{
    if (depth_ == 0) return;
    --depth_;
    releaseDue_ = 0; // rolling back this level ends a savepoint still open inside it
    ++rowLockEpoch_;
    if (d_->lost) return; // the server ended the transaction with the connection
    if (depth_ == 0) {
        d_->run(QStringLiteral("ROLLBACK"));
    } else {
        d_->run(QStringLiteral("ROLLBACK TO SAVEPOINT kt7_sp%1").arg(depth_));
        d_->run(QStringLiteral("RELEASE SAVEPOINT kt7_sp%1").arg(depth_));
    }
}

void Database::transaction(const std::function<void()>& fn)
{
    Transaction tx(*this);
    fn();
    tx.commit();
}

void Database::transaction(const QStringList& tables, const std::function<void()>& fn)
{
    std::list<TableLock> locks;
    for (const QString& t : tables) locks.emplace_back(*this, t);
    transaction(fn);
}

void Database::execPrepared(QSqlQuery& q, const QVariantList& binds, const QString& table)
{
    refuseNulText(binds);
    d_->ensureConnected();
    if (d_->statementHook) d_->statementHook(q.lastQuery());
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) throw classify(q.lastError(), table);
}

void Database::setStatementHook(std::function<void(const QString&)> hook) { d_->statementHook = std::move(hook); }

void setReopenAdvice(Database& db, const QString& howToReopen) { db.impl().reopenAdvice = howToReopen; }

// ---------------------------------------------------------------- scope guards

Transaction::Transaction(Database& db) : db_(db)
{
    db_.begin();
    level_ = db_.transactionDepth();
}

Transaction::~Transaction()
{
    if (!active_) return;
    // Undo this level (and any level left open inside it); never throws.
    // rollback() lowers the depth before it talks to the engine, so this ends.
    while (db_.transactionDepth() >= level_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!active_) return;
    // A level left open inside this one is part of it. A failed commit has
    // lowered the depth already, so the destructor has nothing left to undo.
    while (db_.transactionDepth() > level_) db_.commit();
    if (db_.transactionDepth() == level_) db_.commit();
    active_ = false;
}

void Transaction::commitAndBegin()
{
    commit();
    db_.begin();
    level_ = db_.transactionDepth();
    active_ = true;
}

void Transaction::rollback()
{
    if (!active_) return;
    while (db_.transactionDepth() >= level_) db_.rollback();
    active_ = false;
}

} // namespace kt7::db
