#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/Money.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include <list>
#include <optional>

#include <fcntl.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

namespace kt7::db {

namespace {

QAtomicInt connectionCounter;

QString newConnectionName() { return QStringLiteral("kt7db_%1").arg(connectionCounter.fetchAndAddRelaxed(1)); }

constexpr qint64 tableBase(int tableNumber) { return (qint64(tableNumber) + 1) << 32; }
constexpr qint64 tableSpan = qint64(1) << 32;

QSqlDatabase addConnection(const CompanyLocation& loc, const QString& name, const QString& dbName)
{
    if (loc.engine == Engine::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(loc.host);
    db.setPort(loc.port);
    db.setUserName(loc.user);
    if (!loc.password.isEmpty()) db.setPassword(loc.password);
    db.setDatabaseName(dbName);
    db.setConnectOptions(QStringLiteral("connect_timeout=15"));
    return db;
}

void removeConnection(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A short-lived connection to the server's maintenance database.
struct AdminConnection {
    QString name = newConnectionName();
    explicit AdminConnection(const CompanyLocation& loc)
    {
        QSqlDatabase db = addConnection(loc, name, QStringLiteral("postgres"));
        if (!db.open()) {
            QString msg = errorText(db.lastError());
            db = QSqlDatabase();
            removeConnection(name);
            throw DbError(ErrGeneral, QStringLiteral("Cannot connect to the database server: %1").arg(msg));
        }
    }
    ~AdminConnection() { removeConnection(name); }
    QSqlQuery exec(const QString& s, const QVariantList& binds = {})
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        bool ok;
        if (binds.isEmpty()) {
            ok = q.exec(s); // statements such as CREATE DATABASE cannot be prepared
        } else {
            q.prepare(s);
            for (const auto& b : binds) q.addBindValue(b);
            ok = q.exec();
        }
        if (!ok) throw DbError(ErrGeneral, errorText(q.lastError()));
        return q;
    }
};

QString companyPath(const CompanyLocation& loc)
{
    return QDir(loc.folder).filePath(Database::companyFileName());
}

} // namespace

CompanyLocation CompanyLocation::local(const QString& folder)
{
    CompanyLocation l;
    l.engine = Engine::SQLite;
    l.folder = folder;
    return l;
}

CompanyLocation CompanyLocation::server(const QString& host, int port, const QString& user,
                                        const QString& databaseName, const QString& password)
{
    CompanyLocation l;
    l.engine = Engine::PostgreSQL;
    l.host = host;
    l.port = port;
    l.user = user;
    l.databaseName = databaseName;
    l.password = password;
    return l;
}

QString Database::companyFileName() { return QStringLiteral("company.DAT"); }
QString Database::lockFileName() { return QStringLiteral("company.LCK"); }

Database::Database(const CompanyLocation& loc, const Schema& schema)
    : loc_(loc), schema_(schema), d_(std::make_unique<Impl>())
{
    d_->owner = this;
    d_->connName = newConnectionName();
}

Database::~Database()
{
    while (depth_ > 0) {
        try { rollback(); } catch (...) { depth_ = 0; }
    }
    if (loc_.engine == Engine::PostgreSQL) {
        // The server drops a closed session's advisory locks only once its
        // process has ended; giving them back first frees the company for the
        // next session at once.
        QSqlDatabase c = QSqlDatabase::database(d_->connName, false);
        if (c.isOpen() && !d_->lost) QSqlQuery(QStringLiteral("SELECT pg_advisory_unlock_all()"), c);
    }
    d_->dropKept();
    removeConnection(d_->connName);
    if (d_->lockFd >= 0) ::close(d_->lockFd); // releases every lock of this session
}

QSqlDatabase Database::connection() const { return d_->db(); }

bool Database::companyExists(const CompanyLocation& loc)
{
    if (loc.engine == Engine::SQLite) return QFile::exists(companyPath(loc));
    AdminConnection admin(loc);
    QSqlQuery q = admin.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {loc.databaseName});
    if (!q.next()) return false;
    try {
        auto db = open(loc, Schema());
        return db->tableExists(QStringLiteral("Company"));
    } catch (const DbError&) {
        return false;
    }
}

QStringList Database::serverDatabaseNames(const CompanyLocation& loc)
{
    AdminConnection admin(loc);
    QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return names;
}

// Upgrades of an older company on opening: all of `statements` in one
// transaction, or none when the company cannot be written now (another
// session writing, read-only media, a server role that may not change the
// tables); a later opening tries again.
static void runWhenWritable(Database::Impl& m, const QStringList& statements)
{
    if (statements.isEmpty()) return;
    try {
        if (m.engine() == Engine::SQLite) {
            m.run(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            // Another session writing the table holds it: give up soon and
            // let a later opening try again.
            m.run(QStringLiteral("BEGIN"));
            m.run(QStringLiteral("SET LOCAL lock_timeout = '2s'"));
        }
        for (const QString& s : statements) m.run(s);
        m.run(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        try { m.run(QStringLiteral("ROLLBACK")); } catch (const DbError&) {}
    }
}

// Companies made before the null-key triggers named their key fields run the
// update trigger on every update of a row, amounts included; they are remade to
// run only when a key field is set. A speed-up only: when the file cannot be
// written now (another session writing, read-only media) the old ones stay.
static void narrowNullKeyTriggers(Database::Impl& m, const Schema& schema)
{
    QStringList old;
    for (QSqlQuery q = m.run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'")); q.next();)
        if (q.value(0).toString().endsWith(QLatin1String("_NU")) && !q.value(1).toString().contains(QLatin1String(" UPDATE OF ")))
            old << q.value(0).toString();
    if (old.isEmpty()) return;
    QStringList statements;
    for (const TableDef& t : schema.tables())
        for (const QString& s : sql::createTable(Engine::SQLite, t))
            for (const QString& name : old)
                if (s.startsWith(QStringLiteral("CREATE TRIGGER %1 ").arg(sql::quoteId(name))))
                    statements << QStringLiteral("DROP TRIGGER %1").arg(sql::quoteId(name)) << s;
    runWhenWritable(m, statements);
}

// The engine allocates and frees its scratch memory (statements, scratch
// tables, savepoint pages) with every statement. By default the C library
// hands freed memory at the top of the heap back to the system at once, and
// serves large blocks by mapping pages of their own; each of those is a call
// into the kernel that, on a busy machine, costs more than the statement. The
// program keeps up to 64 MB of freed heap for the next statements instead.
static void keepFreedHeap()
{
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TOP_PAD, 4 * 1024 * 1024);
        return true;
    }();
    (void)done;
}

// Companies made before amount columns were guarded get their guards on
// opening (see sql::sqliteAmountGuard). When the file cannot be written now,
// they are added at a later opening.
static void addAmountGuards(Database::Impl& m, const Schema& schema)
{
    QSet<QString> have;
    for (QSqlQuery q = m.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'table')")); q.next();)
        have.insert(q.value(0).toString());
    QStringList statements;
    for (const TableDef& t : schema.tables())
        if (have.contains(t.name) && !have.contains(t.name + QStringLiteral("_AmountRange")))
            if (const QString guard = sql::sqliteAmountGuard(t); !guard.isEmpty()) statements << guard;
    runWhenWritable(m, statements);
}

// Companies made before a read path (a non-unique index, such as the partial
// indexes of the documents still owed) was defined gain it on opening, made
// from the same definition as in a new company. A speed-up only: when it
// cannot be made now the company works without it.
static void addMissingReadPaths(Database::Impl& m, const Schema& schema)
{
    if (schema.tables().isEmpty()) return;
    QSet<QString> have;
    QSqlQuery q = m.engine() == Engine::SQLite
        ? m.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')"))
        : m.run(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'i')"));
    while (q.next()) have.insert(q.value(0).toString());
    QStringList statements;
    for (const TableDef& t : schema.tables()) {
        if (!have.contains(t.name)) continue;
        for (const IndexDef& i : t.indexes)
            if (!i.primary && !i.unique && !have.contains(sql::qualifiedIndexName(t, i)))
                statements << sql::createIndex(m.engine(), t, i);
    }
    runWhenWritable(m, statements);
}

std::unique_ptr<Database> Database::open(const CompanyLocation& loc, const Schema& schema, bool exclusive)
{
    keepFreedHeap();
    std::unique_ptr<Database> d(new Database(loc, schema));
    Impl& m = *d->d_;
    if (loc.engine == Engine::SQLite) {
        const QString path = companyPath(loc);
        if (!QFile::exists(path))
            throw DbError(ErrGeneral, QStringLiteral("There is no company in %1").arg(QDir::toNativeSeparators(loc.folder)));
        m.lockFd = ::open(QFile::encodeName(QDir(loc.folder).filePath(lockFileName())).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0664);
        if (m.lockFd < 0)
            throw DbError(ErrGeneral, QStringLiteral("Cannot open the lock file in %1").arg(QDir::toNativeSeparators(loc.folder)));
        if (!m.ofd(exclusive ? F_WRLCK : F_RDLCK, 0, 1))
            throw DbError(ErrTableLocked, QStringLiteral("The company is in use by another user"));
        QSqlDatabase db = addConnection(loc, m.connName, path);
        if (!db.open()) throw d->classify(db.lastError());
        m.run(QStringLiteral("PRAGMA journal_mode=WAL"));
        m.run(QStringLiteral("PRAGMA synchronous=FULL"));
        // The engine's scratch files (the pages a savepoint may have to put
        // back, sorts, lists of values) stay in memory: a batch of documents
        // posted each in its own savepoint would otherwise write every page it
        // changes once more to a temporary file.
        m.run(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // The company file is read through a memory map: a page the system
        // holds already is read in place, not copied into the engine's own
        // small page cache by a call into the kernel. A list that filters
        // its rows while reading in its order (GL History by account type)
        // visits one table page per row it passes over; through calls and
        // the page cache that cost grew with the history.
        m.run(QStringLiteral("PRAGMA mmap_size=1073741824"));
        // Fail early and clearly on a file that is not a sound database.
        m.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        narrowNullKeyTriggers(m, schema);
        addAmountGuards(m, schema);
    } else {
        QSqlDatabase db = addConnection(loc, m.connName, loc.databaseName);
        if (!db.open())
            throw DbError(ErrGeneral, QStringLiteral("Cannot open the company database %1: %2").arg(loc.databaseName, errorText(db.lastError())));
        if (!m.advisory(exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", 0, 0))
            throw DbError(ErrTableLocked, QStringLiteral("The company is in use by another user"));
    }
    addMissingReadPaths(m, schema);
    m.exclusive = exclusive;
    m.exclusiveCount = exclusive ? 1 : 0;
    return d;
}

std::unique_ptr<Database> Database::createCompany(const CompanyLocation& loc, const Schema& schema,
                                                  const CreateOptions& options)
{
    if (loc.engine == Engine::SQLite) {
        QDir().mkpath(loc.folder);
        const QString path = companyPath(loc);
        if (QFile::exists(path))
            throw DbError(ErrGeneral, QStringLiteral("A company already exists in %1").arg(QDir::toNativeSeparators(loc.folder)));
        // Create the file itself, so that open() finds it.
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw DbError(ErrGeneral, QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(path)));
        }
    } else if (options.inExistingDatabase) {
        if (companyExists(loc))
            throw DbError(ErrGeneral, QStringLiteral("The database %1 already holds a company").arg(loc.databaseName));
    } else {
        AdminConnection admin(loc);
        if (admin.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {loc.databaseName}).next())
            throw DbError(ErrGeneral, QStringLiteral("The database %1 already exists").arg(loc.databaseName));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(sql::quoteId(loc.databaseName)));
    }
    std::unique_ptr<Database> d;
    try {
        d = open(loc, schema, true);
        d->transaction([&] {
            for (int n = 0; n < schema.tables().size(); ++n) {
                const TableDef& t = schema.tables()[n];
                if (options.onTable) options.onTable(n, t.name);
                for (const QString& s : sql::createTable(loc.engine, t)) d->d_->run(s, {}, t.name);
            }
            if (options.fill) options.fill(*d);
        });
        d->unlockExclusive();
    } catch (...) {
        d.reset();
        // A database the administrator made stays; the rolled-back transaction took its tables.
        if (loc.engine == Engine::SQLite || !options.inExistingDatabase) dropCompany(loc);
        throw;
    }
    return d;
}

void Database::dropCompany(const CompanyLocation& loc)
{
    if (loc.engine == Engine::SQLite) {
        const QString path = companyPath(loc);
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(path + suffix);
        QFile::remove(QDir(loc.folder).filePath(lockFileName()));
        return;
    }
    AdminConnection admin(loc);
    // A server process of the database's own (an autovacuum worker) may hold
    // it for a moment and cannot be ended by an ordinary role: try again.
    for (int attempt = 1;; ++attempt) {
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(sql::quoteId(loc.databaseName)));
            return;
        } catch (const DbError&) {
            if (attempt >= 10) throw;
            QThread::msleep(200);
        }
    }
}

