/*
 * Builds the GL History print over the GLHist.DAT table. The constructor opens the table with the
 * window's index, range and filter, and adds four calculated fields that the onCalcFields handler
 * fills from each row's own columns and from names_. It then wraps the cursor in a CursorRowSource
 * that the report reads, and lays out the page, the columns and a summary band. previewGLHistory
 * builds the report inside shell::previewReport.
 */
#include "ledger/GLHistoryReport.h"

#include "platform/report/Format.h"
#include "shell/ReportSetup.h"

namespace kt7::ledger {

using namespace report;

TrptGLHistory::TrptGLHistory(db::Database& db, const GLHistoryView& view)
    : table_(std::make_unique<db::Table>(db, QStringLiteral("GLHist.DAT")))
{
    // names_ is loaded before the calculation handler is installed, because the handler reads
    // account and sub-account names through it for every row it fills.
    names_.reload(db);
    const QStringList calculated = {QStringLiteral("Periodppyyyy"), QStringLiteral("SourceType"), QStringLiteral("GLAccountwSubs"),
                                    QStringLiteral("AccountNamewSubs")};
    // The same list is passed to the CursorRowSource, so all four calculated names are columns the
    // report can print.
    for (const QString& f : calculated) table_->addCalculatedField(f);
    table_->events.onCalcFields = [this](db::Table& t) {
        const int a = t.asInteger(QStringLiteral("GLAccountID")), s1 = t.asInteger(QStringLiteral("SubAccount1ID")),
                  s2 = t.asInteger(QStringLiteral("SubAccount2ID")), s3 = t.asInteger(QStringLiteral("SubAccount3ID"));
        // The period is not zero-padded: GLPeriod 3 and GLYear Y give "3/Y".
        t.setValue(QStringLiteral("Periodppyyyy"),
                   QStringLiteral("%1/%2").arg(t.asInteger(QStringLiteral("GLPeriod"))).arg(t.asInteger(QStringLiteral("GLYear"))));
        // Source and TransType are joined by one space, so Source "AP" and TransType "X" give "AP
        // X".
        t.setValue(QStringLiteral("SourceType"),
                   QString(t.asString(QStringLiteral("Source")) + QLatin1Char(' ') + t.asString(QStringLiteral("TransType"))));
        // Both texts come from names_, using the four IDs read above.
        t.setValue(QStringLiteral("GLAccountwSubs"), names_.withSubs(a, s1, s2, s3));
        t.setValue(QStringLiteral("AccountNamewSubs"), names_.nameWithSubs(a, s1, s2, s3));
    };
    table_->setIndex(view.index);
    table_->open();
    // With an empty range the index is left unbounded; otherwise the same value is both start and
    // end, so only rows whose index key equals it are shown.
    if (!view.range.isEmpty()) table_->setRange(view.range, view.range);
    table_->setFilter(view.filter);
    // rows_ holds *table_. Members are destroyed in reverse order of declaration, so rows_ goes
    // before table_.
    rows_ = std::make_unique<CursorRowSource>(*table_, calculated);

    shell::setUpPage(*this, QStringLiteral("GL History"));
    setDataSet(rows_.get());

    const Font heading{QStringLiteral("Arial"), 9, true};
    shell::addCentredTitle(*this, 190);
    shell::addColumnTable(*this,
                          {{"Period", "Periodppyyyy", 0, 14, Align::Right},
                           {"Date", "TransDate", 16, 15, Align::Left, QStringLiteral("dd mmm yy")},
                           {"JV no.", "JVNumber", 31, 11, Align::Right},
                           {"Source", "SourceType", 43, 13, Align::Center},
                           {"Description", "TransDescription", 57, 48},
                           {"Amount", "Amount", 105, 23, Align::Right, BalanceFormat},
                           {"Account no.", "GLAccountwSubs", 130, 22},
                           {"Name", "AccountNamewSubs", 153, 37}},
                          190);

    // Reset::Never keeps one running sum over the whole report, so the summary shows the total of
    // every printed Amount.
    addSum(QStringLiteral("Amount"), QStringLiteral("Amount"), Reset::Never);
    Band& summary = band(BandType::Summary);
    summary.height = 7;
    summary.addRule(0.5, 105, 128);
    summary.addLabel(QStringLiteral("lblReportTotal"), QStringLiteral("Report Total:"), {72, 1.5, 30, 4.5}, Align::Right, heading);
    summary.addSumField(QStringLiteral("sumAmount"), QStringLiteral("Amount"), {100, 1.5, 28, 4.5}, BalanceFormat, Align::Right, heading);
    // Returning false on an empty table suppresses the total line, so a report with no rows prints
    // no "Report Total: 0".
    summary.beforePrint = [this](BandContext&) { return !table_->isEmpty(); };

    shell::addPrintedFooter(*this);
}

TrptGLHistory::~TrptGLHistory() = default;

void previewGLHistory(db::Database& db, const GLHistoryView& view)
{
    shell::previewReport([&] { return std::make_unique<TrptGLHistory>(db, view); });
}

} // namespace kt7::ledger
