/*
 * Builds the AR invoices list report by copying rows from ARInv.DAT, in the list's index and
 * filter, into an in-memory row source. Each row gets its customer number and name from a lookup
 * loaded first, a period text and an age in days. The constructor then lays out column headers,
 * detail fields and, only when rows exist, a totals band fed by two running sums.
 * previewARInvoices hands a factory for this report to the shell's preview.
 */
#include "receivables/ARInvoicesReport.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/system/Clock.h"
#include "shell/ReportSetup.h"

#include <QHash>

namespace kt7::receivables {

using namespace report;

TrptARInvoices::TrptARInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
    : rows_(std::make_unique<ListRowSource>(QStringList{QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"),
                                                        QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceDate"),
                                                        QStringLiteral("InvoiceAmount"), QStringLiteral("Owing"), QStringLiteral("Printed"),
                                                        QStringLiteral("Period"), QStringLiteral("Posted"), QStringLiteral("Age")}))
{
    // Customers are loaded once into a hash so each invoice row needs no per-row query.
    QHash<int, std::pair<QString, QString>> customers;
    {
        db::Query q(db);
        q.lines() << R"(SELECT "CustomerID", "CustomerNo", "CustomerName" FROM "Customer")";
        for (q.open(); q.next();) customers.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    }
    // Rows are copied from the report's own cursor, in the list's order and filter.
    db::Table t(db, QStringLiteral("ARInv.DAT"));
    // Same index and filter as the list, so the report shows the list's rows in the list's order.
    t.setIndex(indexName);
    t.setFilter(filter);
    // Read once so every row's age is measured against the same day.
    const QDate today = kt7::clock().today();
    auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    for (t.open(); !t.eof(); t.next()) {
        // An invoice whose CustomerID is not in the hash gets an empty number and name from the
        // default pair.
        const auto c = customers.value(t.asInteger(QStringLiteral("CustomerID")));
        const QDate date = t.asDate(QStringLiteral("InvoiceDate"));
        // Read as a variant so an empty period prints blank rather than as 0.
        const QVariant period = t.value(QStringLiteral("GLPeriod"));
        // Values follow the column names given to rows_; an invalid date leaves both date and age
        // null; GLPeriod 3 with GLYear 5 prints "3/5"; an invoice dated 10 days before today has
        // age 10, and a future date gives a negative age.
        rows_->append({c.first, c.second, t.asString(QStringLiteral("InvoiceNo")), date.isValid() ? QVariant(date) : QVariant(),
                       QVariant::fromValue(t.asMoney(QStringLiteral("InvoiceAmount"))),
                       QVariant::fromValue(t.asMoney(QStringLiteral("Owing"))), yesNo(t.asBoolean(QStringLiteral("Printed"))),
                       period.isNull() || !period.isValid()
                           ? QString()
                           : QStringLiteral("%1/%2").arg(period.toInt()).arg(t.asInteger(QStringLiteral("GLYear"))),
                       yesNo(t.asBoolean(QStringLiteral("Posted"))), date.isValid() ? QVariant(date.daysTo(today)) : QVariant()});
    }
    setDataSet(rows_.get());
    // An empty list still prints its frame and headers.
    printIfEmpty = true;
    // Never reset, so both sums total the whole report for the summary band.
    addSum(QStringLiteral("TotalAmount"), QStringLiteral("InvoiceAmount"), Reset::Never);
    addSum(QStringLiteral("TotalOwing"), QStringLiteral("Owing"), Reset::Never);
    // The caption names the Outstanding view only; each column is name, caption, left and width,
    // and the detail fields below repeat those lefts and widths so values sit under their headers.
    Band& detail = shell::addListFrame(*this, outstanding ? QStringLiteral("AR Invoices (Outstanding)") : QStringLiteral("AR Invoices"),
                                       {{QStringLiteral("lblCustomer"), QStringLiteral("Customer"), 0, 17},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 18, 41},
                                        {QStringLiteral("lblInvoiceNo"), QStringLiteral("Invoice no."), 60, 18},
                                        {QStringLiteral("lblDate"), QStringLiteral("Date"), 79, 16},
                                        {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 96, 22, Align::Right},
                                        {QStringLiteral("lblOwing"), QStringLiteral("Owing"), 119, 22, Align::Right},
                                        {QStringLiteral("lblPrinted"), QStringLiteral("Printed"), 142, 13},
                                        {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 156, 13},
                                        {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 170, 12},
                                        {QStringLiteral("lblAge"), QStringLiteral("Age"), 183, 7, Align::Right}});
    detail.addField(QStringLiteral("CustomerNo"), QStringLiteral("CustomerNo"), {0, 0.5, 17, 4});
    detail.addField(QStringLiteral("CustomerName"), QStringLiteral("CustomerName"), {18, 0.5, 41, 4});
    detail.addField(QStringLiteral("InvoiceNo"), QStringLiteral("InvoiceNo"), {60, 0.5, 18, 4});
    // Dates print as day, abbreviated month and two-digit year.
    detail.addField(QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceDate"), {79, 0.5, 16, 4}, QStringLiteral("dd mmm yy"));
    // Amount and Owing use the debit/credit money format, right-aligned to match their headers.
    detail.addField(QStringLiteral("InvoiceAmount"), QStringLiteral("InvoiceAmount"), {96, 0.5, 22, 4}, DebitCreditFormat, Align::Right);
    detail.addField(QStringLiteral("Owing"), QStringLiteral("Owing"), {119, 0.5, 22, 4}, DebitCreditFormat, Align::Right);
    detail.addField(QStringLiteral("Printed"), QStringLiteral("Printed"), {142, 0.5, 13, 4});
    detail.addField(QStringLiteral("Period"), QStringLiteral("Period"), {156, 0.5, 13, 4});
    detail.addField(QStringLiteral("Posted"), QStringLiteral("Posted"), {170, 0.5, 12, 4});
    detail.addField(QStringLiteral("Age"), QStringLiteral("Age"), {183, 0.5, 7, 4}, {}, Align::Right);
    // The totals band is added only when there are rows, so an empty report prints no zero totals.
    if (rows_->size() > 0) {
        const Font bold{QStringLiteral("Arial"), 10, true};
        Band& summary = band(BandType::Summary);
        summary.height = 8;
        // The rule runs from the Amount column's left edge (96) to the Owing column's right edge
        // (119 + 22 = 141).
        summary.addRule(0.5, 96, 141);
        summary.addLabel(QStringLiteral("lblTotals"), QStringLiteral("Report Totals:"), {60, 1.5, 35, 4.5}, Align::Left, bold);
        summary.addSumField(QStringLiteral("TotalAmount"), QStringLiteral("TotalAmount"), {96, 1.5, 22, 4.5}, DebitCreditFormat,
                            Align::Right, bold);
        summary.addSumField(QStringLiteral("TotalOwing"), QStringLiteral("TotalOwing"), {119, 1.5, 22, 4.5}, DebitCreditFormat,
                            Align::Right, bold);
    }
}

void previewARInvoices(db::Database& db, const QString& indexName, const db::Filter& filter, bool outstanding)
{
    // The report is supplied as a factory; the lambda holds references to the caller's arguments,
    // not copies.
    shell::previewReport([&] { return std::make_unique<TrptARInvoices>(db, indexName, filter, outstanding); });
}

} // namespace kt7::receivables
