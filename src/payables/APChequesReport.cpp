#include "payables/APChequesReport.h"

#include "payables/APChequesForm.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

#include <QHash>

namespace kt7::payables {

using namespace report;

TrptAPCheques::TrptAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    // The list's rows through its own filter, in its order, with the vendor of each.
    auto vendors = std::make_shared<QHash<int, std::pair<QString, QString>>>();
    {
        db::Query v(db);
        v.lines() << R"(SELECT "VendorID", "VendorNo", "VendorName" FROM "Vendor")";
        for (v.open(); v.next();) vendors->insert(v.asInteger("VendorID"), {v.asString("VendorNo"), v.asString("VendorName")});
    }
    table_ = std::make_unique<db::Table>(db, QStringLiteral("APCheq"));
    table_->setIndex(byChequeNo ? QStringLiteral("ChequeNo") : QStringLiteral("ChequeDateChequeNoDESC"));
    table_->setFilter(filter);
    table_->open();
    rows_ = std::make_unique<CursorRowSource>(*table_);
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
    auto vendor = [vendors](bool name) {
        return [vendors, name](const BandContext& c) {
            const auto it = vendors->constFind(c.value(QStringLiteral("VendorID")).toInt());
            if (c.value(QStringLiteral("VendorID")).isNull() || it == vendors->constEnd()) return QVariant(QString());
            return QVariant(name ? it->second : it->first);
        };
    };
    detail.addExpression(QStringLiteral("VendorNo"), vendor(false), {64, 0.5, 20, 4}, {}, Align::Left, body);
    detail.addExpression(QStringLiteral("VendorName"), vendor(true), {85, 0.5, 55, 4}, {}, Align::Left, body);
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

void previewAPCheques(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    shell::previewReport([&] { return std::make_unique<TrptAPCheques>(db, filter, byChequeNo, outstanding); });
}

} // namespace kt7::payables
