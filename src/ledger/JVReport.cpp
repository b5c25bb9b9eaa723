#include "ledger/JVReport.h"

#include "ledger/JournalVoucher.h"
#include "platform/report/Format.h"
#include "platform/system/Error.h"
#include "shell/KT7Form.h"
#include "shell/MainServices.h"
#include "shell/ReportSetup.h"

#include <QApplication>

namespace kt7::ledger {

using namespace report;

namespace {

// The line's debit or credit column, by the voucher model's rule.
QVariant debitColumn(const RowView& row)
{
    const std::optional<Money> a = ledger::debitOf(toMoney(row.value(QStringLiteral("GLAmount"))));
    return a ? QVariant::fromValue(*a) : QVariant();
}

QVariant creditColumn(const RowView& row)
{
    const std::optional<Money> a = ledger::creditOf(toMoney(row.value(QStringLiteral("GLAmount"))));
    return a ? QVariant::fromValue(*a) : QVariant();
}

QString nameWithSubs(const RowView& row)
{
    QString s = row.value(QStringLiteral("AccountName")).toString();
    for (int d = 1; d <= 3; ++d) {
        const QString name = row.value(QStringLiteral("SubAccount%1Name").arg(d)).toString();
        if (!name.isEmpty()) s += QStringLiteral(" - ") + name;
    }
    return s;
}

} // namespace

QString accountWithSubs(const QString& account, const QString& sub1, const QString& sub2, const QString& sub3)
{
    QString s = account;
    if (!sub1.isEmpty()) s += QLatin1Char('-') + sub1;
    else if (!sub2.isEmpty() || !sub3.isEmpty()) s += QStringLiteral("- ");
    if (!sub2.isEmpty()) s += QLatin1Char('-') + sub2;
    else if (!sub3.isEmpty()) s += QStringLiteral("- ");
    if (!sub3.isEmpty()) s += QLatin1Char('-') + sub3;
    return s;
}

TrptJV::TrptJV(db::Database& db, int selectedJVID) : query_(std::make_unique<db::Query>(db))
{
    query_->lines()
        << R"(SELECT "JV"."JVID", "JV"."GLYear", "JV"."Source", "JV"."TransType", "JV"."GLPeriod", "JV"."JVNumber", "JV"."TransDate", "JV"."TransDescription", "JV"."Posted", "JV"."AutoReverse",)"
        << R"("JVDet"."Seq", "JVDet"."GLAmount",)"
        << R"(A."GLAccount", A."AccountName",)"
        << R"(S1."SubAccount" AS "SubAccount1", S1."SubAccountName" AS "SubAccount1Name",)"
        << R"(S2."SubAccount" AS "SubAccount2", S2."SubAccountName" AS "SubAccount2Name",)"
        << R"(S3."SubAccount" AS "SubAccount3", S3."SubAccountName" AS "SubAccount3Name")"
        << R"(FROM "JV")"
        << R"(INNER JOIN "JVDet" ON "JVDet"."JVID" = "JV"."JVID")"
        << R"(LEFT OUTER JOIN "GLAccnt" A ON A."GLAccountID" = "JVDet"."GLAccountID")"
        << R"(LEFT OUTER JOIN "GLAcSub1" S1 ON S1."SubAccountID" = "JVDet"."SubAccount1ID")"
        << R"(LEFT OUTER JOIN "GLAcSub2" S2 ON S2."SubAccountID" = "JVDet"."SubAccount2ID")"
        << R"(LEFT OUTER JOIN "GLAcSub3" S3 ON S3."SubAccountID" = "JVDet"."SubAccount3ID")"
        << R"(WHERE "JV"."JVID" = :SelectedJVID)"
        << R"(ORDER BY "JVDet"."Seq")";
    query_->bind(QStringLiteral("SelectedJVID"), selectedJVID);
    rows_ = std::make_unique<DbQueryRowSource>(
        db, *query_, QStringList{QStringLiteral("JV"), QStringLiteral("JVDet"), QStringLiteral("GLAccnt")}, QStringList{}, QStringList{},
        QStringList{QStringLiteral("SubAccount1"), QStringLiteral("SubAccount1Name"), QStringLiteral("SubAccount2"),
                    QStringLiteral("SubAccount2Name"), QStringLiteral("SubAccount3"), QStringLiteral("SubAccount3Name")});

    setTitle(QStringLiteral("JV"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    printIfEmpty = true;
    setDataSet(rows_.get());
    setGroup(QStringLiteral("JVID"));
    addSum(QStringLiteral("Debit"), debitColumn, Reset::Group);
    addSum(QStringLiteral("Credit"), creditColumn, Reset::Group);

    const Font bold{QStringLiteral("Arial"), 10, true};
    Band& title = band(BandType::Title);
    title.height = 32;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 190, 8}, Align::Left, Font{QStringLiteral("Arial"), 14, true});
    auto labelled = [&](const QString& name, const QString& caption, double y, Expression expr, const QString& format = {}) {
        title.addLabel(QStringLiteral("lbl") + name, caption, {0, y, 25, 4.5}, Align::Left, bold);
        title.addExpression(name, std::move(expr), {26, y, 120, 4.5}, format);
    };
    labelled(QStringLiteral("SourceType"), QStringLiteral("Source:"), 10, [](const BandContext& c) -> QVariant {
        return QString(c.value(QStringLiteral("Source")).toString() + QLatin1Char(' ') + c.value(QStringLiteral("TransType")).toString());
    });
    labelled(QStringLiteral("Periodppyyyy"), QStringLiteral("Period:"), 15, [](const BandContext& c) -> QVariant {
        if (!c.value(QStringLiteral("GLPeriod")).isValid()) return QString();
        return QStringLiteral("%1/%2").arg(c.value(QStringLiteral("GLPeriod")).toInt()).arg(c.value(QStringLiteral("GLYear")).toInt());
    });
    labelled(QStringLiteral("TransDate"), QStringLiteral("Date:"), 20,
             [](const BandContext& c) { return c.value(QStringLiteral("TransDate")); }, QStringLiteral("dd mmm yy"));
    labelled(QStringLiteral("TransDescription"), QStringLiteral("Description:"), 25,
             [](const BandContext& c) { return c.value(QStringLiteral("TransDescription")); });
    title.addLabel(QStringLiteral("lblAutoReverse"), QStringLiteral("Auto-Reverse"), {150, 10, 40, 4.5}, Align::Right, bold);
    title.beforePrint = [](BandContext& c) {
        c.band.element(QStringLiteral("lblAutoReverse")).visible = c.value(QStringLiteral("AutoReverse")).toBool();
        return true;
    };

    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    header.addLabel(QStringLiteral("lblDebit"), QStringLiteral("Debit"), {0, 1, 28, 4.5}, Align::Right, bold);
    header.addLabel(QStringLiteral("lblCredit"), QStringLiteral("Credit"), {30, 1, 28, 4.5}, Align::Right, bold);
    header.addLabel(QStringLiteral("lblAccountNo"), QStringLiteral("Account no."), {62, 1, 40, 4.5}, Align::Left, bold);
    header.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {104, 1, 86, 4.5}, Align::Left, bold);
    header.addRule(6.5, 0, 190);

