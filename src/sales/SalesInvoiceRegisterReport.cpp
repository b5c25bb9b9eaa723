/*
 * Lays out the printed Sales Invoice Register for one fiscal period. The constructor first
 * computes every figure with salesInvoiceRegister. It then copies each invoice into a
 * ListRowSource whose field names the column table binds to, and builds the title, column and
 * summary bands. The summary labels are fixed text formatted from the totals and tax slots already
 * computed. The row source is held in rows_, so the pointer given to setDataSet stays valid as
 * long as the report.
 */
#include "sales/SalesInvoiceRegisterReport.h"

#include "platform/report/Format.h"
#include "sales/SalesByReports.h"
#include "shell/ReportSetup.h"

namespace kt7::sales {

using namespace report;

namespace {
const QString kAmountFormat = QStringLiteral("#,###,##0.00#;(#,###,##0.00#)");
}

TrptSalesInvoiceRegister::TrptSalesInvoiceRegister(db::Database& db, int year, int period)
{
    figures_ = salesInvoiceRegister(db, year, period);
    // Each appended row below lists its values in this same order of fields.
    const QStringList fields = {QStringLiteral("InvoiceNo"),    QStringLiteral("InvoiceDate"), QStringLiteral("CustomerName"),
                                QStringLiteral("Subtotal"),     QStringLiteral("SubDomestic"), QStringLiteral("Tax1Amount"),
                                QStringLiteral("Tax1Code"),     QStringLiteral("Tax2Amount"),  QStringLiteral("Tax2Code"),
                                QStringLiteral("InvoiceAmount")};
    rows_ = std::make_unique<ListRowSource>(fields);
    // Money is wrapped with QVariant::fromValue because it is not a built-in QVariant type.
    auto money = [](Money v) { return QVariant::fromValue(v); };
    for (const RegisterInvoice& i : figures_.invoices)
        rows_->append({i.invoiceNo, i.invoiceDate, i.customerName, money(i.subtotal), money(i.subDomestic), money(i.tax1Amount), i.tax1Code,
                       money(i.tax2Amount), i.tax2Code, money(i.invoiceAmount)});

    shell::setUpPage(*this, QStringLiteral("Sales Invoice Register"));
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8, false};
    // The right edge that the period label, the column table and the tax lines all measure to.
    const double right = 190;
    Band& title = band(BandType::Title);
    title.height = 10;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 110, 7}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    title.addLabel(QStringLiteral("lblPeriod"), salesPeriodLabel(period, year), {120, 1, right - 120, 5}, Align::Right, bold);

    // The tax codes print beside their amounts, under no heading.
    shell::addColumnTable(*this,
                          {{"Invoice no.", "InvoiceNo", 0, 18},
                           {"Date", "InvoiceDate", 19, 15, Align::Left, QStringLiteral("dd mmm yy")},
                           {"Customer", "CustomerName", 35, 50},
                           {"Subtotal", "Subtotal", 85, 20, Align::Right, kAmountFormat},
                           {"Domestic", "SubDomestic", 106, 20, Align::Right, kAmountFormat},
                           {"Tax 1", "Tax1Amount", 127, 16, Align::Right, kAmountFormat},
                           {"", "Tax1Code", 143.5, 3},
                           {"Tax 2", "Tax2Amount", 147, 16, Align::Right, kAmountFormat},
                           {"", "Tax2Code", 163.5, 3},
                           {"Total", "InvoiceAmount", 167, 23, Align::Right, kAmountFormat}},
                          right);

    // Summary: the total of the home amounts, then one line per tax and rate.
    Band& summary = band(BandType::Summary);
    // The rule sits over the Domestic column, above the total of the home amounts.
    summary.addRule(0.5, 108, 126);
    // True when at least one tax line will print, either a slot or a nonzero other. It picks the
    // plural label and decides whether a rule is drawn over the tax columns.
    const bool taxes = !figures_.taxSlots.isEmpty() || !figures_.other.isZero();
    summary.addLabel(QStringLiteral("lblReportTotals"), taxes ? QStringLiteral("Report Totals:") : QStringLiteral("Report Total:"),
                     {60, 1.5, 45, 4.5}, Align::Right, bold);
    summary.addLabel(QStringLiteral("lblTotRSubDomestic"), formatFloat(kAmountFormat, figures_.totalSubDomestic), {100, 1.5, 26, 4.5},
                     Align::Right, bold);
    if (taxes) summary.addRule(0.5, 129, 163);
    // Tax lines stack down from the same top as the total label, 4.5 apart. With three slots and a
    // nonzero other, y ends at 1.5 + 4 × 4.5 = 19.5 and the band height is 20.5. With no taxes the
    // height stays at 7.
    double y = 1.5;
    int k = 0;
    for (const TaxSlot& s : figures_.taxSlots) {
        summary.addLabel(QStringLiteral("lblTaxTotal%1").arg(++k), taxSummaryText(s), {129, y, 61, 4.5}, Align::Left, body);
        y += 4.5;
    }
    if (!figures_.other.isZero()) {
        // The name follows the last possible slot label, lblTaxTotal50, since there are at most
        // MaxSlots slots.
        summary.addLabel(QStringLiteral("lblTaxTotal51"), taxOtherText(figures_.other), {129, y, 61, 4.5}, Align::Left, body);
        y += 4.5;
    }
    summary.height = std::max(7.0, y + 1);

    shell::addPrintedFooter(*this);
}

TrptSalesInvoiceRegister::~TrptSalesInvoiceRegister() = default;

void previewSalesInvoiceRegister(db::Database& db, int year, int period)
{
    // The report, and so its queries, is built only when the shell calls this factory.
    shell::previewReport([&] { return std::make_unique<TrptSalesInvoiceRegister>(db, year, period); });
}

} // namespace kt7::sales
