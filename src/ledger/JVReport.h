#pragma once
// The single-voucher print: the voucher's header, one line per voucher line
// with its debit or credit, account and sub-accounts, and the totals; the
// voucher is read through the voucher model (JournalVoucher.h).
#include "ledger/GLAccountRules.h" // accountWithSubs
#include "platform/db/Query.h"
#include "platform/report/RowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::ledger {

class TrptJV : public report::Report {
public:
    TrptJV(db::Database& db, int selectedJVID);
    ~TrptJV() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

// The list's Print Selected JV command: needs a default printer; titled "JV:  <number>".
void previewJV(db::Database& db, int jvId, int jvNumber);

} // namespace kt7::ledger
