// Layout time of a grouped report (group header, detail, group footer with a
// running sum, summary, page header and footer with "Page n of m") over
// generated rows held in memory, from 1,000 to 10,000 rows.
// Run: build/release/bin/bench_report_layout
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace kt7;
using namespace kt7::report;

namespace {

// Builds n rows already in account order, so the grouping sees each account once. The account
// steps by 10 every 50 rows: rows 0–49 are "1000", rows 50–99 are "1010", and n = 10,000 ends at
// "2990". That gives 20 groups per 1,000 rows, and because every account has four digits, text
// order matches numeric order.
ListRowSource makeRows(int n)
{
    ListRowSource rows({"Account", "TransDate", "Description", "Amount"});
    for (int i = 0; i < n; ++i)
        rows.append({QString::number(1000 + 10 * (i / 50)), QDate(2008, 1, 1).addDays(i % 365), QStringLiteral("Entry %1").arg(i + 1),
                     QVariant::fromValue(Money::fromUnits(qint64((i % 7) - 3) * 1234567))});
    return rows;
}

// Describes the report both benchmarks time, so the in-memory and query runs lay out identical
// bands. The row source is only pointed to, and each caller keeps it alive for as long as it calls
// layout().
void describe(Report& r, RowSource* rows)
{
    r.setTitle("General Ledger");
    r.setDataSet(rows);
    r.setGroup("Account");
    // Two running sums over Amount: G restarts at each account and appears in the group footer,
    // while R never restarts and appears in the summary as the grand total.
    r.addSum("G", "Amount", Reset::Group);
    r.addSum("R", "Amount", Reset::Never);
    r.band(BandType::Title).height = 12;
    r.band(BandType::Title).addReportTitle("lblTitle", {0, 0, 120, 8}, Align::Left, Font{"Arial", 16, true});
    Band& ch = r.band(BandType::ColumnHeader);
    ch.height = 7;
    ch.addRule(0.5, 0, 190);
    ch.addLabel("c1", "Account", {0, 1.5, 25, 4});
    ch.addLabel("c2", "Date", {30, 1.5, 25, 4});
    ch.addLabel("c3", "Description", {60, 1.5, 80, 4});
    ch.addLabel("c4", "Amount", {150, 1.5, 40, 4}, Align::Right);
    ch.addRule(6.5, 0, 190);
    r.band(BandType::GroupHeader).height = 6;
    r.band(BandType::GroupHeader).addField("gh", "Account", {0, 1, 40, 4});
    Band& d = r.band(BandType::Detail);
    d.height = 4.5;
    d.addField("d1", "TransDate", {30, 0, 25, 4}, "dd mmm yy");
    d.addField("d2", "Description", {60, 0, 80, 4});
    d.addField("d3", "Amount", {150, 0, 40, 4}, DebitCreditFormat, Align::Right);
    Band& gf = r.band(BandType::GroupFooter);
    gf.height = 7;
    gf.addField("gf", "Account", {0, 1.5, 40, 4});
    gf.addSumField("gs", "G", {150, 1.5, 40, 4}, BalanceFormat, Align::Right);
    r.band(BandType::Summary).height = 8;
    r.band(BandType::Summary).addSumField("rs", "R", {150, 2, 40, 4}, BalanceFormat, Align::Right);
    Band& pf = r.band(BandType::PageFooter);
    pf.height = 8;
    pf.addDateTime("pa", "Printed at ", {0, 2, 80, 4});
    pf.addPageNumber("pn", {140, 2, 50, 4});
}

void BM_ReportLayout(benchmark::State& state)
{
    // The rows and the report are built before the timed loop, so each iteration measures only
    // layout().
    ListRowSource rows = makeRows(int(state.range(0)));
    Report r;
    describe(r, &rows);
    int pages = 0;
    for (auto _ : state) {
        PageModel m = r.layout();
        // The page count of the last iteration is reported as a counter; the data never changes,
        // so every iteration gives the same count.
        pages = m.pageCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
    // Items are iterations × rows, so the reported rate is rows laid out per second, comparable
    // across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// DenseRange(1000, 10000, 3000) runs 1,000, 4,000, 7,000 and 10,000 rows; oN fits the times
// against those row counts.
BENCHMARK(BM_ReportLayout)->DenseRange(1000, 10000, 3000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same report reading its rows from a query over an SQLite table.
void BM_ReportLayoutFromQuery(benchmark::State& state)
{
    const int n = int(state.range(0));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        // An in-memory SQLite database is created afresh at each size, because its connection is
        // removed after every run.
        db.setDatabaseName(":memory:");
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE Ledger (ID INTEGER PRIMARY KEY, Account TEXT, TransDate TEXT, Description TEXT, Amount INTEGER)");
        // One transaction around the inserts means a single commit instead of one per row.
        db.transaction();
        q.prepare("INSERT INTO Ledger (Account, TransDate, Description, Amount) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < n; ++i) {
            q.addBindValue(QString::number(1000 + 10 * (i / 50)));
            q.addBindValue(QDate(2008, 1, 1).addDays(i % 365).toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("Entry %1").arg(i + 1));
            q.addBindValue(qint64((i % 7) - 3) * 1234567);
            q.exec();
        }
        db.commit();
        QSqlQuery sel(db);
        // Ordering by Account and then ID returns rows in the same order makeRows produces them.
        sel.prepare("SELECT Account, TransDate, Description, Amount FROM Ledger ORDER BY Account, ID");
        // The two lists name Amount and TransDate, the columns that makeRows fills with Money and
        // QDate rather than text.
        QueryRowSource rows(std::move(sel), {"Amount"}, {"TransDate"});
        Report r;
        describe(r, &rows);
        for (auto _ : state) {
            PageModel m = r.layout();
            benchmark::DoNotOptimize(m);
        }
        state.SetComplexityN(n);
        state.SetItemsProcessed(state.iterations() * n);
    }
    QSqlDatabase::removeDatabase("bench");
}
BENCHMARK(BM_ReportLayoutFromQuery)->DenseRange(1000, 10000, 3000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform variable when the application object is created, so it must be set
    // first; offscreen lets the layout run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
