/*
 * Builds a printed financial statement from a saved layout. Per-account balance blocks are summed
 * in SQL from GLActual, and from GLBudget for budget formats, then added up per layout line and
 * reduced to the period amounts and variances the chosen column format prints.
 * financialStatementLines does the computing and can be used without printing. TrptFinancialStmt
 * calls it, flattens each line into a row of heading, type and up to six column values, and lays
 * out title, column-header and detail bands over those rows. The format string picks both the
 * printed FStmtAmounts fields (through member pointers from fstmtColumns) and the variances
 * computed, so both places must use the same format strings.
 */
#include "ledger/FinancialStmtReport.h"

#include "ledger/TrialBalanceReport.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

#include <array>
#include <unordered_map>

namespace kt7::ledger {

using namespace report;

// Only these two formats print budget columns, so only they make accountBlocks read GLBudget.
bool isBudgetFormat(const QString& f)
{
    return f == QLatin1String("Net Change: Compare budget") || f == QLatin1String("Balance: Compare budget");
}

QList<FStmtColumn> fstmtColumns(const QString& f)
{
    using A = FStmtAmounts;
    // Pairs a caption with a pointer to the FStmtAmounts member the column prints;
    // FStmtPrintedLine::column reads through that pointer.
    auto c = [](const char* caption, Money A::*field) { return FStmtColumn{QLatin1String(caption), field}; };
    // Format strings must match exactly. Anything else, including an empty string, yields no
    // columns, and the report then prints line headings with every amount column hidden.
    if (f == QLatin1String("Net Change: Simple")) return {c("This Period", &A::actChgThisMon), c("Year to Date", &A::actChgYTD)};
    if (f == QLatin1String("Net Change: Compare month"))
        return {c("This Period", &A::actChgThisMon), c("Last Period", &A::actChgLastMon), c("Variance", &A::variance1),
                c("Year to Date", &A::actChgYTD)};
    // The two compare-year and compare-budget net formats hold six columns, the most the report
    // lays out.
    if (f == QLatin1String("Net Change: Compare year"))
        return {c("This Year", &A::actChgThisMon), c("Last Year", &A::actChgThisMonLastYr), c("Variance", &A::variance1),
                c("This YTD", &A::actChgYTD),      c("Last YTD", &A::actChgYTDLastYr),      c("Variance", &A::variance2)};
    if (f == QLatin1String("Net Change: Compare budget"))
        return {c("Actual", &A::actChgThisMon), c("Budget", &A::budChgThisMon), c("Variance", &A::variance1),
                c("Actual YTD", &A::actChgYTD), c("Budget YTD", &A::budChgYTD), c("Variance", &A::variance2)};
    if (f == QLatin1String("Balance: Simple")) return {c("Balance", &A::actBalThisMon)};
    if (f == QLatin1String("Balance: Compare year"))
        return {c("This Year", &A::actBalThisMon), c("Last Year", &A::actBalThisMonLastYr), c("Variance", &A::variance1)};
    if (f == QLatin1String("Balance: Compare budget"))
        return {c("Actual", &A::actBalThisMon), c("Budget", &A::budBalThisMon), c("Variance", &A::variance1)};
    return {};
}

namespace {

using Block = std::array<Money, 13>; // opening balance, then periods 1 to 12

// Three 13-slot blocks per account: this year's actuals, last year's actuals and this year's
// budget. They are summed slot by slot when a line combines accounts.
struct Blocks {
    Block thisYear{}, lastYear{}, budget{};
    void add(const Blocks& o)
    {
        for (int i = 0; i < 13; ++i) {
            thisYear[i] += o.thisYear[i];
            lastYear[i] += o.lastYear[i];
            budget[i] += o.budget[i];
        }
    }
};

// Per account: the balance rows of the two years (and the budget rows of the
// year), summed over the sub-account rows that pass the filter.
std::unordered_map<int, Blocks> accountBlocks(db::Database& db, const FStmtReportOptions& o, bool budget)
{
    // Accounts with no GLActual or GLBudget row get no entry; addLine treats a missing entry as
    // adding nothing.
    std::unordered_map<int, Blocks> out;
    auto read = [&](const QString& table, bool isBudget) {
        db::Query q(db);
        // A0 sums the opening balances and A1 to A12 the twelve period amounts; COALESCE makes a
        // null amount count as zero instead of nulling the sum.
        QString sums = QStringLiteral(R"(CAST(SUM(COALESCE("OpeningBal", 0)) AS BIGINT) AS "A0")");
        for (int i = 1; i <= 12; ++i) sums += QStringLiteral(R"(, CAST(SUM(COALESCE("Amount%1", 0)) AS BIGINT) AS "A%1")").arg(i);
        // Actuals read both the report year and the year before; the budget reads only the report
        // year.
        q.lines() << QStringLiteral(R"(SELECT "GLAccountID", "GLYear", %1 FROM "%2")").arg(sums, table)
                  << (isBudget ? R"(WHERE "GLYear" = :Year)" : R"(WHERE "GLYear" IN (:LastYear, :Year))");
        const int subs[3] = {o.subAccount1Id, o.subAccount2Id, o.subAccount3Id};
        // Each sub-account dimension with a positive ID adds its own AND condition, so choosing
        // two dimensions keeps only rows matching both; 0 leaves that dimension unfiltered.
        for (int d = 0; d < 3; ++d)
            if (subs[d] > 0) {
                q.lines() << QStringLiteral(R"(AND ("SubAccount%1ID" = :Sub%1))").arg(d + 1);
                q.bind(QStringLiteral("Sub%1").arg(d + 1), subs[d]);
            }
        q.lines() << R"(GROUP BY "GLAccountID", "GLYear")";
        q.bind(QStringLiteral("Year"), o.year);
        if (!isBudget) q.bind(QStringLiteral("LastYear"), o.year - 1);
        // One row comes back per account and year; for actuals the year column decides whether it
        // lands in thisYear or lastYear.
        for (q.open(); q.next();) {
            Blocks& b = out[q.asInteger(QStringLiteral("GLAccountID"))];
            Block& target = isBudget ? b.budget : (q.asInteger(QStringLiteral("GLYear")) == o.year ? b.thisYear : b.lastYear);
            for (int i = 0; i < 13; ++i) target[i] += q.asMoney(QStringLiteral("A%1").arg(i));
        }
    };
    read(QStringLiteral("GLActual"), false);
    if (budget) read(QStringLiteral("GLBudget"), true);
    return out;
}

// Inclusive sum of slots from..to. With opening 100 and periods 1 to 3 each 10, sum(b, 0, 3) is
// the balance 130 and sum(b, 1, 3) is the year-to-date change 30.
Money sum(const Block& b, int from, int to)
{
    Money s;
    for (int i = from; i <= to; ++i) s += b[i];
    return s;
}

} // namespace

QList<FStmtPrintedLine> financialStatementLines(db::Database& db, const FStmtReportOptions& options)
{
    // A statement ID that loads no layout gives an empty statement.
    const std::optional<FStmtLayout> layout = FStmtLayout::load(db, options.stmtId);
    if (!layout) return {};
    return financialStatementLines(db, *layout, options);
}

QList<FStmtPrintedLine> financialStatementLines(db::Database& db, const FStmtLayout& layout, const FStmtReportOptions& options)
{
    // A non-empty format in the options overrides the one saved with the layout.
    const QString format = options.columnFormat.isEmpty() ? layout.columnFormat : options.columnFormat;
    const bool budget = isBudgetFormat(format);
    const std::unordered_map<int, Blocks> blocks = accountBlocks(db, options, budget);
    const QList<ChartAccount> chart = readChart(db);
    // Out-of-range periods are pulled into 1 to 12, so slot p and slot p - 1 of a block stay valid
    // indexes: 0 becomes 1, 13 becomes 12.
    const int p = std::clamp(options.period, 1, 12);
    // True for the four net-change formats, which all begin with "Net".
    const bool net = format.left(3) == QLatin1String("Net");

    // Adds into `into` the blocks of every chart account whose number falls in any range of layout
    // line `seq`; accounts without blocks add nothing.
    auto addLine = [&](Blocks& into, int seq) {
        for (const FStmtRange& r : layout.rangesOf(seq))
            for (const ChartAccount& a : chart)
                if (accountInRange(a.number, r.from, r.to)) {
                    auto it = blocks.find(a.id);
                    if (it != blocks.end()) into.add(it->second);
                }
    };

    QList<FStmtPrintedLine> out;
    for (const FStmtLine& line : layout.lines) {
        FStmtPrintedLine pl;
        pl.seq = line.seq;
        pl.heading = line.heading;
        pl.type = line.type;
        // Only detail and total lines carry amounts; other line types print their heading text
        // alone.
        if (isDetailLineType(line.type) || isTotalLineType(line.type)) {
            pl.hasAmounts = true;
            Blocks b;
            if (isDetailLineType(line.type)) {
                addLine(b, line.seq);
            } else {
                // A total line has no ranges of its own. It sums the ranges of every line whose
                // link names it as the total, recomputed from the accounts rather than from those
                // lines' printed amounts.
                for (const FStmtLink& k : layout.links)
                    if (k.totalLineSeq == line.seq) addLine(b, k.seq);
            }
            // In net-change formats, revenue lines are negated before any amount or variance is
            // derived, so their variances compare the flipped values; balance formats keep the
            // stored sign.
            if ((line.type == QLatin1String("Detail Revenue") || line.type == QLatin1String("Total Revenue")) && net) {
                for (int i = 0; i < 13; ++i) {
                    b.thisYear[i] = -b.thisYear[i];
                    b.lastYear[i] = -b.lastYear[i];
                    // Budget is flipped only in the one net format that prints it; Balance:
                    // Compare budget is not a net format and keeps the budget as stored.
                    if (format == QLatin1String("Net Change: Compare budget")) b.budget[i] = -b.budget[i];
                }
            }
            FStmtAmounts& a = pl.amounts;
            a.actChgThisMon = b.thisYear[p];
            // For period 1 the previous period is December of last year: with p = 1 this reads
            // lastYear[12].
            a.actChgLastMon = p >= 2 ? b.thisYear[p - 1] : b.lastYear[12];
            a.actChgThisMonLastYr = b.lastYear[p];
            a.actChgYTD = sum(b.thisYear, 1, p);
            a.actChgYTDLastYr = sum(b.lastYear, 1, p);
            // Balances add the opening slot 0 to the changes through p; changes alone start at
            // slot 1.
            a.actBalThisMon = sum(b.thisYear, 0, p);
            a.actBalThisMonLastYr = sum(b.lastYear, 0, p);
            a.budChgThisMon = b.budget[p];
            a.budChgYTD = sum(b.budget, 1, p);
            a.budBalThisMon = sum(b.budget, 0, p);
            // Variances are actual minus comparison: This Period 500 against Last Period 300 gives
            // 200. Formats without a variance column leave both variances at their default.
            if (format == QLatin1String("Net Change: Compare month")) {
                a.variance1 = a.actChgThisMon - a.actChgLastMon;
            } else if (format == QLatin1String("Net Change: Compare year")) {
                a.variance1 = a.actChgThisMon - a.actChgThisMonLastYr;
                a.variance2 = a.actChgYTD - a.actChgYTDLastYr;
            } else if (format == QLatin1String("Net Change: Compare budget")) {
                a.variance1 = a.actChgThisMon - a.budChgThisMon;
                a.variance2 = a.actChgYTD - a.budChgYTD;
            } else if (format == QLatin1String("Balance: Compare year")) {
                a.variance1 = a.actBalThisMon - a.actBalThisMonLastYr;
            } else if (format == QLatin1String("Balance: Compare budget")) {
                a.variance1 = a.actBalThisMon - a.budBalThisMon;
            }
        }
        // Every layout line is appended in layout order, whether or not it carries amounts.
        out.append(pl);
    }
    return out;
}

namespace {

// Takes the name from the first Company row, or an empty string when the table has no rows.
QString companyName(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "CompanyName" FROM "Company")";
    q.open();
    return q.next() ? q.asString(QStringLiteral("CompanyName")) : QString();
}

// Page geometry in millimetres: the line headings at the left, six columns of
// 22 mm from 58 mm on.
constexpr double ColumnLeft = 58;
// Column i (0 to 5) starts at 58 + 22·i mm, so the sixth column ends at 190 mm.
constexpr double ColumnWidth = 22;

} // namespace