// ---------------------------------------------------------------- statements

QString errorText(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    // Qt refuses a statement on a connection it no longer counts as open
    // without setting any error.
    if (text.isEmpty()) text = QStringLiteral("The connection to the database is not open");
    return text;
}

namespace {

// What run() hands out for a kept statement: reads through to it, and gives
// it back, finished, when the caller closes it or drops its last copy, so no
// result (and on SQLite no read transaction) stays behind in the cache.
class KeptResult final : public QSqlResult {
public:
    explicit KeptResult(std::shared_ptr<Database::Impl::Kept> k) : QSqlResult(k->query.driver()), k_(std::move(k))
    {
        const QSqlQuery& q = k_->query;
        setQuery(q.lastQuery());
        setForwardOnly(q.isForwardOnly());
        setSelect(q.isSelect());
        setActive(q.isActive());
        setAt(q.at());
    }
    ~KeptResult() override { giveBack(); }
    QVariant handle() const override { return k_->query.result()->handle(); }

protected:
    QVariant data(int i) override { return k_->query.value(i); }
    bool isNull(int i) override { return k_->query.isNull(i); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override { return moved(k_->query.seek(i)); }
    bool fetchNext() override { return moved(k_->query.next()); }
    bool fetchPrevious() override { return moved(k_->query.previous()); }
    bool fetchFirst() override { return moved(k_->query.first()); }
    bool fetchLast() override { return moved(k_->query.last()); }
    int size() override { return k_->query.size(); }
    int numRowsAffected() override { return k_->query.numRowsAffected(); }
    QSqlRecord record() const override { return k_->query.record(); }
    QVariant lastInsertId() const override { return given_ ? QVariant() : k_->query.lastInsertId(); }
    void detachFromResultSet() override { giveBack(); }

private:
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
    bool given_ = false;
};

} // namespace

QSqlQuery Database::Impl::run(const QString& s, const QVariantList& binds, const QString& table) const
{
    ensureConnected();
    if (statementHook) statementHook(s);
    // On the server a forward-only result streams row by row and is lost when
    // another statement runs meanwhile; fetch it whole there.
    const bool forwardOnly = engine() == Engine::SQLite;
    if (binds.isEmpty()) {
        // Statements without values run as they are (DDL cannot be prepared on
        // the server). A changed table makes the server refuse statements
        // prepared before the change: prepare them afresh.
        if (engine() == Engine::PostgreSQL
            && (s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
                || s.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)))
            dropKept();
        QSqlQuery q(db());
        q.setForwardOnly(forwardOnly);
        if (!q.exec(s)) throw owner->classify(q.lastError(), table);
        return q;
    }
    std::shared_ptr<Kept> k = kept.value(s);
    if (k && k->busy) {
        // A caller is still reading the kept one (running the same text while
        // iterating its result): this run gets a statement of its own.
        QSqlQuery q(db());
        q.setForwardOnly(forwardOnly);
        ++prepares;
        if (!q.prepare(s)) throw owner->classify(q.lastError(), table);
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) throw owner->classify(q.lastError(), table);
        return q;
    }
    if (!k) {
        k = std::make_shared<Kept>();
        k->query = QSqlQuery(db());
        k->query.setForwardOnly(forwardOnly);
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
    return QSqlQuery(new KeptResult(k));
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
    if (mustReopen)
        text += QStringLiteral("\n\nThe locks this workstation held ended with the connection, so the company must be reopened: "
                               "File > Companies, then the company's name.");
    return DbError(ErrConnectionLost, text);
}

