#pragma once
// One open company: a session on its database, either a folder holding one
// SQLite file (local) or one PostgreSQL database (client/server). The session
// owns the connection, the locks it holds and its transactions; cursors
// (Table) and queries (Query) run through it.
// Its jobs are written in a unit each: opening and creating a company
// (Database.cpp), statements and transactions (DatabaseStatements.cpp), locks
// and counters (DatabaseLocks.cpp), the catalog (DatabaseCatalog.cpp),
// maintenance (DatabaseMaintenance.cpp) and the rebuild of a damaged table
// (Repair.cpp).
//
// Locks are shared between processes and vanish when a process dies:
//  - local: byte-range locks on the lock file in the company folder (open file
//    description locks, so each session conflicts with every other session,
//    also within one process);
//  - server: session advisory locks.
// A session holds a shared company lock while open; maintenance asks for the
// exclusive one. Record locks are taken by Table::edit(); a table lock
// conflicts with every record lock of another session and the reverse.
// Within one session locks are owned as well: a record held by one owner (a
// cursor, a window, a guard) is refused to every other owner of the session
// exactly as it is refused to another workstation, and a table lock is refused
// while the session holds records of that table.
// Every lock call is non-blocking: it reports refusal at once, and the caller
// decides whether to ask "Retry".
//
// Statements with values are kept prepared on the session's connection, by
// their text (one round trip per run on the server instead of three).
//
// Server: a connection that breaks (the server stopped or restarted) fails
// the statement with ErrConnectionLost, "The connection to the database
// server was lost:" and, from the next line, the server's words; the
// transaction open then is refused as a whole. The next statement outside a
// transaction connects again and takes the company lock again. Record, table
// and exclusive locks end with the connection on the server; while one is
// still held at that point (an open editor, a posting run), the session
// refuses every statement with the same error, saying that the company must
// be reopened, followed by the words the program gave for how
// (setReopenAdvice).
//
// Hold every lock and transaction through the scope guards at the end of this
// header (Transaction, RecordLock, TableLock, ExclusiveUse): they release on
// every path, so no caller writes an unlock or a rollback in a catch block.
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace kt7::db {

enum class Engine { SQLite, PostgreSQL };

// Where a company lives.
struct CompanyLocation {
    Engine engine = Engine::SQLite;
    QString folder; // local: the company folder
    QString host;   // server: host name; the port defaults to 12005
    int port = 12005;
    QString user;         // server: role name
    QString password;     // server: empty means the PostgreSQL password file
    QString databaseName; // server: the company's database

    static CompanyLocation local(const QString& folder);
    static CompanyLocation server(const QString& host, int port, const QString& user, const QString& databaseName,
                                  const QString& password = {});
};

// Options of company creation. onTable runs before each table is created (its
// creation-order number and name); an exception thrown there aborts the
// creation like any engine failure would.
struct CreateOptions {
    std::function<void(int tableNumber, const QString& tableName)> onTable;
    // Server: the database exists already (the server's administrator made it)
    // and only the tables are created in it; a failure then removes the tables
    // again (the creation is one transaction) but keeps the database.
    bool inExistingDatabase = false;
    // Runs inside the creation transaction once every table exists (the sample
    // company's rows); an exception thrown there undoes the whole creation.
    std::function<void(class Database&)> fill;
};

class Database {
public:
    // The name of the database file in a company folder. A folder holds a
    // company exactly when this file exists in it.
    static QString companyFileName();
    static QString lockFileName();

    // True when the location holds a company (local: the company file exists;
    // server: the database exists and has a Company table).
    static bool companyExists(const CompanyLocation& loc);
    // Server: the names of the databases the server lists, read over an
    // ordinary connection with the location's own user.
    static QStringList serverDatabaseNames(const CompanyLocation& loc);

    // Creates every table of `schema`, with its indexes, in one transaction in a
    // new company file or a new server database. All or nothing: on any failure
    // the new file or database is removed again and the error is rethrown.
    // Refuses a location that already holds a company. The result is open.
    static std::unique_ptr<Database> createCompany(const CompanyLocation& loc, const Schema& schema, const CreateOptions& options = {});
    // Opens a company; throws DbError (ErrTableLocked) when another session
    // holds it exclusively, or when exclusive is asked and any other session has it.
    static std::unique_ptr<Database> open(const CompanyLocation& loc, const Schema& schema, bool exclusive = false);
    // Removes a company database (local: its file, journal and lock file).
    static void dropCompany(const CompanyLocation& loc);
    // Local: the session was opened on a folder its caller then refused (the
    // database there holds no company). The lock file that this open made
    // goes when the session closes, unless another session holds it by then.
    // An open that fails takes back the lock file it made by itself.
    void removeLockFileOnClose();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return loc_.engine; }
    const CompanyLocation& location() const { return loc_; }
    const Schema& schema() const { return schema_; }
    const TableDef& table(const QString& name) const { return schema_.table(name); }
    QSqlDatabase connection() const;

    // --- Transactions. Nested calls use savepoints; commit() of the outermost
    // level makes the work durable (the local file is synced on commit, so
    // there is no separate flush). A statement that fails inside a transaction
    // spoils that level on the server: roll it back (the guards do) rather
    // than carry on. A COMMIT that fails rolls the whole transaction back and
    // leaves the session outside any transaction before the error is thrown.
    // On the server a nested level's commit sends nothing: its savepoint's
    // release goes with the next savepoint of that level (one round trip),
    // or ends with the enclosing level's commit or rollback.
    // Prefer the Transaction guard or transaction().
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    int transactionDepth() const { return depth_; }
    // Changes whenever row locks this session took may have been given back:
    // the outermost transaction ended (committed or rolled back) or a
    // savepoint rolled back. A row held since it last changed, inside a
    // transaction, is held still.
    quint64 rowLockEpoch() const { return rowLockEpoch_; }
    // Runs fn in a transaction: commits when it returns, rolls back and
    // rethrows when it throws.
    void transaction(const std::function<void()>& fn);
    // The same over a list of tables: takes their table locks first (throws
    // ErrRecordLocked when one is refused) and releases them afterwards.
    void transaction(const QStringList& tables, const std::function<void()>& fn);

    // --- Locks (non-blocking; false when refused). Prefer the guards below.
    // A record lock belongs to `owner` (any address standing for the holder:
    // the cursor, the window, the guard). Another owner of this session is
    // refused like another session; the same owner may take it again, and
    // must release it as often as it took it.
    bool lockRecord(const QString& table, qint64 rowId, const void* owner);
    void unlockRecord(const QString& table, qint64 rowId, const void* owner);
    // True when an owner of this session holds the record.
    bool recordLockedHere(const QString& table, qint64 rowId) const;
    // Table locks are counted within the session (a nested taker gets it, the
    // last release frees it). A table lock is refused while another session
    // holds a record or the table, and while this session holds a record of
    // the table without the table lock itself.
    bool lockTable(const QString& table);
    void unlockTable(const QString& table);
    // True while this session holds the table lock: no other session can
    // take a record of the table (to edit or delete it) meanwhile.
    bool tableLockedHere(const QString& table) const;
    // Exclusive use of the whole company (backup, pack, repair, import): false
    // while any other session has the company open. Counted like table locks;
    // the last unlockExclusive() goes back to shared use. A company opened
    // exclusively stays so until its first unlockExclusive().
    bool lockExclusive();
    void unlockExclusive(); // back to shared use
    bool exclusive() const;

    // A new statement on the session's connection, for a caller that
    // prepares and keeps its own: it binds and reads text as the engine
    // stores it, every character kept (a statement made on connection()
    // itself may not, see SqliteStatement).
    QSqlQuery statement() const;
    // Runs a statement prepared by statement() with positional binds the way
    // every statement of the session runs (the hook below, classified errors).
    void execPrepared(QSqlQuery& q, const QVariantList& binds, const QString& table = {});

    // --- Rows a write depends on (check-then-act rules held together with the write).
    // Reads the row of `table` whose `field` equals `value` inside the current
    // transaction (throws when there is none) and holds it until that
    // transaction ends; false when there is no such row. Share: a write that
    // refers to the row (a voucher line naming an account) keeps it from
    // being deleted meanwhile. Update: the delete of the row (with its in-use
    // checks) keeps new references out meanwhile. On PostgreSQL the row is
    // read FOR SHARE / FOR UPDATE without waiting: a conflicting holder
    // raises 10258, so the window asks "Retry" as for any locked record. On
    // SQLite the transaction's single writer already keeps others out.
    //
    //   db::Transaction tx(db);
    //   if (!db.holdRow("GLAccnt", "GLAccountID", id)) throw UserError("GL Account not found");
    //   ... insert the line ...
    //   tx.commit();
    enum class RowHold { Share, Update };
    bool holdRow(const QString& table, const QString& field, const QVariant& value, RowHold how = RowHold::Share);
    // How long a statement waits for a row another session is writing before
    // it gives up: SQLite's busy time-out (every write waits that long for
    // the file), and on the server the wait of holdRowWaiting(). Tests shorten it.
    static constexpr int DefaultRowWaitMs = 15000;
    int rowWaitMs() const { return rowWaitMs_; }
    void setRowWaitMs(int ms);
    // Holds a row as holdRow (Share) does, but waits up to rowWaitMs() for a
    // row another session is writing (a record form saving an account), as
    // any write waits for the rows it needs. InUse: still held elsewhere
    // after the wait; on the server the statement failed, which spoils the
    // transaction's level: roll it back.
    enum class RowWait { Held, Missing, InUse };
    RowWait holdRowWaiting(const QString& table, const QString& field, const QVariant& value);
    // The same for the row a cursor stands on (Table::rowId()).
    bool holdRecord(const QString& table, qint64 rowId, RowHold how = RowHold::Update);

    // Test hook: runs before every statement the session sends (its text);
    // throwing there fails that statement. Empty in the program.
    void setStatementHook(std::function<void(const QString&)> hook);

    // --- Numbering.
    // Allocates from a counter table (one row of integer fields, no index):
    // under the table lock and in one transaction, reads `field` (0 when the
    // row or value is missing; the row is inserted on first use), lets
    // `adjust` turn it into the value handed out (restart bounds, numbers
    // already used), stores that value plus one and returns it. Retries a
    // refused lock `retries` times, then throws ErrRecordLocked.
    qint64 allocateCounter(const QString& table, const QString& field, const std::function<qint64(qint64)>& adjust = {}, int retries = 50);
    // Inserts `values` into `table` with `idField` set to max(idField)+1 among
    // the rows matching `scope` (field -> value; empty for the whole table;
    // detail lines pass their document's key to number by Seq), or `firstId`
    // when there is none. Runs in one transaction and retries when another
    // session took the same number meanwhile; a clash on another unique index
    // is reported as that index's duplicate. Returns the number given.
    qint64 insertWithNextId(const QString& table, const QString& idField, const QVariantMap& values, const QVariantMap& scope = {},
                            qint64 firstId = 1);

    // --- Catalog and maintenance.
    // Reads the tables, columns and indexes back from the database itself, in
    // the schema's terms (names, field types, sizes, required flags, index
    // fields and flags; the primary index has an empty name).
    QList<TableDef> readCatalog() const;
    bool tableExists(const QString& table) const;
    bool tableEmpty(const QString& table) const;
    // Deletes every row of the table (the import empties tables before refilling them).
    void emptyTable(const QString& table);
    // Problems found by the engine's integrity check; empty when sound.
    QStringList integrityCheck() const;
    void reindex(const QString& table = {}); // all tables when empty
    void vacuum();
    // Rebuilds a damaged table of a local company, taking exclusive use: keeps
    // a copy of the file as it was ("<company file>.damaged"), keeps the rows
    // that can still be read, takes the damaged table out of the file's
    // catalogue, compacts the file (which drops the unreadable pages) and
    // creates the table afresh with its indexes, putting the kept rows back.
    // A server database raises DbError 8961 (it is repaired on the server);
    // a file still damaged afterwards raises 8961 with the engine's findings.
    static void rebuildDamagedTable(const CompanyLocation& loc, const Schema& schema, const QString& tableName);
    // Local: writes a consistent copy of the company file into `folder` (the
    // company file name): the company as last committed when the copy began,
    // while other sessions may keep working. The copy keeps the company
    // file's permissions and is checked by the engine's quick check (every
    // page of every table and index read, each tree of pages sound) before it
    // replaces a file of that name: a damaged company raises 8961 ("The
    // database is damaged: " and the engine's findings), leaving the folder as
    // it was. The copy and its check run on a thread of their own; meanwhile
    // `whileCopying`, when given, is called on this thread at once and then
    // every 20 ms until they end.
    void snapshotTo(const QString& folder, const std::function<void()>& whileCopying = {}) const;

    // Turns a failed statement into a DbError with the codes the windows'
    // messages key on (9729 duplicate, 10258 locked, 8708 changed, 8961 damaged).
    DbError classify(const class QSqlError& e, const QString& table = {}) const;

    // Internal helpers shared by Table and Query.
    struct Impl;
    Impl& impl() const { return *d_; }

private:
    Database(const CompanyLocation& loc, const Schema& schema);
    CompanyLocation loc_;
    Schema schema_;
    std::unique_ptr<Impl> d_;
    int depth_ = 0;
    // On the server: the level whose savepoint was committed but is still
    // open there (its release goes with the next savepoint of that level), or 0.
    int releaseDue_ = 0;
    quint64 rowLockEpoch_ = 0;
    int rowWaitMs_ = DefaultRowWaitMs;
};

