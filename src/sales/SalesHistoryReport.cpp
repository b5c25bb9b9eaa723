/*
 * Builds the printed Sales History report from a query. Every line of the query is read into a
 * list row source of ten fields, and the quantity, amount, home-currency amount and profit are
 * summed as the lines go in. The report is then laid out as a landscape page with a centred title,
 * a ten-column table and a summary band of totals under the numeric columns. The summary prints
 * only when there was at least one line. previewSalesHistory builds the report through
 * previewReport from the window's current query.
 */
#include "sales/SalesHistoryReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::sales {

using namespace report;

namespace {
// Thousands separators and two or three decimals; a negative value is shown in parentheses, with
// no minus sign.
const QString kAmountFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
}

TrptSalesHistory::TrptSalesHistory(db::Database& db, const SalesHistorySql& sql)
{
    const QStringList fields = {QStringLiteral("Periodppyyyy"), QStringLiteral("InvoiceDate"),     QStringLiteral("InvoiceNo"),
                                QStringLiteral("CustomerName"), QStringLiteral("ItemDescription"), QStringLiteral("Quantity"),
                                QStringLiteral("UnitPrice"),    QStringLiteral("ExtAmount"),       QStringLiteral("Domestic"),
                                QStringLiteral("Profit")};
    rows_ = std::make_unique<ListRowSource>(fields);
    for (const SalesHistoryRow& r : readSalesHistory(db, sql)) {
        const Money amount = r.extAmount(), domestic = r.domestic(), profit = r.profit();
        // The quantity is passed as text with up to 15 significant digits, so 2.5 prints as "2.5"
        // and a whole number prints with no decimals.
        rows_->append({r.periodText(), r.invoiceDate, r.invoiceNo, r.customerName, r.itemDescription, QString::number(r.quantity, 'g', 15),
                       QVariant::fromValue(r.unitPrice), QVariant::fromValue(amount), QVariant::fromValue(domestic),
                       QVariant::fromValue(profit)});
        // The totals are summed from the same figures that fill the rows, so the summary matches
        // the printed columns.
        totals_.quantity += r.quantity;
        totals_.amount += amount;
        totals_.domestic += domestic;
        totals_.profit += profit;
        ++totals_.lines;
    }

    shell::setUpPage(*this, QStringLiteral("Sales History"), Orientation::Landscape);
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 9, true};
    const double right = 255;
    shell::addCentredTitle(*this, right);
    const QList<shell::ReportColumn> cols = {
        {"Period", "Periodppyyyy", 0, 13, Align::Right},
        {"Date", "InvoiceDate", 15, 15, Align::Left, QStringLiteral("dd mmm yy")},
        {"Invoice no.", "InvoiceNo", 31, 18},
        {"Customer", "CustomerName", 50, 48},
        {"Description", "ItemDescription", 99, 52},
        {"Quantity", "Quantity", 151, 18, Align::Right},
        {"Unit Price", "UnitPrice", 170, 20, Align::Right, kAmountFormat},
        {"Amount", "ExtAmount", 191, 21, Align::Right, kAmountFormat},
        {"Domestic", "Domestic", 213, 21, Align::Right, kAmountFormat},
        {"Profit", "Profit", 235, 20, Align::Right, kAmountFormat},
    };
    shell::addColumnTable(*this, cols, right);

    Band& summary = band(BandType::Summary);
    summary.height = 7;
    // Rules are drawn above Quantity, Amount, Domestic and Profit only, each from x + 2 to the
    // column's end; for Amount that is 193 to 212.
    for (const shell::ReportColumn& c : cols)
        if (c.field != QLatin1String("UnitPrice") && c.x >= 151) summary.addRule(0.5, c.x + 2, c.x + c.width);
    summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {110, 1.5, 38, 4.5}, Align::Right, heading);
    summary.addLabel(QStringLiteral("lblTotQuantity"), QString::number(totals_.quantity, 'g', 15), {151, 1.5, 18, 4.5}, Align::Right,
                     heading);
    summary.addLabel(QStringLiteral("lblTotExtAmount"), formatFloat(kAmountFormat, totals_.amount), {191, 1.5, 21, 4.5}, Align::Right,
                     heading);
    summary.addLabel(QStringLiteral("lblTotDomestic"), formatFloat(kAmountFormat, totals_.domestic), {213, 1.5, 21, 4.5}, Align::Right,
                     heading);
    summary.addLabel(QStringLiteral("lblTotProfit"), formatFloat(kAmountFormat, totals_.profit), {235, 1.5, 20, 4.5}, Align::Right,
                     heading);
    // The summary band prints only when the query returned at least one line.
    summary.beforePrint = [this](BandContext&) { return totals_.lines > 0; };

    shell::addPrintedFooter(*this);
}

TrptSalesHistory::~TrptSalesHistory() = default;

void previewSalesHistory(db::Database& db, const SalesHistorySql& sql)
{
    shell::previewReport([&] { return std::make_unique<TrptSalesHistory>(db, sql); });
}

} // namespace kt7::sales