DbError Database::Impl::connectionLost(const QString& words) const
{
    lost = true;
    lostWords = words;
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
    bool held = exclusive || !tablesLocked.isEmpty();
    for (const auto& rows : recordsLocked) held = held || !rows.isEmpty();
    if (held) {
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
        QVariant v = sql::toDb(engine(), f, values.value(f.name));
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
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sql::quoteId(t.name), cols.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')));
    if (engine() == Engine::PostgreSQL) {
        QSqlQuery q = run(s + QStringLiteral(" RETURNING ") + sql::RowId, binds, t.name);
        q.next();
        const qint64 id = q.value(0).toLongLong();
        // A number given explicitly (the import) moves the engine's numbering past it.
        for (const FieldDef& f : t.fields)
            if (f.type == FieldType::AutoInc && !sql::toDb(engine(), f, values.value(f.name)).isNull())
                run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), (SELECT MAX(%1) FROM %2))")
                        .arg(sql::quoteId(f.name), sql::quoteId(t.name)), {sql::quoteId(t.name), f.name}, t.name);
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
        binds << sql::toDb(engine(), f, *it);
    }
    if (sets.isEmpty()) return true;
    binds << rowId;
    QSqlQuery q = run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(sql::quoteId(t.name), sets.join(QLatin1Char(',')), sql::RowId), binds, t.name);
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
            return DbError(ErrDuplicateKey, QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName), tableName, idx);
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
            return DbError(ErrDuplicateKey, QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName), tableName, idx);
        }
        if (auto m = notNull.match(text); m.hasMatch())
            return DbError(ErrRequired, QStringLiteral("Field '%1' must have a value").arg(m.captured(1)), table, {}, m.captured(1));
        if (text.contains(QLatin1String("malformed")) || text.contains(QLatin1String("not a database")) || code == QLatin1String("11") || code == QLatin1String("26"))
            return DbError(ErrCorrupt, QStringLiteral("The database is damaged: %1").arg(text), table);
        if (text.contains(QLatin1String("database is locked")) || code == QLatin1String("5"))
            return DbError(ErrRecordLocked, QStringLiteral("The database is locked by another user"), table);
        return DbError(ErrGeneral, text, table);
    }
    if (code == QLatin1String("23505")) {
        static const QRegularExpression re(QStringLiteral("unique constraint \"([^\"]+)\""));
        QString tableName = table, idx;
        if (auto m = re.match(text); m.hasMatch()) idx = indexFromQualified(m.captured(1), tableName);
        return DbError(ErrDuplicateKey, QStringLiteral("Duplicate key in index %1 of table %2").arg(idx.isEmpty() ? QStringLiteral("(primary)") : idx, tableName), tableName, idx);
    }
    if (code == QLatin1String("23502")) {
        static const QRegularExpression re(QStringLiteral("column \"([^\"]+)\""));
        QString field = re.match(text).captured(1);
        return DbError(ErrRequired, QStringLiteral("Field '%1' must have a value").arg(field), table, {}, field);
    }
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002"))
        return DbError(ErrCorrupt, QStringLiteral("The database is damaged: %1").arg(text), table);
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return DbError(ErrRecordLocked, QStringLiteral("The record is locked by another user"), table);
    return DbError(ErrGeneral, text, table);
}

