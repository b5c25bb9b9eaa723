/*
 * Builds the AP cheques list report on the shared payment-documents report, configured for the
 * APCheq table with Vendor as the party. The base class receives the list's filter, sort choice
 * and outstanding switch. The constructor then adds the eight-column heading frame, one detail
 * field per heading at the same x offset and width, row counting and a report total.
 * previewAPCheques hands the shell's preview a factory that builds this report.
 */
#include "payables/APChequesReport.h"

#include "payables/APChequesForm.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::payables {

using namespace report;

TrptAPCheques::TrptAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
    : PaymentDocumentsReport(db,
                             {.tableName = QStringLiteral("APCheq"),
                              .dateIndex = QStringLiteral("ChequeDateChequeNoDESC"),
                              .caption = QStringLiteral("AP Cheques"),
                              .partyTable = QStringLiteral("Vendor"),
                              .partyIdField = QStringLiteral("VendorID"),
                              .partyNoField = QStringLiteral("VendorNo"),
                              .partyNameField = QStringLiteral("VendorName")},
                             filter, byChequeNo, outstanding)
{
    // addListFrame returns the detail band that the fields below go into. Each heading's x offset
    // and width are reused by the field beneath it: Amount starts at 36 and is 25 wide, for
    // example.
    Band& detail = shell::addListFrame(*this, title(),
                                       {{QStringLiteral("lblDate"), QStringLiteral("Date"), 0, 16},
                                        {QStringLiteral("lblChequeNo"), QStringLiteral("Cheque no."), 17, 18, Align::Right},
                                        {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 36, 25, Align::Right},
                                        {QStringLiteral("lblVendorNo"), QStringLiteral("Vendor no."), 64, 20},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 85, 55},
                                        {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 141, 14, Align::Right},
                                        {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 157, 12, Align::Center},
                                        {QStringLiteral("lblReconciled"), QStringLiteral("Reconciled"), 170, 19, Align::Center}});
    const Font body = bodyFont();
    // The rectangle's first and third numbers repeat the heading's x offset and width. The other
    // two are the same for every field in the band.
    detail.addField(QStringLiteral("ChequeDate"), QStringLiteral("ChequeDate"), {0, 0.5, 16, 4}, QStringLiteral("dd mmm yy"), Align::Left,
                    body);
    detail.addField(QStringLiteral("ChequeNo"), QStringLiteral("ChequeNo"), {17, 0.5, 18, 4}, {}, Align::Right, body);
    // Amounts use the shared debit/credit format, so they print the same way as in the other money
    // reports.
    detail.addField(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), {36, 0.5, 25, 4}, DebitCreditFormat, Align::Right,
                    body);
    // partyText comes from the base report and reads the Vendor columns named in the
    // configuration. The flag chooses between the two columns: false here for the number, true
    // below for the name.
    detail.addExpression(QStringLiteral("VendorNo"), partyText(false), {64, 0.5, 20, 4}, {}, Align::Left, body);
    detail.addExpression(QStringLiteral("VendorName"), partyText(true), {85, 0.5, 55, 4}, {}, Align::Left, body);
    // The period column always shows "/" between period and year.
    detail.addExpression(
        QStringLiteral("Periodppyyyy"),
        [](const BandContext& c) {
            // A null period or year prints as an empty side. Period 3 with year 2024 gives
            // "3/2024", a null period with year 2024 gives "/2024", and both null give "/".
            const QVariant p = c.value(QStringLiteral("GLPeriod")), y = c.value(QStringLiteral("GLYear"));
            return QVariant((p.isNull() ? QString() : QString::number(p.toInt())) + QLatin1Char('/')
                            + (y.isNull() ? QString() : QString::number(y.toInt())));
        },
        {141, 0.5, 14, 4}, {}, Align::Right, body);
    // Posted and Reconciled are both rendered through yesNo, centred in their columns.
    detail.addExpression(QStringLiteral("Posted"), yesNo(QStringLiteral("Posted")), {157, 0.5, 12, 4}, {}, Align::Center, body);
    detail.addExpression(QStringLiteral("Reconciled"), yesNo(QStringLiteral("Reconciled")), {170, 0.5, 19, 4}, {}, Align::Center, body);
    countRows(detail);
    addReportTotal(36, 5);
}

void previewAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    // The factory captures db, filter and the flags by reference, so they must outlive every use
    // that previewReport makes of it.
    shell::previewReport([&] { return std::make_unique<TrptAPCheques>(db, filter, byChequeNo, outstanding); });
}

} // namespace kt7::payables
