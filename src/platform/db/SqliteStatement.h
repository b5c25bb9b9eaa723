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
// type (a null QString as null), the first row fetched by exec() so that a
// failing statement fails there, the engine's own error words and codes, one
// statement a text. Rows are read forward only.
#include <QSqlResult>

#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace kt7::db {

class SqliteStatement;

// The statements of one session: finalized together before its connection
// closes (SQLite will not close a connection that still has statements).
class SqliteStatements {
public:
    void finalizeAll();

private:
    friend class SqliteStatement;
    std::set<SqliteStatement*> live_;
};

class SqliteStatement final : public QSqlResult {
public:
    SqliteStatement(const QSqlDriver* driver, std::shared_ptr<SqliteStatements> session);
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
    friend class SqliteStatements;
    void finalize();
    void fail(const QString& what, int code);
    bool bind(int position, const QVariant& value);

    std::shared_ptr<SqliteStatements> session_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool rowWaiting_ = false; // exec() stepped onto the first row, not yet handed out
};

} // namespace kt7::db
