/*
 * Builds the trial balance for one period of one year. trialBalanceLines runs one grouped SQL
 * query over the actual and budget balance rows, attaches account and sub-account numbers and
 * names from tables read whole into hashes, and sorts the result in memory. TrptTrialBalance keeps
 * those lines, copies them into a ListRowSource whose column names the detail fields refer to, and
 * lays out the column header, detail and summary bands. The report totals are summed in C++ from
 * the lines and printed as fixed label text.
 */
#include "ledger/TrialBalanceReport.h"

#include "ledger/GLAccountRules.h"
#include "ledger/JVReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::ledger {

using namespace report;

namespace {

// The change of period p and the balance at its end, over one balance row.
QString changeTerm(int p) { return p >= 1 && p <= 12 ? QStringLiteral(R"(COALESCE("Amount%1", 0))").arg(p) : QStringLiteral("0"); }

// The balance at the end of period p is the opening balance plus every change up to p; for p = 3
// that is OpeningBal + Amount1 + Amount2 + Amount3. A period outside 1 to 12 yields the literal 0,
// so the column still exists but sums to zero.
QString balanceTerm(int p)
{
    if (p < 1 || p > 12) return QStringLiteral("0");
    QString s = QStringLiteral(R"(COALESCE("OpeningBal", 0))");
    for (int i = 1; i <= p; ++i) s += QStringLiteral(R"( + COALESCE("Amount%1", 0))").arg(i);
    return s;
}

// A null or invalid value becomes nullopt, so a missing sub-account stays distinct from an ID of
// 0.
std::optional<int> optionalId(const QVariant& v) { return v.isNull() || !v.isValid() ? std::nullopt : std::optional<int>(v.toInt()); }

} // namespace

// The period is zero-padded to two digits and the year is printed as it stands, so (7, 2008) gives
// "Period: 07/2008".
QString periodCaption(int period, int year) { return QStringLiteral("Period: %1/%2").arg(period, 2, 10, QLatin1Char('0')).arg(year); }

