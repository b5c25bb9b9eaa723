// Opening a company: its connection and session, creating and dropping
// a company, the upgrades an older company gets on opening.
#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt7::db {

namespace {

QAtomicInt connectionCounter;

QString newConnectionName() { return QStringLiteral("kt7db_%1").arg(connectionCounter.fetchAndAddRelaxed(1)); }

QSqlDatabase addConnection(const CompanyLocation& loc, const QString& name, const QString& dbName)
{
    if (loc.engine == Engine::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Database::DefaultRowWaitMs));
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

QString companyPath(const CompanyLocation& loc) { return QDir(loc.folder).filePath(Database::companyFileName()); }

} // namespace

CompanyLocation CompanyLocation::local(const QString& folder)
{
    CompanyLocation l;
    l.engine = Engine::SQLite;
    l.folder = folder;
    return l;
}

CompanyLocation CompanyLocation::server(const QString& host, int port, const QString& user, const QString& databaseName,
                                        const QString& password)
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

Database::Database(const CompanyLocation& loc, const Schema& schema) : loc_(loc), schema_(schema), d_(std::make_unique<Impl>())
{
    d_->owner = this;
    d_->statements = std::make_shared<SessionStatements>(this);
    d_->connName = newConnectionName();
}

Database::~Database()
{
    while (depth_ > 0) {
        try {
            rollback();
        } catch (...) {
            depth_ = 0;
        }
    }
    if (loc_.engine == Engine::PostgreSQL) {
        // The server drops a closed session's advisory locks only once its
        // process has ended; giving them back first frees the company for the
        // next session at once.
        QSqlDatabase c = QSqlDatabase::database(d_->connName, false);
        if (c.isOpen() && !d_->lost) QSqlQuery(QStringLiteral("SELECT pg_advisory_unlock_all()"), c);
    }
    d_->dropKept();
    d_->statements->close();
    removeConnection(d_->connName);
    if (d_->lockFd >= 0) {
        // A lock file this session made for nothing goes, while no other
        // session holds a byte of it (an open that finds it gone starts again).
        if (d_->removeLockFile && d_->ofd(F_WRLCK, 0, 0))
            ::unlink(QFile::encodeName(QDir(loc_.folder).filePath(lockFileName())).constData());
        ::close(d_->lockFd); // releases every lock of this session
    }
}

void Database::removeLockFileOnClose() { d_->removeLockFile = d_->lockFileMade; }

QSqlDatabase Database::connection() const { return d_->db(); }

QSqlQuery Database::statement() const { return d_->statement(); }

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
        try {
            m.run(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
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
            if (!i.primary && !i.unique && !have.contains(sql::qualifiedIndexName(t, i))) statements << sql::createIndex(m.engine(), t, i);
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
        const QByteArray lockPath = QFile::encodeName(QDir(loc.folder).filePath(lockFileName()));
        for (;;) {
            m.lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
            m.lockFileMade = m.lockFd >= 0;
            if (m.lockFd < 0 && errno == EEXIST) {
                m.lockFd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
                if (m.lockFd < 0 && errno == ENOENT) continue; // removed meanwhile
            }
            if (m.lockFd < 0)
                throw DbError(ErrGeneral, QStringLiteral("Cannot open the lock file in %1").arg(QDir::toNativeSeparators(loc.folder)));
            m.removeLockFile = m.lockFileMade; // until the open has succeeded
            if (!m.ofd(exclusive ? F_WRLCK : F_RDLCK, 0, 1))
                throw DbError(ErrTableLocked, QStringLiteral("The company is in use by another user"));
            // A lock file removed after it was opened here (by a refused open
            // of the same folder) locks nothing: the one now named is used.
            struct stat held {}, named {};
            if (::fstat(m.lockFd, &held) == 0 && ::stat(lockPath.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino)
                break;
            ::close(m.lockFd);
            m.lockFd = -1;
        }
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
            throw DbError(ErrGeneral,
                          QStringLiteral("Cannot open the company database %1: %2").arg(loc.databaseName, errorText(db.lastError())));
        if (!m.advisory(exclusive ? "pg_try_advisory_lock" : "pg_try_advisory_lock_shared", 0, 0))
            throw DbError(ErrTableLocked, QStringLiteral("The company is in use by another user"));
    }
    addMissingReadPaths(m, schema);
    m.removeLockFile = false;
    m.exclusive = exclusive;
    m.exclusiveCount = exclusive ? 1 : 0;
    return d;
}

std::unique_ptr<Database> Database::createCompany(const CompanyLocation& loc, const Schema& schema, const CreateOptions& options)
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
        if (companyExists(loc)) throw DbError(ErrGeneral, QStringLiteral("The database %1 already holds a company").arg(loc.databaseName));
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

} // namespace kt7::db
