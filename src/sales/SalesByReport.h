#pragma once
// The printed sales-by reports: one family, told by its kind. The groups of
// the figures print as lines (nothing prints per invoice line): a header
// line where the kind has one, the inner groups, then the group's totals; an
// item (or type) total that would only repeat its single inner line is left
// out. Each report is created per use with its period, selections and title
// labels, and previewed.
#include "platform/report/Report.h"
#include "sales/SalesByReports.h"

#include <memory>

namespace kt7::sales {

class TrptSalesBy : public report::Report {
public:
    TrptSalesBy(db::Database& db, SalesByKind kind, const SalesByOptions& options, const SalesByLabels& labels = {});
    ~TrptSalesBy() override;
    SalesByKind kind() const { return kind_; }
    const SalesByResult& figures() const { return figures_; }
    int PeriodNo = 0;

private:
    SalesByKind kind_;
    SalesByResult figures_;
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewSalesBy(db::Database& db, SalesByKind kind, const SalesByOptions& options, const SalesByLabels& labels);

} // namespace kt7::sales
