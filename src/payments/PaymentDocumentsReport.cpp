/*
 * Builds the shared printed list. The constructor loads each party's number and name by ID into a
 * shared hash, opens its own table on the chosen index and filter, and hands it to the report as
 * the row source with a running ChequeAmount sum. Subclass layouts fill cells with the partyText
 * and yesNo expressions, pass their detail band to countRows, and call addReportTotal, so the
 * summary prints only after a detail row has printed.
 */
#include "payments/PaymentDocumentsReport.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/report/Format.h"

namespace kt7::payments {

using namespace report;

// The party hash is filled before the table opens, so every party expression sees it complete.
PaymentDocumentsReport::PaymentDocumentsReport(db::Database& db, const Setup& setup, const db::Filter& filter, bool byChequeNo,
                                               bool outstanding)
    : partyIdField_(setup.partyIdField), parties_(std::make_shared<QHash<int, std::pair<QString, QString>>>())
{
    // The list's rows through its own filter, in its order, with the party of each.
    {
        // The names are the report's own constants, quoted as the dialect writes them.
        using db::sql::quoteId;
        db::Query q(db);
        q.lines() << QStringLiteral("SELECT %1, %2, %3 FROM %4")
                         .arg(quoteId(setup.partyIdField), quoteId(setup.partyNoField), quoteId(setup.partyNameField),
                              quoteId(setup.partyTable));
        for (q.open(); q.next();)
            parties_->insert(q.asInteger(setup.partyIdField), {q.asString(setup.partyNoField), q.asString(setup.partyNameField)});
    }
    table_ = std::make_unique<db::Table>(db, setup.tableName);
    // The index and filter are set before open so the first row read already follows the list's
    // order and filter.
    table_->setIndex(byChequeNo ? QStringLiteral("ChequeNo") : setup.dateIndex);
    table_->setFilter(filter);
    table_->open();
    // rows_ refers to *table_; table_ is declared first, so it is destroyed after rows_.
    rows_ = std::make_unique<CursorRowSource>(*table_);
    setDataSet(rows_.get());
    setTitle(outstanding ? setup.caption + QStringLiteral(" (Outstanding)") : setup.caption);
    setMargins(QMarginsF(5.08, 8.89, 5.84, 15.24));
    // Reset::Never keeps adding over the whole report, which makes the sum a grand total.
    addSum(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), Reset::Never);
}

PaymentDocumentsReport::~PaymentDocumentsReport() = default;

Font PaymentDocumentsReport::bodyFont()
{
    Font body;
    body.size = 8;
    return body;
}

Expression PaymentDocumentsReport::partyText(bool name) const
{
    // Captures the shared hash and the field name by value, so the expression stays valid on its
    // own; a null ID or an unknown one gives empty text, and `name` picks the name (second) over
    // the number (first).
    return [parties = parties_, field = partyIdField_, name](const BandContext& c) {
        const QVariant id = c.value(field);
        const auto it = parties->constFind(id.toInt());
        if (id.isNull() || it == parties->constEnd()) return QVariant(QString());
        return QVariant(name ? it->second : it->first);
    };
}

Expression PaymentDocumentsReport::yesNo(const QString& field)
{
    return [field](const BandContext& c) { return QVariant(c.value(field).toBool() ? QStringLiteral("Yes") : QStringLiteral("No")); };
}

void PaymentDocumentsReport::countRows(Band& detail)
{
    // The first detail row printed clears empty_, and it never becomes true again.
    detail.afterPrint = [this](BandContext&) { empty_ = false; };
}

void PaymentDocumentsReport::addReportTotal(double amountLeft, double labelLeft)
{
    Font bold;
    bold.size = 8;
    bold.bold = true;
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    // The rule spans 25 units from amountLeft, the same width as the sum field under it.
    summary.addRule(0.5, amountLeft, amountLeft + 25);
    summary.addLabel(QStringLiteral("lblReportTotal"), QStringLiteral("Report Total:"), {labelLeft, 1.5, 30, 4.5}, Align::Right, bold);
    summary.addSumField(QStringLiteral("sumChequeAmount"), QStringLiteral("ChequeAmount"), {amountLeft, 1.5, 25, 4.5}, DebitCreditFormat,
                        Align::Right, bold);
    // Returning false while empty_ is set suppresses the summary for a report with no rows.
    summary.beforePrint = [this](BandContext&) { return !empty_; };
}

} // namespace kt7::payments
