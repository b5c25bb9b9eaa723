#pragma once
// The AR payments list print (TrptARPayments): the payments as the list shows
// them (its order and filter), with the report total.
#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::receivables {

class TrptARPayments : public report::Report {
public:
    // `byChequeNo` follows the list's sort order; `filter` is the list's.
    TrptARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);
    ~TrptARPayments() override;

private:
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
    bool empty_ = true;
};

// The list's Print command: needs a default printer, then previews the report.
void previewARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);

} // namespace kt7::receivables