TrptFinancialStmt::TrptFinancialStmt(db::Database& db, const FStmtReportOptions& options, const QString& stmtTitle,
                                     const QString& subAccounts)
{
    std::optional<FStmtLayout> layout = FStmtLayout::load(db, options.stmtId);
    // Falls back to the layout's format only when the options give none and the layout exists; an
    // empty result yields no columns.
    const QString format = options.columnFormat.isEmpty() && layout ? layout->columnFormat : options.columnFormat;
    // Without a layout, lines_ stays empty and the row source gets no rows.
    if (layout) lines_ = financialStatementLines(db, *layout, options);
    columns_ = fstmtColumns(format);

    QStringList fields{QStringLiteral("LineHeading"), QStringLiteral("LineType")};
    for (int i = 1; i <= 6; ++i) fields << QStringLiteral("Column%1").arg(i);
    rows_ = std::make_unique<ListRowSource>(fields);
    for (const FStmtPrintedLine& l : lines_) {
        QVariantList row{l.heading, l.type};
        // Headings, and columns past the format's count, get a null value, so their fields print
        // nothing.
        for (int i = 0; i < 6; ++i) row << (l.hasAmounts && i < columns_.size() ? QVariant::fromValue(l.column(columns_, i)) : QVariant());
        rows_->append(row);
    }

    shell::setUpPage(*this, stmtTitle);
    printIfEmpty = true;
    setDataSet(rows_.get());

    const Font bold{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 9};
    Band& title = band(BandType::Title);
    title.height = 20;
    title.addReportTitle(QStringLiteral("lblTitle"), {0, 0, 60, 6}, Align::Left, Font{QStringLiteral("Arial"), 12, true});
    title.addLabel(QStringLiteral("lblCompanyName"), companyName(db), {40, 0, 110, 6}, Align::Center,
                   Font{QStringLiteral("Arial"), 12, true});
    title.addLabel(QStringLiteral("lblPeriod"), periodCaption(options.period, options.year), {40, 7, 110, 5}, Align::Center, body);
    title.addLabel(QStringLiteral("lblSubaccounts"), subAccounts, {40, 12.5, 110, 5}, Align::Center, body);

    Band& header = band(BandType::ColumnHeader);
    header.height = 7;
    Font captionFont = bold;
    captionFont.underline = true;
    for (int i = 0; i < 6; ++i) {
        // All six header labels are created; those past the format's column count are blank and
        // hidden.
        Element& e = header.addLabel(QStringLiteral("lblColumn%1").arg(i + 1), i < columns_.size() ? columns_[i].caption : QString(),
                                     {ColumnLeft + i * ColumnWidth, 1, ColumnWidth, 4.5}, Align::Right, captionFont);
        e.visible = i < columns_.size();
    }

    Band& detail = band(BandType::Detail);
    detail.height = 4.2;
    detail.addField(QStringLiteral("txtLineHeading"), QStringLiteral("LineHeading"), {3, 0, 55, 4.2}, {}, Align::Left, body);
    for (int i = 0; i < 6; ++i) {
        const double x = ColumnLeft + i * ColumnWidth;
        Element& t = detail.addField(QStringLiteral("txtColumn%1").arg(i + 1), QStringLiteral("Column%1").arg(i + 1),
                                     {x, 0, ColumnWidth, 4.2}, DebitCreditFormat, Align::Right, body);
        t.visible = i < columns_.size();
        // Each column gets a rule from 5 mm inside its left edge to its right edge, hidden until
        // beforePrint shows it on total lines.
        Element& rule = detail.addRule(0.6, x + 5, x + ColumnWidth);
        rule.name = QStringLiteral("lineColumn%1").arg(i + 1);
        rule.visible = false;
    }
    // The column count is captured by value for the per-row callback.
    const int enabled = int(columns_.size());
    // Runs before each detail row prints and reshapes the one shared band from that row's
    // LineType. For that reason height, bold, heading rect and column tops are set for every type,
    // not only for the type that changes them.
    detail.beforePrint = [enabled](BandContext& c) {
        const QString type = c.value(QStringLiteral("LineType")).toString();
        const bool total = isTotalLineType(type);
        const bool head = type == QLatin1String("Heading");
        // Heading: bold, indented 3 mm; total: 6 mm, 1 mm lower, under rules; detail: 9 mm.
        const double top = total ? 1.1 : 0;
        c.band.height = head ? 4.8 : (total ? 5.3 : 4.2);
        Element& h = c.band.element(QStringLiteral("txtLineHeading"));
        h.font.bold = head;
        // The heading's width is ColumnLeft minus its indent, so it always ends where the first
        // amount column starts: a detail line spans 9 to 58 mm.
        h.rect = QRectF(head ? 3 : (total ? 6 : 9), top, ColumnLeft - (head ? 3 : (total ? 6 : 9)), 4.2);
        for (int i = 0; i < 6; ++i) {
            Element& t = c.band.element(QStringLiteral("txtColumn%1").arg(i + 1));
            t.rect.moveTop(top);
            // Rules appear only over the amount columns a total line actually prints.
            c.band.element(QStringLiteral("lineColumn%1").arg(i + 1)).visible = total && i < enabled;
        }
        return true;
    };
    shell::addPrintedFooter(*this);
}

TrptFinancialStmt::~TrptFinancialStmt() = default;

} // namespace kt7::ledger