QList<TrialBalanceLine> trialBalanceLines(db::Database& db, int year, int period)
{
    // The figures summed per account reference (on the IDs) in one pass over
    // the balance rows of the year; the names come from the chart and the
    // sub-account tables, read once.
    const QString chg = changeTerm(period), bal = balanceTerm(period);
    db::Query q(db);
    // Actual rows fill AC and AB with zeros in the budget columns and budget rows do the reverse,
    // so a reference that has only one kind still gets a line, with zeros on the other side. The
    // sums are cast to BIGINT because they are read back with toLongLong as Money units.
    q.lines()
        << R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID",)"
        << R"(CAST(SUM("AC") AS BIGINT), CAST(SUM("AB") AS BIGINT), CAST(SUM("BC") AS BIGINT), CAST(SUM("BB") AS BIGINT))"
        << R"(FROM ()"
        << QStringLiteral(
               R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", %1 AS "AC", %2 AS "AB", 0 AS "BC", 0 AS "BB")")
               .arg(chg, bal)
        << R"(FROM "GLActual" WHERE "GLYear" = :SelectedGLYear1)"
        << R"(UNION ALL)"
        << QStringLiteral(R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", 0, 0, %1, %2)").arg(chg, bal)
        << R"(FROM "GLBudget" WHERE "GLYear" = :SelectedGLYear2)"
        << R"() u GROUP BY "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID")";
    // Each of the two placeholders is bound separately, one for each half of the union.
    q.bind(QStringLiteral("SelectedGLYear1"), year);
    q.bind(QStringLiteral("SelectedGLYear2"), year);

    struct Account {
        QString number, name;
        QVariant type;
    };
    // Each chart row is keyed by GLAccountID, so every result row costs one hash lookup instead of
    // a join.
    QHash<int, Account> chart;
    {
        db::Query a(db);
        a.lines() << R"(SELECT "GLAccountID", "GLAccount", "AccountName", "AccountType" FROM "GLAccnt")";
        for (a.open(); a.next();) chart.insert(a.value(0).toInt(), {a.value(1).toString(), a.value(2).toString(), a.value(3)});
    }
    // Index d holds the rows of table GLAcSub(d+1), matching sub-account ID d+1 of each line.
    QHash<int, std::pair<QString, QString>> subs[3]; // code, name
    for (int d = 0; d < 3; ++d) {
        db::Query s(db);
        s.lines() << QStringLiteral(R"(SELECT "SubAccountID", "SubAccount", "SubAccountName" FROM "GLAcSub%1")").arg(d + 1);
        for (s.open(); s.next();) subs[d].insert(s.value(0).toInt(), {s.value(1).toString(), s.value(2).toString()});
    }

    struct Row {
        TrialBalanceLine line;
        std::optional<QString> number, codes[3]; // null: the account or sub-account is missing or none
    };
    QList<Row> rows;
    auto money = [&](int c) { return Money::fromUnits(q.value(c).toLongLong()); };
    for (q.open(); q.next();) {
        Row r;
        TrialBalanceLine& l = r.line;
        l.glAccountId = q.value(0).toInt();
        l.subAccount1Id = optionalId(q.value(1));
        l.subAccount2Id = optionalId(q.value(2));
        l.subAccount3Id = optionalId(q.value(3));
        l.actualChange = money(4);
        l.actualBalance = money(5);
        l.budgetChange = money(6);
        l.budgetBalance = money(7);
        const auto account = chart.constFind(l.glAccountId);
        // An account ID absent from the chart leaves the number as nullopt and the name and type
        // empty; the line is still kept.
        if (account != chart.cend()) r.number = account->number;
        QString names[3];
        const std::optional<int> ids[3] = {l.subAccount1Id, l.subAccount2Id, l.subAccount3Id};
        // A null sub-account ID, or one not in its table, leaves that code as nullopt and its name
        // empty.
        for (int d = 0; d < 3; ++d) {
            if (!ids[d]) continue;
            const auto sub = subs[d].constFind(*ids[d]);
            if (sub == subs[d].cend()) continue;
            r.codes[d] = sub->first;
            names[d] = sub->second;
        }
        // Missing parts are passed to accountWithSubs as empty strings.
        l.glAccountWithSubs = accountWithSubs(r.number.value_or(QString()), r.codes[0].value_or(QString()), r.codes[1].value_or(QString()),
                                              r.codes[2].value_or(QString()));
        QString name = account != chart.cend() ? account->name : QString();
        // Empty sub-account names are skipped, so "Cash" with "Branch A", nothing and "Region C"
        // becomes "Cash - Branch A - Region C".
        for (const QString& sub : names)
            if (!sub.isEmpty()) name += QStringLiteral(" - ") + sub;
        l.accountNameWithSubs = name;
        l.accountTypeName = account != chart.cend() ? accountTypeName(account->type) : QString();
        rows.append(std::move(r));
    }

    // By account number, then the sub-account codes (text in code order, a
    // missing one first), then the IDs.
    auto text = [](const std::optional<QString>& a, const std::optional<QString>& b) {
        // A missing value sorts before a present one; two present values compare case-sensitively,
        // so "a" and "A" are ordered apart.
        if (a.has_value() != b.has_value()) return a.has_value() ? 1 : -1;
        return a ? QString::compare(*a, *b, Qt::CaseSensitive) : 0;
    };
    auto id = [](const std::optional<int>& a, const std::optional<int>& b) {
        if (a.has_value() != b.has_value()) return a.has_value() ? 1 : -1;
        return a ? (*a < *b ? -1 : (*a > *b ? 1 : 0)) : 0;
    };
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (int c = text(a.number, b.number)) return c < 0;
        for (int d = 0; d < 3; ++d)
            if (int c = text(a.codes[d], b.codes[d])) return c < 0;
        // When the number and all three codes tie, as with two references whose account is
        // missing, the IDs decide, so the order never depends on the query's row order.
        if (a.line.glAccountId != b.line.glAccountId) return a.line.glAccountId < b.line.glAccountId;
        if (int c = id(a.line.subAccount1Id, b.line.subAccount1Id)) return c < 0;
        if (int c = id(a.line.subAccount2Id, b.line.subAccount2Id)) return c < 0;
        return id(a.line.subAccount3Id, b.line.subAccount3Id) < 0;
    });
    QList<TrialBalanceLine> out;
    out.reserve(rows.size());
    // Only the lines are kept; the number and codes were there only for sorting.
    for (Row& r : rows) out.append(std::move(r.line));
    return out;
}