// ---------------------------------------------------------------- transactions

void Database::begin()
{
    if (depth_ == 0)
        d_->run(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        d_->run(QStringLiteral("SAVEPOINT kt7_sp%1").arg(depth_));
    ++depth_;
}

void Database::commit()
{
    if (depth_ == 0) return;
    bool done = false;
    if (depth_ > 1) {
        // A failed release undoes this level's work; the enclosing level goes on.
        const auto undo = qScopeGuard([&] { if (!done) rollback(); });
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
        if (!done && !d_->lost) {
            try { d_->run(QStringLiteral("ROLLBACK")); } catch (...) {}
        }
    });
    d_->run(QStringLiteral("COMMIT"));
    done = true;
}

void Database::rollback()
{
    if (depth_ == 0) return;
    --depth_;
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
    d_->ensureConnected();
    if (d_->statementHook) d_->statementHook(q.lastQuery());
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) throw classify(q.lastError(), table);
}

void Database::setStatementHook(std::function<void(const QString&)> hook) { d_->statementHook = std::move(hook); }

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
        try { db_.rollback(); } catch (...) {}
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

RecordLock::RecordLock(Database& db, const QString& table, qint64 rowId, const void* owner)
    : db_(db), table_(table), rowId_(rowId), owner_(owner ? owner : this)
{
    if (!db_.lockRecord(table_, rowId_, owner_))
        throw DbError(ErrRecordLocked, QStringLiteral("Record locked by another user"), bareTableName(table_));
}

