#include "ledger/TrialBalanceReport.h"

#include "ledger/GLAccountRules.h"
#include "ledger/JVReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::ledger {

using namespace report;

namespace {

QString nullsFirst(const db::Database& db)
{
    return db.engine() == db::Engine::PostgreSQL ? QStringLiteral(" NULLS FIRST") : QString();
}

// The change of period p and the balance at its end, over one balance row.
QString changeTerm(int p)
{
    return p >= 1 && p <= 12 ? QStringLiteral(R"(COALESCE("Amount%1", 0))").arg(p) : QStringLiteral("0");
}

QString balanceTerm(int p)
{
    if (p < 1 || p > 12) return QStringLiteral("0");
    QString s = QStringLiteral(R"(COALESCE("OpeningBal", 0))");
    for (int i = 1; i <= p; ++i) s += QStringLiteral(R"( + COALESCE("Amount%1", 0))").arg(i);
    return s;
}

std::optional<int> optionalId(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<int>(v.toInt());
}

QString nameWithSubs(const db::Query& q)
{
    QString s = q.asString(QStringLiteral("AccountName"));
    for (int d = 1; d <= 3; ++d) {
        const QString name = q.asString(QStringLiteral("SubAccount%1Name").arg(d));
        if (!name.isEmpty()) s += QStringLiteral(" - ") + name;
    }
    return s;
}

} // namespace

QString periodCaption(int period, int year)
{
    return QStringLiteral("Period: %1/%2").arg(period, 2, 10, QLatin1Char('0')).arg(year);
}

QList<TrialBalanceLine> trialBalanceLines(db::Database& db, int year, int period)
{
    const QString nf = nullsFirst(db);
    const QString chg = changeTerm(period), bal = balanceTerm(period);
    db::Query q(db);
    q.lines()
        << R"(SELECT t."GLAccountID", t."SubAccount1ID", t."SubAccount2ID", t."SubAccount3ID",)"
        << R"(g."GLAccount", g."AccountName", g."AccountType",)"
        << R"(s1."SubAccount" AS "SubAccount1", s1."SubAccountName" AS "SubAccount1Name",)"
        << R"(s2."SubAccount" AS "SubAccount2", s2."SubAccountName" AS "SubAccount2Name",)"
        << R"(s3."SubAccount" AS "SubAccount3", s3."SubAccountName" AS "SubAccount3Name",)"
        << R"(CAST(SUM(t."AC") AS BIGINT) AS "ActualChange", CAST(SUM(t."AB") AS BIGINT) AS "ActualBalance",)"
        << R"(CAST(SUM(t."BC") AS BIGINT) AS "BudgetChange", CAST(SUM(t."BB") AS BIGINT) AS "BudgetBalance")"
        << R"(FROM ()"
        << QStringLiteral(R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", %1 AS "AC", %2 AS "AB", 0 AS "BC", 0 AS "BB")")
               .arg(chg, bal)
        << R"(FROM "GLActual" WHERE "GLYear" = :SelectedGLYear1)"
        << R"(UNION ALL)"
        << QStringLiteral(R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", 0, 0, %1, %2)").arg(chg, bal)
        << R"(FROM "GLBudget" WHERE "GLYear" = :SelectedGLYear2)"
        << R"() t)"
        << R"(LEFT OUTER JOIN "GLAccnt" g ON g."GLAccountID" = t."GLAccountID")"
        << R"(LEFT OUTER JOIN "GLAcSub1" s1 ON s1."SubAccountID" = t."SubAccount1ID")"
        << R"(LEFT OUTER JOIN "GLAcSub2" s2 ON s2."SubAccountID" = t."SubAccount2ID")"
        << R"(LEFT OUTER JOIN "GLAcSub3" s3 ON s3."SubAccountID" = t."SubAccount3ID")"
        << R"(GROUP BY t."GLAccountID", t."SubAccount1ID", t."SubAccount2ID", t."SubAccount3ID",)"
        << R"(g."GLAccount", g."AccountName", g."AccountType", s1."SubAccount", s1."SubAccountName",)"
        << R"(s2."SubAccount", s2."SubAccountName", s3."SubAccount", s3."SubAccountName")"
        << QStringLiteral(R"(ORDER BY g."GLAccount"%1, s1."SubAccount"%1, s2."SubAccount"%1, s3."SubAccount"%1,)").arg(nf)
        << QStringLiteral(R"(t."GLAccountID", t."SubAccount1ID"%1, t."SubAccount2ID"%1, t."SubAccount3ID"%1)").arg(nf);
    q.bind(QStringLiteral("SelectedGLYear1"), year);
    q.bind(QStringLiteral("SelectedGLYear2"), year);
    QList<TrialBalanceLine> out;
    for (q.open(); q.next();) {
        TrialBalanceLine l;
        l.glAccountId = q.asInteger(QStringLiteral("GLAccountID"));
        l.subAccount1Id = optionalId(q.value(QStringLiteral("SubAccount1ID")));
        l.subAccount2Id = optionalId(q.value(QStringLiteral("SubAccount2ID")));
        l.subAccount3Id = optionalId(q.value(QStringLiteral("SubAccount3ID")));
        l.glAccountWithSubs = accountWithSubs(q.asString(QStringLiteral("GLAccount")), q.asString(QStringLiteral("SubAccount1")),
                                              q.asString(QStringLiteral("SubAccount2")), q.asString(QStringLiteral("SubAccount3")));
        l.accountNameWithSubs = nameWithSubs(q);
        l.accountTypeName = accountTypeName(q.value(QStringLiteral("AccountType")));
        l.actualChange = q.asMoney(QStringLiteral("ActualChange"));
        l.actualBalance = q.asMoney(QStringLiteral("ActualBalance"));
        l.budgetChange = q.asMoney(QStringLiteral("BudgetChange"));
        l.budgetBalance = q.asMoney(QStringLiteral("BudgetBalance"));
        out.append(l);
    }
    return out;
}

