#pragma once
// The single-voucher print: the voucher's header, one line per voucher line
// with its debit or credit, account and sub-accounts, and the totals.
#include "platform/db/Query.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptJV : public report::Report {
public:
    TrptJV(db::Database& db, int selectedJVID);
    ~TrptJV() override;

private:
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::DbQueryRowSource> rows_;
};

// "1000-AB", "1000- -AB": the account number and the codes of its sub-accounts.
QString accountWithSubs(const QString& account, const QString& sub1, const QString& sub2, const QString& sub3);

// The list's Print Selected JV command: needs a default printer; titled "JV:  <number>".
void previewJV(db::Database& db, int jvId, int jvNumber);

} // namespace kt7::ledger