TrptTrialBalance::TrptTrialBalance(db::Database& db, int reportPeriod, int reportYear)
    : lines_(trialBalanceLines(db, reportYear, reportPeriod)),
      rows_(std::make_unique<ListRowSource>(QStringList{QStringLiteral("GLAccountwSubs"), QStringLiteral("AccountNamewSubs"),
                                                        QStringLiteral("AccountTypeName"), QStringLiteral("ActualChange"),
                                                        QStringLiteral("ActualBalance"), QStringLiteral("BudgetChange"),
                                                        QStringLiteral("BudgetBalance")}))
{
    // The values are appended in the same order as the column names given to the ListRowSource;
    // the fields refer to columns by those names.
    for (const TrialBalanceLine& l : lines_)
        rows_->append({l.glAccountWithSubs, l.accountNameWithSubs, l.accountTypeName, QVariant::fromValue(l.actualChange),
                       QVariant::fromValue(l.actualBalance), QVariant::fromValue(l.budgetChange), QVariant::fromValue(l.budgetBalance)});

    shell::setUpPage(*this, QStringLiteral("Trial Balance"));
    printIfEmpty = true;
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 8};
    shell::addTitleBesidePeriod(*this, periodCaption(reportPeriod, reportYear));

    // Columns: account, name, type, then the four amounts.
    const double amountX[4] = {96, 119.5, 143, 166.5};
    const double amountW = 23.5;
    Band& header = band(BandType::ColumnHeader);
    header.height = 11;
    header.addRule(0.5, 0, 190);
    // The Actual and Budget headings each span two amount columns, starting at amountX[0] and
    // amountX[2] with a width of 47.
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
    // One line per account reference: the figures come summed per reference
    // (on its IDs), so each row prints as it stands.
    Band& footer = band(BandType::Detail);
    // The detail band is named Footer; each row of the source prints here once.
    footer.name = QStringLiteral("Footer");
    footer.height = 4.5;
    footer.addField(QStringLiteral("GLAccountwSubs"), QStringLiteral("GLAccountwSubs"), {0, 0.3, 27, 4}, {}, Align::Left, body);
    footer.addField(QStringLiteral("AccountNamewSubs"), QStringLiteral("AccountNamewSubs"), {28, 0.3, 50, 4}, {}, Align::Left, body);
    footer.addField(QStringLiteral("AccountTypeName"), QStringLiteral("AccountTypeName"), {79, 0.3, 16, 4}, {}, Align::Left, body);
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {28, 1.5, 50, 4}, Align::Left, bold);
    // The report totals: the plain sums of the lines, debits and credits netted.
    Money totals[4];
    // The totals are computed here from the lines, so they are fixed when the report is built;
    // they are formatted once into label text rather than summed by the report at print time.
    for (const TrialBalanceLine& l : lines_) {
        totals[0] += l.actualChange;
        totals[1] += l.actualBalance;
        totals[2] += l.budgetChange;
        totals[3] += l.budgetBalance;
    }
    for (int i = 0; i < 4; ++i) {
        footer.addField(QLatin1String(groupLabels[i]), QLatin1String(fields[i]), {amountX[i], 0.3, amountW, 4}, BalanceFormat, Align::Right,
                        body);
        // The rule above each total runs from 3 units inside the column's left edge to its right
        // edge.
        summary.addRule(0.8, amountX[i] + 3, amountX[i] + amountW);
        summary.addLabel(QLatin1String(reportLabels[i]), formatFloat(BalanceFormat, totals[i]), {amountX[i], 1.5, amountW, 4}, Align::Right,
                         bold);
    }
    shell::addPrintedFooter(*this);
}

TrptTrialBalance::~TrptTrialBalance() = default;

} // namespace kt7::ledger
