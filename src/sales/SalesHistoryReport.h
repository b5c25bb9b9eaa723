#pragma once
// The printed Sales History: the lines the window shows, landscape, with the
// report totals of quantity, amount, home amount and profit.
#include "platform/report/Report.h"
#include "sales/SalesHistory.h"

#include <memory>

namespace kt7::sales {

class TrptSalesHistory : public report::Report {
public:
    TrptSalesHistory(db::Database& db, const SalesHistorySql& sql);
    ~TrptSalesHistory() override;

    // The report totals (exact sums of the lines' figures).
    struct Totals {
        double quantity = 0;
        kt7::Money amount, domestic, profit;
        int lines = 0;
    };
    const Totals& totals() const { return totals_; }

private:
    std::unique_ptr<report::ListRowSource> rows_;
    Totals totals_;
};

// Previews the lines of a query (raises the no-printer message when no printer is defined).
void previewSalesHistory(db::Database& db, const SalesHistorySql& sql);

} // namespace kt7::sales
