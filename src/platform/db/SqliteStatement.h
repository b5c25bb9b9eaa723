#pragma once
// A statement of a local session, run on the connection the engine's driver
// opened but prepared, bound and read here, so that text goes to SQLite as
// the UTF-8 it is stored as and comes back as that UTF-8, every character
// kept. The driver's own statements hand text over as UTF-16, where SQLite
// takes a leading U+FEFF or U+FFFE for a byte-order mark (the one dropped,
// every character after the other byte-swapped), and read it back through
// SQLite's UTF-16 conversion, which turns U+FFFE and U+FFFF into U+FFFD.
//
// Otherwise it behaves as the driver's statements do: values bound by their
// type (a null QString as null, text with its length, so a U+0000 in it is
// kept), the first row fetched by exec() so that a failing statement fails
// there, the engine's own error words and codes, one statement a text (a
// text holding a second statement is refused whole, nothing of it run).
// Rows are read forward only.
//
// A read that stops on an error (a damaged page met after the first row)
// raises it, classified as every failed statement of the session is
// (Database::classify: a damaged file is 8961, "The database is damaged:
// ..."), out of the QSqlQuery::next() that met it (the call holds nothing
// to undo on the way out): no reader takes the rows before the error for
// the whole. This is the one check of a stepped statement: every read of a
// local session (Query, the results of run(), the cursor, the kept
// statements of the posting runs) steps here. On the server a result is
// fetched whole when the statement runs, so its error is the statement's
// own.
#include <QSqlResult>

#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace kt7::db {

class Database;
class SqliteStatement;

// A statement of a session that is told when the session's connection closes.
class SessionResult {
public:
    virtual ~SessionResult() = default;
    // Done with the connection: inactive from now on, reading nothing.
    virtual void connectionClosed() = 0;
};

// The statements of one session. When its connection closes they are
// finalized (SQLite will not close a connection that still has statements)
// and made inactive: a statement kept past the close (a Query, a result of
// run(), a statement of the session) reads nothing, answers as an inactive
// statement does (no size, no row count, no inserted id) and never reaches
// the freed connection or its driver.
class SessionStatements {
public:
    explicit SessionStatements(const Database* database) : database_(database) {}
    // The connection closes: every statement of the session is done.
    void close();
    bool open() const { return database_ != nullptr; }
    // A statement of the session, from its making until its end.
    void add(SessionResult* s) { live_.insert(s); }
    void remove(SessionResult* s) { live_.erase(s); }

private:
    friend class SqliteStatement;
    const Database* database_; // classifies a failed read; null once closed
    std::set<SessionResult*> live_;
};

class SqliteStatement final : public QSqlResult, public SessionResult {
public:
    SqliteStatement(const QSqlDriver* driver, std::shared_ptr<SessionStatements> session);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

protected:
    bool prepare(const QString& query) override;
    bool exec() override;
    bool reset(const QString& query) override;
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool fetch(int i) override;
    bool fetchNext() override;
    bool fetchPrevious() override { return false; }
    bool fetchFirst() override;
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override;
    QVariant lastInsertId() const override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    friend class SessionStatements;
    void finalize();
    void connectionClosed() override;
    // Steps the statement; past its last row or at an error it is reset,
    // an error recorded in the engine's words.
    int step();
    void fail(const QString& what, int code);
    bool bind(int position, const QVariant& value);

    std::shared_ptr<SessionStatements> session_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool rowWaiting_ = false; // exec() stepped onto the first row, not yet handed out
};

} // namespace kt7::db
