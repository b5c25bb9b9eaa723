#pragma once
// The general ledger: for one period of one year, every account reference
// with a balance row in that year, its balance at the start of the period,
// its posted history lines of the period (by source, type and voucher
// number), the period's debit, credit and net totals and its closing balance.
// Balances come from the period balances; an account's lines of the period
// are read at once through the history index on account, year and period,
// so an account costs its own rows of the period, not the whole history.
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <map>
#include <tuple>
#include <memory>
#include <optional>

namespace kt7::ledger {

struct GLReportAccount {
    int glAccountId = 0;
    std::optional<int> subAccount1Id, subAccount2Id, subAccount3Id;
    QString glAccountWithSubs;
    QString accountNameWithSubs;
    Money periodOpeningBal; // opening balance plus the periods before
    Money periodClosingBal; // ... and the period itself
};

struct GLReportLine {
    QString sourceType; // "GL JV", "AP Inv"
    int jvNumber = 0;
    QDate transDate;
    QString description; // with " for <vendor or customer> (<number>)" on payables and receivables lines
    Money amount;        // debit positive
};

class GeneralLedgerData {
public:
    // `onlyAccountId`: one account's references alone.
    GeneralLedgerData(db::Database& db, int year, int period, std::optional<int> onlyAccountId = {});
    ~GeneralLedgerData();

    // In account-number and sub-account-code order.
    QList<GLReportAccount> accounts();
    // The reference's history lines of the period.
    QList<GLReportLine> lines(const GLReportAccount& account);

private:
    db::Database& db_;
    int year_, period_;
    std::optional<int> only_;
    // The lines of the account last asked for, by sub-account references.
    int cachedAccount_ = -1;
    std::map<std::tuple<int, int, int>, QList<GLReportLine>> cached_;
};

class TrptGeneralLedger : public report::Report {
public:
    TrptGeneralLedger(db::Database& db, int reportPeriod, int reportYear, std::optional<int> onlyAccountId = {});
    ~TrptGeneralLedger() override;

    // True when the company has no ledger history at all (the wizard offers to post first).
    static bool historyEmpty(db::Database& db);

private:
    std::unique_ptr<GeneralLedgerData> data_;
    QList<GLReportAccount> accounts_;
    std::unique_ptr<report::ListRowSource> rows_;
};

} // namespace kt7::ledger
