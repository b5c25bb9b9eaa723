#pragma once
// The trial balance: for one period of one year, every account reference
// (account and sub-accounts) with a balance row or a budget row in that year,
// with the actual and the budget change of the period and balance at its end.
// The figures are summed in SQL from the period balances; the report prints
// one line per account reference and the report totals.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kt7::ledger {

struct TrialBalanceLine {
    int glAccountId = 0;
    std::optional<int> subAccount1Id, subAccount2Id, subAccount3Id;
    QString glAccountWithSubs;   // "1000-A- -C"
    QString accountNameWithSubs; // "Cash - Branch A - Region C"
    QString accountTypeName;     // "Asset" ...
    Money actualChange, actualBalance, budgetChange, budgetBalance;
};

// The lines in account-number and sub-account-code order, one per account
// reference (grouped on the IDs). A period outside 1 to 12 gives zero amounts.
QList<TrialBalanceLine> trialBalanceLines(db::Database& db, int year, int period);

// "Period: 07/2008"
QString periodCaption(int period, int year);

class TrptTrialBalance : public report::Report {
public:
    TrptTrialBalance(db::Database& db, int reportPeriod, int reportYear);
    ~TrptTrialBalance() override;

    const QList<TrialBalanceLine>& lines() const { return lines_; }

private:
    QList<TrialBalanceLine> lines_;
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::ledger