RecordLock::~RecordLock()
{
    try { db_.unlockRecord(table_, rowId_, owner_); } catch (...) {}
}

TableLock::TableLock(Database& db, const QString& table) : db_(db), table_(table)
{
    if (!db_.lockTable(table_))
        throw DbError(ErrRecordLocked, QStringLiteral("Table %1 is locked by another user").arg(bareTableName(table_)), bareTableName(table_));
}

TableLock::~TableLock()
{
    try { db_.unlockTable(table_); } catch (...) {}
}

ExclusiveUse::ExclusiveUse(Database& db, const QString& refusal) : db_(db)
{
    if (!db_.lockExclusive())
        throw DbError(ErrTableLocked, refusal.isEmpty() ? QStringLiteral("The company is in use by another user") : refusal);
}

ExclusiveUse::~ExclusiveUse()
{
    try { db_.unlockExclusive(); } catch (...) {}
}

// ---------------------------------------------------------------- locks

bool Database::Impl::ofd(short type, qint64 start, qint64 len) const
{
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(start);
    fl.l_len = off_t(len);
    fl.l_pid = 0;
    return ::fcntl(lockFd, F_OFD_SETLK, &fl) == 0;
}

bool Database::Impl::advisory(const char* fn, int k1, int k2) const
{
    QSqlQuery q = run(QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(fn)), {k1, k2});
    if (!q.next()) return false;
    const QVariant v = q.value(0);
    return v.isNull() || v.toBool(); // unlock functions and void results
}

