#pragma once
// Internal state of a Database session, shared by Database, Table and Query.
#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace kt7::db {

struct Database::Impl {
    Database* owner = nullptr;
    QString connName;
    int lockFd = -1;              // local: the lock file
    bool lockFileMade = false;    // local: this session's open created the lock file
    bool removeLockFile = false;  // local: remove it on closing, unless another session holds it
    bool exclusive = false;       // the company lock is held exclusively
    int exclusiveCount = 0;       // exclusive takers within the session
    QHash<int, int> tablesLocked; // table number -> takers within the session
    struct RecordHold {
        const void* owner = nullptr;
        int count = 0;
    };
    QHash<int, QHash<qint64, RecordHold>> recordsLocked; // table number -> row -> holder
    std::function<void(const QString&)> statementHook;   // tests only
    QSet<QString> namesChecked;                          // hand-written statements whose names were found quoted

    // Statements with values are kept prepared on the connection, by their
    // text, up to keptLimit of them (the least recently used goes first), and
    // are dropped with the connection. One that a caller is still reading is
    // busy: running the same text meanwhile prepares a statement of its own.
    struct Kept {
        QSqlQuery query;
        bool busy = false;
        quint64 used = 0;
    };
    static constexpr int keptLimit = 128;
    mutable QHash<QString, std::shared_ptr<Kept>> kept;
    mutable quint64 useClock = 0;
    mutable int prepares = 0; // statements prepared so far (tests)

    // Server: the connection broke (the server stopped, restarted or ended the
    // session). The next statement outside a transaction makes a new one; a
    // transaction that was open is refused until its guards have undone it.
    mutable bool lost = false;
    // Server: record, table or exclusive locks lapsed with the connection, so
    // the session cannot give their guarantees again: every statement is
    // refused until the company is reopened.
    mutable bool mustReopen = false;
    mutable QString lostWords; // the server's (or client library's) own words
    QString reopenAdvice;      // how the user reopens the company (setReopenAdvice)
    // Server: a record lock, a table lock or exclusive use is held (an editor,
    // a posting run, maintenance), which the session cannot give back once
    // the connection has broken.
    bool holdsLocks() const;

    QSqlDatabase db() const { return QSqlDatabase::database(connName, false); }
    Engine engine() const { return owner->engine(); }
    // The session's statements, done when the connection closes: locally
    // every statement of the session is a SqliteStatement, finalized then;
    // what run() hands out reads nothing after it on either engine.
    std::shared_ptr<SessionStatements> statements;
    // A new statement on the connection, not prepared yet (Database::statement()).
    QSqlQuery statement() const;

    // Runs a statement with positional binds on a kept prepared statement;
    // throws a classified DbError.
    QSqlQuery run(const QString& sqlText, const QVariantList& binds = {}, const QString& table = {}) const;
    // Server: makes a new connection after a lost one (see lost), or throws
    // the error that says why the session cannot go on.
    void ensureConnected() const;
    // Server: true when the connection itself is gone (checked after a failure).
    bool connectionBroken() const;
    // Marks the connection lost and returns the error reported for it.
    DbError connectionLost(const QString& words) const;
    DbError lostError() const;
    void dropKept() const;
    // Inserts one row (values by field name, application form) and returns its row identity.
    qint64 insertRow(const TableDef& t, const QVariantMap& values) const;
    // Updates one row by identity; false when no such row exists any more.
    bool updateRow(const TableDef& t, qint64 rowId, const QVariantMap& values) const;
    bool deleteRow(const TableDef& t, qint64 rowId) const;
    void checkRequired(const TableDef& t, const QVariantMap& values, bool insert) const;

    bool ofd(short type, qint64 start, qint64 len) const;
    bool advisory(const char* fn, int k1, int k2) const;
};

// The look-up of one row by a field's value ("SELECT 1 ... LIMIT 1") that
// the row holds and the plain read of a row share; a hold appends its clause.
struct RowProbe {
    QString table;
    QString select;
    QVariantList binds;
};
RowProbe rowProbe(const Database& db, const QString& table, const QString& field, const QVariant& value);

// Text as an engine hands over its stored UTF-8, every character kept: a
// leading U+FEFF too, which QString::fromUtf8 takes for a byte-order mark
// and drops.
QString storedUtf8(const char* bytes, qsizetype size);

} // namespace kt7::db
