#include "receivables/ARPaymentsReport.h"

#include "platform/report/Format.h"
#include "receivables/ARPaymentsForm.h"
#include "shell/ReportSetup.h"

namespace kt7::receivables {

using namespace report;

TrptARPayments::TrptARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    // The list's rows through its own filter, in its order, with the customer of each.
    auto customers = std::make_shared<QHash<int, std::pair<QString, QString>>>();
    {
        db::Query c(db);
        c.lines() << R"(SELECT "CustomerID", "CustomerNo", "CustomerName" FROM "Customer")";
        for (c.open(); c.next();) customers->insert(c.asInteger("CustomerID"), {c.asString("CustomerNo"), c.asString("CustomerName")});
    }
    table_ = std::make_unique<db::Table>(db, QStringLiteral("ARPmt"));
    table_->setIndex(byChequeNo ? QStringLiteral("ChequeNo") : QStringLiteral("PaymentDateChequeNoDESC"));
    table_->setFilter(filter);
    table_->open();
    rows_ = std::make_unique<CursorRowSource>(*table_);
    setDataSet(rows_.get());
    setTitle(outstanding ? QStringLiteral("AR Payments (Outstanding)") : QStringLiteral("AR Payments"));
    setMargins(QMarginsF(5.08, 8.89, 5.84, 15.24));
    Band& detail = shell::addListFrame(*this, title(),
                                       {{QStringLiteral("lblCustomer"), QStringLiteral("Customer"), 0, 20},
                                        {QStringLiteral("lblName"), QStringLiteral("Name"), 21, 55},
                                        {QStringLiteral("lblChequeNo"), QStringLiteral("Cheque no."), 77, 18},
                                        {QStringLiteral("lblDate"), QStringLiteral("Date"), 96, 16},
                                        {QStringLiteral("lblAmount"), QStringLiteral("Amount"), 113, 25, Align::Right},
                                        {QStringLiteral("lblPeriod"), QStringLiteral("Period"), 140, 14, Align::Right},
                                        {QStringLiteral("lblPosted"), QStringLiteral("Posted"), 157, 12, Align::Center},
                                        {QStringLiteral("lblReconciled"), QStringLiteral("Reconciled"), 172, 18, Align::Center}});
    Font body;
    body.size = 8;
    auto customer = [customers](bool name) {
        return [customers, name](const BandContext& c) {
            const auto it = customers->constFind(c.value(QStringLiteral("CustomerID")).toInt());
            if (it == customers->constEnd()) return QVariant(QString());
            return QVariant(name ? it->second : it->first);
        };
    };
    detail.addExpression(QStringLiteral("CustomerNo"), customer(false), {0, 0.5, 20, 4}, {}, Align::Left, body);
    detail.addExpression(QStringLiteral("CustomerName"), customer(true), {21, 0.5, 55, 4}, {}, Align::Left, body);
    detail.addField(QStringLiteral("ChequeNo"), QStringLiteral("ChequeNo"), {77, 0.5, 18, 4}, {}, Align::Left, body);
    detail.addField(QStringLiteral("PaymentDate"), QStringLiteral("PaymentDate"), {96, 0.5, 16, 4}, QStringLiteral("dd mmm yy"), Align::Left,
                    body);
    detail.addField(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), {113, 0.5, 25, 4}, DebitCreditFormat, Align::Right,
                    body);
    detail.addExpression(QStringLiteral("Periodppyyyy"),
                         [](const BandContext& c) {
                             return QVariant(paymentPeriodText(c.value(QStringLiteral("GLPeriod")), c.value(QStringLiteral("GLYear"))));
                         },
                         {140, 0.5, 14, 4}, {}, Align::Right, body);
    auto yesNo = [](const QString& f) {
        return [f](const BandContext& c) { return QVariant(c.value(f).toBool() ? QStringLiteral("Yes") : QStringLiteral("No")); };
    };
    detail.addExpression(QStringLiteral("Posted"), yesNo(QStringLiteral("Posted")), {157, 0.5, 12, 4}, {}, Align::Center, body);
    detail.addExpression(QStringLiteral("Reconciled"), yesNo(QStringLiteral("Reconciled")), {172, 0.5, 18, 4}, {}, Align::Center, body);
    detail.afterPrint = [this](BandContext&) { empty_ = false; };

    addSum(QStringLiteral("ChequeAmount"), QStringLiteral("ChequeAmount"), Reset::Never);
    Font bold;
    bold.size = 8;
    bold.bold = true;
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    summary.addRule(0.5, 113, 138);
    summary.addLabel(QStringLiteral("lblReportTotal"), QStringLiteral("Report Total:"), {80, 1.5, 30, 4.5}, Align::Right, bold);
    summary.addSumField(QStringLiteral("sumChequeAmount"), QStringLiteral("ChequeAmount"), {113, 1.5, 25, 4.5}, DebitCreditFormat,
                        Align::Right, bold);
    summary.beforePrint = [this](BandContext&) { return !empty_; };
}

TrptARPayments::~TrptARPayments() = default;

void previewARPayments(db::Database& db, const db::Filter& filter, bool byChequeNo, bool outstanding)
{
    shell::previewReport([&] { return std::make_unique<TrptARPayments>(db, filter, byChequeNo, outstanding); });
}

} // namespace kt7::receivables
