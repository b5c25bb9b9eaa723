#pragma once
// The print of Inventory Totals: the window's rows (its filter and sort) in
// the frame every printed list shares.
#include "inventory/InvTotals.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::inventory {

class TrptInvTotals : public report::Report {
public:
    TrptInvTotals(db::Database& db, const InvTotalsChoice& choice);
    ~TrptInvTotals() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewInvTotals(db::Database& db, const InvTotalsChoice& choice);

} // namespace kt7::inventory
