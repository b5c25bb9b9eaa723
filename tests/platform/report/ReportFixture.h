#pragma once
// A generated ledger-like table in an in-memory SQLite database and a grouped
// report over it, shared by the engine, PDF and preview tests.
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

namespace kt7::test {

struct GeneratedRow {
    QString account;
    int line;
    QString description;
    Money amount;
};

// `rows` rows over `accounts` accounts ("1000", "1010", ...), each account's rows together.
class LedgerTable {
public:
    LedgerTable(int rows, int accounts);
    ~LedgerTable();
    QSqlDatabase db() const { return QSqlDatabase::database(connection_); }
    const QList<GeneratedRow>& rows() const { return rows_; }
    // The rows in report order, as a query over the table (Amount read as Money).
    std::unique_ptr<report::QueryRowSource> query() const;

private:
    QString connection_;
    QList<GeneratedRow> rows_;
};

// Title "Account Listing", column header, group per account with sums,
// summary with the report total, page footer with "Page n of m".
std::unique_ptr<report::Report> makeListing(report::RowSource* rows);

} // namespace kt7::test
