/*
 * Builds the GL Totals and GL Budget prints from a list of BalanceRow. Each row is copied into a
 * ListRowSource with sixteen fields: account, name, year, opening balance and twelve periods. One
 * column table lays out both the header labels and the detail fields. A summary band of report
 * totals is added in Balance and Net Change modes only. An empty mode marks the budget print,
 * which keeps the stored amounts. The preview functions pass a factory to shell::previewReport.
 */
#include "ledger/GLBalancesReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::ledger {

using namespace report;

QString dataModeLabel(DataMode mode)
{
    // The switch covers the three modes; the final empty return is reached only for a value
    // outside them.
    switch (mode) {
    case DataMode::Auto: return QStringLiteral("Data: Auto (Balance or Net Change)");
    case DataMode::NetChange: return QStringLiteral("Data: Net Change");
    case DataMode::Balance: return QStringLiteral("Data: Balance");
    }
    return {};
}

TrptGLBalances::TrptGLBalances(const QList<BalanceRow>& rows, std::optional<DataMode> mode)
{
    QStringList fields = {QStringLiteral("GLAccountwSubs"), QStringLiteral("AccountNamewSubs"), QStringLiteral("GLYear"),
                          QStringLiteral("OpeningBal")};
    for (int k = 1; k <= 12; ++k) fields << QStringLiteral("Period%1").arg(k);
    rows_ = std::make_unique<ListRowSource>(fields);
    auto money = [](const std::optional<Money>& m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    for (const BalanceRow& r : rows) {
        QVariantList v{r.withSubs(), r.nameWithSubs(), r.year ? QVariant(*r.year) : QVariant(), money(r.opening)};
        // With a mode, periodColumns gives the Balance or Net Change reading of the row. The
        // budget print, with no mode, keeps r.amounts unchanged.
        const Amounts periods = mode ? periodColumns(r, *mode) : r.amounts;
        for (const auto& p : periods) v << money(p);
        rows_->append(v);
    }

    // The title follows the mode's presence: "GL Totals" with a mode, "GL Budget" without one.
    shell::setUpPage(*this, mode ? QStringLiteral("GL Totals") : QStringLiteral("GL Budget"), Orientation::Landscape);
    setDataSet(rows_.get());
    // Rules, title and footer span 257 units. The last period column ends at 241 + 15.4 = 256.4,
    // just inside that width.
    const double width = 257;

    const Font heading{QStringLiteral("Arial"), 7, true};
    const Font body{QStringLiteral("Arial"), 6.5, false};
    Band& title = shell::addCentredTitle(*this, width);
    // Only GL Totals prints the data mode line. The title grows to 16 units so the line fits at y
    // 9.
    if (mode) {
        title.height = 16;
        title.addLabel(QStringLiteral("lblSelection"), dataModeLabel(*mode), {0, 9, width, 5}, Align::Center,
                       Font{QStringLiteral("Arial"), 9, false});
    }

    struct Col {
        QString caption, field;
        double x, w;
        Align align;
        QString format;
    };
    QList<Col> cols = {
        {QStringLiteral("Account no."), QStringLiteral("GLAccountwSubs"), 0, 16, Align::Left, {}},
        {QStringLiteral("Name"), QStringLiteral("AccountNamewSubs"), 17, 30, Align::Left, {}},
        {QStringLiteral("Year"), QStringLiteral("GLYear"), 47, 7, Align::Right, {}},
        {QStringLiteral("Opening Bal."), QStringLiteral("OpeningBal"), 55, 15.4, Align::Right, BalanceFormat},
    };
    // Period k+1 starts at 55 + (k+1) × 15.5, so Period 1 is at 70.5 and Period 12 at 241. Each
    // column is 15.4 wide, which leaves a 0.1 gap. The Opening Bal column at 55 ends at 70.4.
    for (int k = 0; k < 12; ++k)
        cols << Col{QStringLiteral("Period %1").arg(k + 1),
                    QStringLiteral("Period%1").arg(k + 1),
                    55 + (k + 1) * 15.5,
                    15.4,
                    Align::Right,
                    BalanceFormat};
    Band& header = band(BandType::ColumnHeader);
    // The header is 6 units high: the rules at 0.3 and 5.7 frame labels that run from y 1 to 5.
    header.height = 6;
    header.addRule(0.3, 0, width);
    Band& detail = band(BandType::Detail);
    detail.height = 4;
    for (const Col& c : cols) {
        header.addLabel(QStringLiteral("lbl") + c.field, c.caption, {c.x, 1, c.w, 4}, c.align, heading);
        detail.addField(c.field, c.field, {c.x, 0.2, c.w, 3.6}, c.format, c.align, body);
    }
    header.addRule(5.7, 0, width);

    // Report totals, in the Balance and Net Change modes only.
    if (mode && *mode != DataMode::Auto) {
        Band& summary = band(BandType::Summary);
        summary.height = 6;
        summary.addRule(0.5, 55, width);
        summary.addLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals:"), {17, 1.5, 30, 4}, Align::Left, heading);
        // Starting at index 3 skips account, name and year, so totals cover the opening balance
        // and the twelve periods. Reset::Never makes each sum run over the whole report.
        for (int c = 3; c < cols.size(); ++c) {
            addSum(cols[c].field, cols[c].field, Reset::Never);
            summary.addSumField(QStringLiteral("sum") + cols[c].field, cols[c].field, {cols[c].x, 1.5, cols[c].w, 4}, BalanceFormat,
                                Align::Right, Font{QStringLiteral("Arial"), 6.5, true});
        }
    }
    shell::addPrintedFooter(*this, width);
}

TrptGLBalances::~TrptGLBalances() = default;

void previewGLBalances(const QList<BalanceRow>& rows, DataMode mode)
{
    shell::previewReport([&] { return std::make_unique<TrptGLBalances>(rows, mode); });
}

void previewGLBudget(const QList<BalanceRow>& rows)
{
    shell::previewReport([&] { return std::make_unique<TrptGLBudget>(rows); });
}

} // namespace kt7::ledger
