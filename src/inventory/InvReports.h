#pragma once
// The twelve inventory reports as printed pages: the valuation family (value
// by item, by item and warehouse, by type, by type and item, by type, item
// and warehouse, by GL account and item) and the perpetual family (listings
// with the opening balance and the period's rows, summaries with the
// period's receipts, adjustments and sales), over the figures of InvReportData.
#include "inventory/InvReportData.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::inventory {

// One printed line: its cells in the report's columns, and whether it is bold
// (a heading or total) and a group's heading (its first cell printed across the columns).
struct InvPrintLine {
    QStringList cells;
    bool bold = false;
    bool heading = false;
};
// The name each report goes by ("rptValueByItem").
QString invReportObjectName(InvReport report);
// The printed lines of a report (groups, item footers and totals included) and its column headings.
QStringList invReportHeadings(InvReport report);
QList<InvPrintLine> invReportPrintLines(const QList<InvReportLine>& lines, InvReport report);

class TrptInvReport : public report::Report {
public:
    // `selection`: the right-aligned caption of the chosen warehouse and type ("" for none).
    TrptInvReport(db::Database& db, InvReport report, const InvReportOptions& options, const QString& selection);
    ~TrptInvReport() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

void previewInvReport(db::Database& db, InvReport report, const InvReportOptions& options, const QString& selection);

} // namespace kt7::inventory
