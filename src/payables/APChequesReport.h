#pragma once
// The AP cheques list print (TrptAPCheques): the cheques as the list shows
// them (its order and its filter, the outstanding view included), with the
// report total.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/report/DbRowSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace kt7::payables {

class TrptAPCheques : public report::Report {
public:
    // `filter` is the list's; `byChequeNo` follows the list's sort order.
    TrptAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);
    ~TrptAPCheques() override;

private:
    std::unique_ptr<db::Table> table_;
    std::unique_ptr<report::CursorRowSource> rows_;
    bool empty_ = true;
};

// The list's Print List command: needs a default printer, then previews the report.
void previewAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding);

} // namespace kt7::payables