bool Database::lockRecord(const QString& table, qint64 rowId, const void* owner)
{
    const int n = schema_.tableNumber(table);
    if (n < 0) schema_.table(table);
    auto& rows = d_->recordsLocked[n];
    if (auto it = rows.find(rowId); it != rows.end()) {
        if (it->owner != owner) return false; // held by another owner in this program
        ++it->count;
        return true;
    }
    bool ok;
    if (engine() == Engine::SQLite) {
        ok = d_->ofd(F_WRLCK, tableBase(n) + rowId, 1);
    } else {
        // A session's own advisory locks never conflict with each other, so the
        // shared table key is taken even under our own table lock. One round
        // trip: the record key, or nothing at all.
        QSqlQuery q = d_->run(QStringLiteral(
            "SELECT CASE WHEN pg_try_advisory_lock_shared(?, 0) THEN "
            "CASE WHEN pg_try_advisory_lock(?, ?) THEN true ELSE NOT pg_advisory_unlock_shared(?, 0) END "
            "ELSE false END"), {n + 1, n + 1, int(rowId), n + 1});
        ok = q.next() && q.value(0).toBool();
    }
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
    if (--it->count > 0) return;
    rows.erase(it);
    if (engine() == Engine::SQLite) {
        // A table lock held by this session covers the byte: leave it in place.
        if (!d_->tablesLocked.contains(n)) d_->ofd(F_UNLCK, tableBase(n) + rowId, 1);
    } else if (!d_->lost) { // a lost connection took the server's locks with it
        d_->run(QStringLiteral("SELECT pg_advisory_unlock(?, ?), pg_advisory_unlock_shared(?, 0)"), {n + 1, int(rowId), n + 1});
    }
}

bool Database::recordLockedHere(const QString& table, qint64 rowId) const
{
    const int n = schema_.tableNumber(table);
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
        ok = d_->ofd(F_WRLCK, 0, 1); // converts the shared lock; unchanged when refused
    } else {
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
        d_->ofd(F_RDLCK, 0, 1);
    } else if (!d_->lost) {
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
    return how == Database::RowHold::Share ? QStringLiteral(" FOR SHARE NOWAIT") : QStringLiteral(" FOR UPDATE NOWAIT");
}

bool Database::holdRow(const QString& table, const QString& field, const QVariant& value, RowHold how)
{
    const TableDef& t = schema_.table(table);
    const FieldDef* f = t.field(field);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), t.name, {}, field);
    if (!inTransaction())
        throw DbError(ErrGeneral, QStringLiteral("Row of %1 held outside a transaction").arg(t.name), t.name);
    QSqlQuery q = d_->run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3 LIMIT 1%4")
                              .arg(sql::quoteId(t.name), sql::quoteId(f->name), sql::param(engine(), *f), holdClause(engine(), how)),
                          {sql::toDb(engine(), *f, value)}, t.name);
    return q.next();
}

bool Database::holdRecord(const QString& table, qint64 rowId, RowHold how)
{
    const TableDef& t = schema_.table(table);
    if (!inTransaction())
        throw DbError(ErrGeneral, QStringLiteral("Row of %1 held outside a transaction").arg(t.name), t.name);
    QSqlQuery q = d_->run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3").arg(sql::quoteId(t.name), sql::RowId, holdClause(engine(), how)),
                          {rowId}, t.name);
    return q.next();
}

// ---------------------------------------------------------------- numbering

qint64 Database::allocateCounter(const QString& table, const QString& field,
                                 const std::function<qint64(qint64)>& adjust, int retries)
{
    const TableDef& t = schema_.table(table);
    const FieldDef* f = t.field(field);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), t.name, {}, field);
    std::optional<TableLock> lock;
    holdCounterTable(lock, *this, table, retries);
    qint64 value = 0;
    transaction([&] {
        QSqlQuery q = d_->run(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 LIMIT 1")
                                  .arg(sql::RowId, sql::quoteId(f->name), sql::quoteId(t.name)), {}, t.name);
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

qint64 Database::insertWithNextId(const QString& table, const QString& idField, const QVariantMap& values,
                                  const QVariantMap& scope, qint64 firstId)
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
                QSqlQuery q = d_->run(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(sql::quoteId(idf->name), sql::quoteId(t.name), w), binds, t.name);
                q.next();
                id = q.value(0).isNull() ? firstId : q.value(0).toLongLong() + 1;
                QVariantMap row = values;
                row[idf->name] = id;
                d_->insertRow(t, row);
            });
            return id;
        } catch (const DbError& e) {
            if (e.code() != ErrDuplicateKey || attempt >= 50) throw;
            const IndexDef* clash = t.index(e.indexName());
            bool onId = false;
            if (clash)
                for (const QString& fname : clash->fields) onId = onId || fname.compare(idf->name, Qt::CaseInsensitive) == 0;
            if (!onId) throw; // a genuine duplicate on another unique index
            QThread::msleep(attempt % 5);
        }
    }
}

