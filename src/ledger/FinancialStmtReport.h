#pragma once
// The financial statement: one layout printed for one period of one year,
// one line per layout line with up to six amount columns chosen by the
// column format. Detail lines sum the period balances of the accounts in
// their ranges; totals sum the ranges of the detail lines linked to them;
// revenue lines change sign in the net-change formats. Balances are summed in
// SQL per account (optionally restricted to chosen sub-accounts), then added
// up per line in exact money.
#include "ledger/FinancialStmtLayout.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QList>
#include <QString>
#include <memory>

namespace kt7::ledger {

struct FStmtAmounts {
    Money actChgThisMon, actChgLastMon, actChgThisMonLastYr, actChgYTD, actChgYTDLastYr;
    Money actBalThisMon, actBalThisMonLastYr;
    Money budChgThisMon, budChgYTD, budBalThisMon;
    Money variance1, variance2;
};

struct FStmtColumn {
    QString caption;
    Money FStmtAmounts::*field = nullptr;
};
// The columns a format prints, left to right (at most six).
QList<FStmtColumn> fstmtColumns(const QString& columnFormat);
bool isBudgetFormat(const QString& columnFormat);

struct FStmtReportOptions {
    int stmtId = 0;
    int period = 1; // 1 to 12
    int year = 0;
    int subAccount1Id = 0, subAccount2Id = 0, subAccount3Id = 0; // 0: no filter
    QString columnFormat;                                        // empty: the layout's own
};

struct FStmtPrintedLine {
    int seq = 0;
    QString heading;
    QString type;
    bool hasAmounts = false; // headings have none
    FStmtAmounts amounts;
    // The amount of column `i` (0-based) of the format.
    Money column(const QList<FStmtColumn>& cols, int i) const { return amounts.*(cols.at(i).field); }
};

// The statement's lines in print order with their amounts.
QList<FStmtPrintedLine> financialStatementLines(db::Database& db, const FStmtReportOptions& options);
QList<FStmtPrintedLine> financialStatementLines(db::Database& db, const FStmtLayout& layout, const FStmtReportOptions& options);

class TrptFinancialStmt : public report::Report {
public:
    // `subAccounts`: the names of the chosen sub-accounts, as the wizard shows them.
    TrptFinancialStmt(db::Database& db, const FStmtReportOptions& options, const QString& stmtTitle, const QString& subAccounts = {});
    ~TrptFinancialStmt() override;

    const QList<FStmtPrintedLine>& lines() const { return lines_; }

private:
    QList<FStmtPrintedLine> lines_;
    QList<FStmtColumn> columns_;
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::ledger