    Band& detail = band(BandType::Detail);
    detail.height = 5;
    detail.addExpression(QStringLiteral("Debit"), [](const BandContext& c) { return debitColumn(c.row); }, {0, 0.5, 28, 4},
                         DebitCreditFormat, Align::Right);
    detail.addExpression(QStringLiteral("Credit"), [](const BandContext& c) { return creditColumn(c.row); }, {30, 0.5, 28, 4},
                         DebitCreditFormat, Align::Right);
    detail.addExpression(QStringLiteral("GLAccountwSubs"),
                         [](const BandContext& c) -> QVariant {
                             return accountWithSubs(c.value(QStringLiteral("GLAccount")).toString(),
                                                    c.value(QStringLiteral("SubAccount1")).toString(),
                                                    c.value(QStringLiteral("SubAccount2")).toString(),
                                                    c.value(QStringLiteral("SubAccount3")).toString());
                         },
                         {62, 0.5, 40, 4});
    detail.addExpression(QStringLiteral("AccountNamewSubs"), [](const BandContext& c) -> QVariant { return nameWithSubs(c.row); },
                         {104, 0.5, 86, 4});

    Band& totals = band(BandType::GroupFooter);
    totals.height = 7;
    totals.addRule(0.5, 0, 58);
    totals.addSumField(QStringLiteral("TotalDebit"), QStringLiteral("Debit"), {0, 1.5, 28, 4}, DebitCreditFormat, Align::Right, bold);
    totals.addSumField(QStringLiteral("TotalCredit"), QStringLiteral("Credit"), {30, 1.5, 28, 4}, DebitCreditFormat, Align::Right, bold);
    totals.addLabel(QStringLiteral("lblTotals"), QStringLiteral("Totals:"), {62, 1.5, 30, 4}, Align::Left, bold);

    shell::addPrintedFooter(*this);
}

TrptJV::~TrptJV() = default;

void previewJV(db::Database& db, int jvId, int jvNumber)
{
    shell::previewReport([&]() -> std::unique_ptr<report::Report> {
        auto report = std::make_unique<TrptJV>(db, jvId);
        report->setTitle(QStringLiteral("JV:  %1").arg(jvNumber));
        return report;
    });
}

} // namespace kt7::ledger