// ---------------------------------------------------------------- catalog and maintenance

static FieldDef fieldFromSqlite(const QString& name, QString type, bool notNull)
{
    FieldDef f;
    f.name = name;
    f.required = notNull;
    type = type.toUpper();
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    if (auto m = varchar.match(type); m.hasMatch()) { f.type = FieldType::String; f.size = m.captured(1).toInt(); }
    else if (type == QLatin1String("SMALLINT")) f.type = FieldType::Smallint;
    else if (type == QLatin1String("INTEGER")) f.type = FieldType::Integer;
    else if (type == QLatin1String("AUTOINC INTEGER")) f.type = FieldType::AutoInc;
    else if (type == QLatin1String("BOOLEAN")) f.type = FieldType::Boolean;
    else if (type == QLatin1String("FLOAT")) f.type = FieldType::Float;
    else if (type == QLatin1String("CURRENCY BIGINT")) f.type = FieldType::Money;
    else if (type == QLatin1String("DATE TEXT")) f.type = FieldType::Date;
    else if (type == QLatin1String("MEMO TEXT")) f.type = FieldType::Memo;
    else if (type == QLatin1String("GRAPHIC BLOB")) f.type = FieldType::Graphic;
    else throw DbError(ErrCorrupt, QStringLiteral("Column %1 has an unknown type %2").arg(name, type));
    return f;
}

static FieldDef fieldFromPg(const QString& name, const QString& type, bool notNull, bool identity)
{
    FieldDef f;
    f.name = name;
    f.required = notNull && !identity; // identity columns are never null anyway
    static const QRegularExpression varchar(QStringLiteral("^character varying\\((\\d+)\\)$"));
    if (auto m = varchar.match(type); m.hasMatch()) { f.type = FieldType::String; f.size = m.captured(1).toInt(); }
    else if (type == QLatin1String("smallint")) f.type = FieldType::Smallint;
    else if (type == QLatin1String("integer")) f.type = identity ? FieldType::AutoInc : FieldType::Integer;
    else if (type == QLatin1String("boolean")) f.type = FieldType::Boolean;
    else if (type == QLatin1String("double precision")) f.type = FieldType::Float;
    else if (type == QLatin1String("bigint")) f.type = FieldType::Money;
    else if (type == QLatin1String("date")) f.type = FieldType::Date;
    else if (type == QLatin1String("text")) f.type = FieldType::Memo;
    else if (type == QLatin1String("bytea")) f.type = FieldType::Graphic;
    else throw DbError(ErrCorrupt, QStringLiteral("Column %1 has an unknown type %2").arg(name, type));
    return f;
}

// Splits "a, f(b, c) DESC" at top-level commas.
static QStringList splitTerms(const QString& s)
{
    QStringList out;
    int depth = 0, start = 0;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) { out << s.mid(start, i - start).trimmed(); start = i + 1; }
    }
    out << s.mid(start).trimmed();
    return out;
}

static QString firstQuoted(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("\"((?:[^\"]|\"\")+)\""));
    return re.match(s).captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
}

static void nameIndex(IndexDef& i, const QString& table, const QString& qualified)
{
    QString n = qualified.mid(table.size() + 1);
    if (n == QLatin1String("PK")) { i.primary = true; i.name.clear(); }
    else i.name = n;
}

