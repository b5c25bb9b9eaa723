/*
 * Lays out the printed AR payments list. PaymentDocumentsReport reads ARPmt with the list's
 * filter, its date or cheque order and its outstanding setting. The constructor adds the column
 * headings and one detail band of fields and expressions, then counts the rows and adds the report
 * total. previewARPayments hands shell::previewReport a factory that builds this report.
 */
#include "receivables/ARPaymentsReport.h"

#include "platform/report/Format.h"
#include "receivables/ARPaymentsForm.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

TrptARPayments::TrptARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
    : PaymentDocumentsReport(db,
                             {.tableName = QStringLiteral("ARPmt"),
                              .dateIndex = QStringLiteral("PaymentDateChequeNoDESC"),
                              .caption = QStringLiteral("AR Payments"),
                              .partyTable = QStringLiteral("Customer"),
                              .partyIdField = QStringLiteral("CustomerID"),
                              .partyNoField = QStringLiteral("CustomerNo"),
                              .partyNameField = QStringLiteral("CustomerName")},
                             filter, byChequeNo, outstanding)
{
    // Each heading gives a name, a caption, a left position and a width. The detail cell under it
    // uses the same left and width, for example Amount at 113 with width 25, so every value sits
    // under its heading.
    Band& detail = shell::addListFrame(*this, title(),
                                       {{QStringLiteral("lblCustomer"), QStringLiteral("Customer"), 0, 20},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 21, 55},
                                        {QStringLiteral("lblChequeNo"), QStringLiteral("Cheque no."), 77, 18},
                                        {QStringLiteral("lblDate"), QStringLiteral("Date"), 96, 16},
                                        {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 113, 25, Align::Right},
                                        {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 140, 14, Align::Right},
                                        {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 157, 12, Align::Center},
                                        {QStringLiteral("lblReconciled"), QStringLiteral("Reconciled"), 171, 19, Align::Center}});
    const Font body = bodyFont();
    detail.addExpression(QStringLiteral("CustomerNo"), partyText(false), {0, 0.5, 20, 4}, {}, Align::Left, body);
    detail.addExpression(QStringLiteral("CustomerName"), partyText(true), {21, 0.5, 55, 4}, {}, Align::Left, body);
    detail.addField(QStringLiteral("ChequeNo"), QStringLiteral("ChequeNo"), {77, 0.5, 18, 4}, {}, Align::Left, body);
    // Dates print as day, short month and two-digit year.
    detail.addField(QStringLiteral("PaymentDate"), QStringLiteral("PaymentDate"), {96, 0.5, 16, 4}, QStringLiteral("dd mmm yy"),
                    Align::Left, body);
    detail.addField(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), {113, 0.5, 25, 4}, DebitCreditFormat, Align::Right,
                    body);
    // The period uses the same paymentPeriodText as the list's column, so a payment without a
    // GLPeriod prints blank here too.
    detail.addExpression(
        QStringLiteral("Periodppyyyy"),
        [](const BandContext& c) {
            return QVariant(paymentPeriodText(c.value(QStringLiteral("GLPeriod")), c.value(QStringLiteral("GLYear"))));
        },
        {140, 0.5, 14, 4}, {}, Align::Right, body);
    // The Posted and Reconciled flags print through yesNo, centred under their headings.
    detail.addExpression(QStringLiteral("Posted"), yesNo(QStringLiteral("Posted")), {157, 0.5, 12, 4}, {}, Align::Center, body);
    detail.addExpression(QStringLiteral("Reconciled"), yesNo(QStringLiteral("Reconciled")), {171, 0.5, 19, 4}, {}, Align::Center, body);
    countRows(detail);
    // The total starts at 113, the Amount column's left edge, so it lines up under the amounts.
    addReportTotal(113, 80);
}

void previewARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    shell::previewReport([&] { return std::make_unique<TrptARPayments>(db, filter, byChequeNo, outstanding); });
}

} // namespace kt7::receivables
