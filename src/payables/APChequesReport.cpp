#include "payables/APChequesReport.h"

#include "payables/APChequesForm.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::payables {

using namespace report;

TrptAPCheques::TrptAPCheques(db::Database& db, bool outstanding) : query_(std::make_unique<db::Query>(db))
{
    query_->lines() << QStringLiteral(R"(SELECT C.*, V."VendorNo", V."VendorName" FROM "APCheq" C)")
                    << QStringLiteral(R"(LEFT OUTER JOIN "Vendor" V ON V."VendorID" = C."VendorID")")
                    << (outstanding ? QStringLiteral(R"(WHERE C."Reconciled" IS NOT TRUE)") : QString())
                    << QStringLiteral(R"(ORDER BY C."ChequeDate" DESC, C."ChequeNo" DESC, C."ChequeID" DESC)");
    rows_ = std::make_unique<DbQueryRowSource>(db, *query_, QStringList{QStringLiteral("APCheq"), QStringLiteral("Vendor")});
    setDataSet(rows_.get());
    setTitle(outstanding ? QStringLiteral("AP Cheques (Outstanding)") : QStringLiteral("AP Cheques"));
    setMargins(QMarginsF(5.08, 8.89, 5.84, 15.24));
    Band& detail = shell::addListFrame(*this, title(),
                                       {{QStringLiteral("lblDate"), QStringLiteral("Date"), 0, 16},
                                        {QStringLiteral("lblChequeNo"), QStringLiteral("Cheque no."), 17, 18, Align::Right},
                                        {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 36, 25, Align::Right},
                                        {QStringLiteral("lblVendorNo"), QStringLiteral("Vendor no."), 64, 20},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 85, 55},
                                        {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 141, 14, Align::Right},
                                        {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 157, 12, Align::Center},
                                        {QStringLiteral("lblReconciled"), QStringLiteral("Reconciled"), 170, 18, Align::Center}});
    Font body;
    body.size = 8;
    detail.addField(QStringLiteral("ChequeDate"), QStringLiteral("ChequeDate"), {0, 0.5, 16, 4}, QStringLiteral("dd mmm yy"), Align::Left, body);
    detail.addField(QStringLiteral("ChequeNo"), QStringLiteral("ChequeNo"), {17, 0.5, 18, 4}, {}, Align::Right, body);
    detail.addField(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), {36, 0.5, 25, 4}, DebitCreditFormat, Align::Right, body);
    detail.addField(QStringLiteral("VendorNo"), QStringLiteral("VendorNo"), {64, 0.5, 20, 4}, {}, Align::Left, body);
    detail.addField(QStringLiteral("VendorName"), QStringLiteral("VendorName"), {85, 0.5, 55, 4}, {}, Align::Left, body);
    // The period column always shows "/" between period and year.
    detail.addExpression(QStringLiteral("Periodppyyyy"),
                         [](const BandContext& c) {
                             const QVariant p = c.value(QStringLiteral("GLPeriod")), y = c.value(QStringLiteral("GLYear"));
                             return QVariant((p.isNull() ? QString() : QStringLiteral("%1").arg(p.toInt(), 2, 10, QLatin1Char('0'))) +
                                             QLatin1Char('/') + (y.isNull() ? QString() : QString::number(y.toInt())));
                         },
                         {141, 0.5, 14, 4}, {}, Align::Right, body);
    auto yesNo = [](const QString& f) {
        return [f](const BandContext& c) { return QVariant(c.value(f).toBool() ? QStringLiteral("Yes") : QStringLiteral("No")); };
    };
    detail.addExpression(QStringLiteral("Posted"), yesNo(QStringLiteral("Posted")), {157, 0.5, 12, 4}, {}, Align::Center, body);
    detail.addExpression(QStringLiteral("Reconciled"), yesNo(QStringLiteral("Reconciled")), {170, 0.5, 18, 4}, {}, Align::Center, body);
    detail.afterPrint = [this](BandContext&) { empty_ = false; };

    addSum(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), Reset::Never);
    Font bold;
    bold.size = 8;
    bold.bold = true;
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    summary.addRule(0.5, 36, 61);
    summary.addLabel(QStringLiteral("lblReportTotal"), QStringLiteral("Report Total:"), {5, 1.5, 30, 4.5}, Align::Right, bold);
    summary.addSumField(QStringLiteral("sumChequeAmount"), QStringLiteral("ChequeAmount"), {36, 1.5, 25, 4.5}, DebitCreditFormat,
                        Align::Right, bold);
    summary.beforePrint = [this](BandContext&) { return !empty_; };
}

TrptAPCheques::~TrptAPCheques() = default;

void previewAPCheques(db::Database& db, bool outstanding)
{
    shell::previewReport([&] { return std::make_unique<TrptAPCheques>(db, outstanding); });
}

} // namespace kt7::payables