QList<TableDef> Database::readCatalog() const
{
    QList<TableDef> out;
    if (engine() == Engine::SQLite) {
        QSqlQuery tq = d_->run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
        while (tq.next()) {
            TableDef t;
            t.name = tq.value(0).toString();
            QSqlQuery cq = d_->run(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"), {t.name});
            while (cq.next())
                if (cq.value(0).toString() != sql::RowId)
                    t.fields << fieldFromSqlite(cq.value(0).toString(), cq.value(1).toString(), cq.value(2).toBool());
            QSqlQuery iq = d_->run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"), {t.name});
            while (iq.next()) {
                IndexDef i;
                nameIndex(i, t.name, iq.value(0).toString());
                QString ddl = iq.value(1).toString();
                static const QRegularExpression where(QStringLiteral("\\)\\s+WHERE\\s+(.*)$"),
                                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
                if (const auto m = where.match(ddl); m.hasMatch()) {
                    i.where = sql::parseIndexCondition(m.captured(1));
                    ddl.truncate(m.capturedStart(0) + 1);
                }
                i.unique = !i.primary && ddl.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
                const int open = ddl.indexOf(QLatin1Char('('), ddl.indexOf(QLatin1String(" ON ")));
                const QString body = ddl.mid(open + 1, ddl.lastIndexOf(QLatin1Char(')')) - open - 1);
                bool allDesc = true;
                for (const QString& term : splitTerms(body)) {
                    i.fields << firstQuoted(term);
                    i.caseInsensitive = i.caseInsensitive || term.contains(QLatin1String("COLLATE NOCASE"), Qt::CaseInsensitive);
                    allDesc = allDesc && term.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
                }
                i.descending = allDesc && !i.fields.isEmpty();
                t.indexes << i;
            }
            out << t;
        }
        return out;
    }
    QSqlQuery tq = d_->run(QStringLiteral(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind = 'r' ORDER BY c.oid"));
    while (tq.next()) {
        TableDef t;
        t.name = tq.value(0).toString();
        QSqlQuery cq = d_->run(QStringLiteral(
            "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attidentity <> '' "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = 'public' AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"), {t.name});
        while (cq.next())
            if (cq.value(0).toString() != sql::RowId)
                t.fields << fieldFromPg(cq.value(0).toString(), cq.value(1).toString(), cq.value(2).toBool(), cq.value(3).toBool());
        QSqlQuery iq = d_->run(QStringLiteral(
            "SELECT i.relname, x.indisunique, x.indnatts, x.indoption::text, x.indexrelid, pg_get_expr(x.indpred, x.indrelid) "
            "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class c ON c.oid = x.indrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = 'public' AND c.relname = ? AND NOT x.indisprimary ORDER BY i.oid"), {t.name});
        while (iq.next()) {
            IndexDef i;
            nameIndex(i, t.name, iq.value(0).toString());
            i.unique = !i.primary && iq.value(1).toBool();
            if (!iq.value(5).isNull()) i.where = sql::parseIndexCondition(iq.value(5).toString());
            const QStringList options = iq.value(3).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool allDesc = true;
            for (int k = 1; k <= iq.value(2).toInt(); ++k) {
                QSqlQuery dq = d_->run(QStringLiteral("SELECT pg_get_indexdef(CAST(? AS oid), ?, true)"), {iq.value(4), k});
                dq.next();
                const QString term = dq.value(0).toString();
                QString name = firstQuoted(term);
                if (name.isEmpty()) name = term.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(':'), 0, 0);
                i.fields << name;
                i.caseInsensitive = i.caseInsensitive || term.startsWith(QLatin1String("lower("));
                allDesc = allDesc && k - 1 < options.size() && (options[k - 1].toInt() & 1);
            }
            i.descending = allDesc && !i.fields.isEmpty();
            t.indexes << i;
        }
        out << t;
    }
    return out;
}

bool Database::tableExists(const QString& table) const
{
    const QString bare = bareTableName(table);
    QSqlQuery q = engine() == Engine::SQLite
        ? d_->run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {bare})
        : d_->run(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = 'public' AND c.relkind = 'r' AND lower(c.relname) = lower(?)"), {bare});
    return q.next();
}

bool Database::tableEmpty(const QString& table) const
{
    const TableDef& t = schema_.table(table);
    return !d_->run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(sql::quoteId(t.name)), {}, t.name).next();
}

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
    if (table.isEmpty()) for (const TableDef& t : schema_.tables()) names << t.name;
    else names << schema_.table(table).name;
    for (const QString& n : names)
        d_->run((engine() == Engine::SQLite ? QStringLiteral("REINDEX %1") : QStringLiteral("REINDEX TABLE %1")).arg(sql::quoteId(n)), {}, n);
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

void Database::snapshotTo(const QString& folder) const
{
    if (engine() != Engine::SQLite)
        throw DbError(ErrGeneral, QStringLiteral("Snapshot copies are made by the database server's own backup"));
    QVariant h = connection().driver()->handle();
    sqlite3* src = h.isValid() ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!src) throw DbError(ErrGeneral, QStringLiteral("The company database is not open"));
    QDir().mkpath(folder);
    const QByteArray target = QFile::encodeName(QDir(folder).filePath(companyFileName()));
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(target.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(dst);
        throw DbError(ErrGeneral, QStringLiteral("Cannot write %1").arg(QString::fromLocal8Bit(target)));
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(dst);
    if (b) sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) rc = sqlite3_errcode(dst);
    sqlite3_close(dst);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(rc == SQLITE_CORRUPT ? ErrCorrupt : ErrGeneral, QStringLiteral("The snapshot copy failed: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void retryWhileLocked(const std::function<void()>& fn, const std::function<bool(const DbError&)>& retry)
{
    for (;;) {
        try {
            fn();
            return;
        } catch (const DbError& e) {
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
            if (attempt >= attempts) return false;
            QThread::msleep(waitMs);
        }
    }
}

} // namespace kt7::db