// Runs fn; while it fails because a record or table is locked (10258), asks
// `retry` (for the windows: the prompt service's Retry/Cancel question with
// the error's text) and runs fn again when it answers true. A refusal, or any
// other error, is rethrown.
void retryWhileLocked(const std::function<void()>& fn, const std::function<bool(const DbError&)>& retry);

// Runs fn up to `attempts` times, waiting `waitMs` after each try that fails
// with a DbError (another session holds a counter for a moment); false when
// the last try failed too. For the allocations that must not ask the user.
bool retryBriefly(const std::function<void()>& fn, int attempts, int waitMs = 20);

// ---------------------------------------------------------------- scope guards
// Each guard takes its lock or transaction when made and gives it back when it
// goes out of scope, on every path (return, throw). A refused lock throws
// DbError 10258 (ErrRecordLocked; exclusive use: ErrTableLocked) with the
// message the windows show, so callers only decide whether to ask "Retry"
// (retryWhileLocked). Copy these; never write unlock/rollback in a catch.
//
//   db::Transaction tx(db);             // begin
//   ... writes ...
//   tx.commit();                         // without it: rolled back at scope end
//
//   db::RecordLock lock(db, "JV", rowId);          // owner: the guard itself
//   db::TableLock jv(db, "JV");                     // counted within the session
//   db::ExclusiveUse only(db);                      // back to shared use at the end
//
//   db::retryWhileLocked([&] { lock.emplace(db, "GLActual"); }, ask);  // std::optional<TableLock>

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Makes this level's work part of the enclosing one (durable at the outermost).
    void commit();
    // Commits and opens the next transaction at the same level (batches).
    void commitAndBegin();
    void rollback();
    bool active() const { return active_; }

private:
    Database& db_;
    int level_; // the depth this guard's level has while open
    bool active_ = true;
};

class RecordLock {
public:
    // Takes the record lock for `owner` (the guard itself when null); throws when refused.
    RecordLock(Database& db, const QString& table, qint64 rowId, const void* owner = nullptr);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    Database& db_;
    QString table_;
    qint64 rowId_;
    const void* owner_;
};

class TableLock {
public:
    TableLock(Database& db, const QString& table); // throws when refused
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    Database& db_;
    QString table_;
};

// Takes `table`'s lock into `lock` for a counter: another session holds a
// counter's lock for a moment only, so a refusal is tried again `retries`
// times, 20 ms apart, before its ErrRecordLocked is thrown. Any other error is
// thrown at once.
void holdCounterTable(std::optional<TableLock>& lock, Database& db, const QString& table, int retries = 50);

class ExclusiveUse {
public:
    // Throws ErrTableLocked (with `refusal` as its text when given) while
    // another session has the company open.
    explicit ExclusiveUse(Database& db, const QString& refusal = {});
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

private:
    Database& db_;
};

} // namespace kt7::db