TrptTrialBalance::TrptTrialBalance(db::Database& db, int reportPeriod, int reportYear)
    : lines_(trialBalanceLines(db, reportYear, reportPeriod)),
      rows_(std::make_unique<ListRowSource>(QStringList{
          QStringLiteral("GLAccountwSubs"), QStringLiteral("AccountNamewSubs"), QStringLiteral("AccountTypeName"),
          QStringLiteral("ActualChange"), QStringLiteral("ActualBalance"), QStringLiteral("BudgetChange"),
          QStringLiteral("BudgetBalance"), QStringLiteral("RefKey")}))
{
    auto id = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    for (const TrialBalanceLine& l : lines_)
        rows_->append({l.glAccountWithSubs, l.accountNameWithSubs, l.accountTypeName, QVariant::fromValue(l.actualChange),
                       QVariant::fromValue(l.actualBalance), QVariant::fromValue(l.budgetChange),
                       QVariant::fromValue(l.budgetBalance),
                       QStringLiteral("%1/%2/%3/%4").arg(l.glAccountId).arg(id(l.subAccount1Id), id(l.subAccount2Id),
                                                          id(l.subAccount3Id))});

    setTitle(QStringLiteral("Trial Balance"));
    shell::usePrinterPaper(*this);
    setOrientation(Orientation::Portrait);
    printIfEmpty = true;
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8};
    Band& title = band(BandType::Title);
    title.height = 10;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 120, 8}, Align::Left, Font{QStringLiteral("Arial"), 16, true});
    title.addLabel(QStringLiteral("lblPeriod"), periodCaption(reportPeriod, reportYear), {120, 2, 70, 5}, Align::Right,
                   Font{QStringLiteral("Arial"), 10, true});

    // Columns: account, name, type, then the four amounts.
    const double amountX[4] = {96, 119.5, 143, 166.5};
    const double amountW = 23.5;
    Band& header = band(BandType::ColumnHeader);
    header.height = 11;
    header.addRule(0.5, 0, 190);
    header.addLabel(QStringLiteral("lblActual"), QStringLiteral("----------- Actual -----------"), {amountX[0], 1, 2 * amountW, 4},
                    Align::Center, bold);
    header.addLabel(QStringLiteral("lblBudget"), QStringLiteral("---------- Budget -----------"), {amountX[2], 1, 2 * amountW, 4},
                    Align::Center, bold);
    header.addLabel(QStringLiteral("lblAccountNo"), QStringLiteral("Account no."), {0, 5.5, 27, 4}, Align::Left, bold);
    header.addLabel(QStringLiteral("lblName"), QStringLiteral("Name"), {28, 5.5, 50, 4}, Align::Left, bold);
    header.addLabel(QStringLiteral("lblType"), QStringLiteral("Type"), {79, 5.5, 16, 4}, Align::Left, bold);
    const char* captions[4] = {"Change", "Balance", "Change", "Balance"};
    const char* names[4] = {"lblActualChange", "lblActualBalance", "lblBudgetChange", "lblBudgetBalance"};
    for (int i = 0; i < 4; ++i)
        header.addLabel(QLatin1String(names[i]), QLatin1String(captions[i]), {amountX[i], 5.5, amountW, 4}, Align::Right, bold);
    header.addRule(10.5, 0, 190);

    const char* fields[4] = {"ActualChange", "ActualBalance", "BudgetChange", "BudgetBalance"};
    const char* groupLabels[4] = {"lblTotGActualChange", "lblTotGActualBalance", "lblTotGBudgetChange", "lblTotGBudgetBalance"};
    const char* reportLabels[4] = {"lblTotRActualChange", "lblTotRActualBalance", "lblTotRBudgetChange", "lblTotRBudgetBalance"};
    // One line per account reference, grouped on its IDs (two references
    // may read alike once an account is gone from the chart).
    setGroup(QStringLiteral("RefKey"));
    Band& footer = band(BandType::GroupFooter);
    footer.name = QStringLiteral("Footer");
    footer.height = 4.5;
    footer.addField(QStringLiteral("GLAccountwSubs"), QStringLiteral("GLAccountwSubs"), {0, 0.3, 27, 4}, {}, Align::Left, body);
    footer.addField(QStringLiteral("AccountNamewSubs"), QStringLiteral("AccountNamewSubs"), {28, 0.3, 50, 4}, {}, Align::Left, body);
    footer.addField(QStringLiteral("AccountTypeName"), QStringLiteral("AccountTypeName"), {79, 0.3, 16, 4}, {}, Align::Left, body);
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {28, 1.5, 50, 4}, Align::Left, bold);
    for (int i = 0; i < 4; ++i) {
        const QString f = QLatin1String(fields[i]);
        addSum(QStringLiteral("G") + f, f, Reset::Group);
        addSum(QStringLiteral("R") + f, f, Reset::Never);
        footer.addSumField(QLatin1String(groupLabels[i]), QStringLiteral("G") + f, {amountX[i], 0.3, amountW, 4}, BalanceFormat,
                           Align::Right, body);
        summary.addRule(0.8, amountX[i] + 3, amountX[i] + amountW);
        summary.addSumField(QLatin1String(reportLabels[i]), QStringLiteral("R") + f, {amountX[i], 1.5, amountW, 4}, BalanceFormat,
                            Align::Right, bold);
    }
    shell::addPrintedFooter(*this);
}

TrptTrialBalance::~TrptTrialBalance() = default;

} // namespace kt7::ledger
