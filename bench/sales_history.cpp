// Sales History at growing sizes: a company with N posted invoice lines (ten
// per invoice, 50 customers, 100 items; generated with plain SQL), then the
// window as the filter dialog's OK meets it, offscreen: create the window, run
// the unfiltered query and show it (the first page of lines), and the same
// for one year. Each figure is the median of several runs; the ratio is to
// the smallest N.
//   bench_sales_history [N ...]        (default: 1000 100000)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "sales/SalesHistoryForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace kt7;
using db::CompanyLocation;
using db::Engine;
using namespace kt7::bench;

namespace {

// Fills a company using set-based SQL instead of row-by-row inserts: SQLite counts with a
// recursive CTE and PostgreSQL uses generate_series, and both name the counter i so the value
// expressions work on either engine.
void generate(db::Database& db, int n)
{
    const bool lite = db.engine() == Engine::SQLite;
    auto series = [&](int to, const QString& columns, const QString& table, const QString& values) {
        db::Query q(db);
        if (lite)
            q.lines() << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(to)
                      << QStringLiteral(R"(INSERT INTO "%1" (%2))").arg(table, columns) << QStringLiteral("SELECT %1 FROM n").arg(values);
        else
            q.lines() << QStringLiteral(R"(INSERT INTO "%1" (%2))").arg(table, columns)
                      << QStringLiteral("SELECT %1 FROM generate_series(1, %2) AS i").arg(values).arg(to);
        q.exec();
    };
    // Ten lines per invoice with at least one invoice: n = 1,000 gives 100 invoices, while n = 5
    // still gives 1 invoice with 10 lines.
    const int invoices = std::max(1, n / 10);
    // The month is 1 + i % 12 and the day is 1 + i % 28, so every date is valid; for example, i =
    // 13 gives 2008-02-14.
    const QString date = lite ? QStringLiteral("printf('2008-%02d-%02d', 1 + i % 12, 1 + i % 28)")
                              : QStringLiteral("make_date(2008, 1 + i % 12, 1 + i % 28)");
    db.transaction([&] {
        series(50, R"("CustomerID", "CustomerNo", "CustomerName")", QStringLiteral("Customer"),
               QStringLiteral("i, 'C' || i, 'Customer ' || i"));
        series(100, R"("ItemID", "ItemNo", "ItemDescription", "SalesGLAccountID")", QStringLiteral("Item"),
               QStringLiteral("i, 'I' || i, 'Item ' || i, 1"));
        series(invoices, R"("ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceDate", "GLYear", "GLPeriod", "Posted", "ExchangeRate")",
               QStringLiteral("ARInv"),
               QStringLiteral("i, 1 + i % 50, CAST(100000 + i AS TEXT), %1, 2007 + i % 2, 1 + i % 12, TRUE, 1.5").arg(date));
        series(invoices * 10, R"("ARInvoiceID", "Seq", "Quantity", "ItemID", "UnitPrice", "UnitCost")", QStringLiteral("ARInvDet"),
               QStringLiteral("1 + (i - 1) / 10, 1 + (i - 1) % 10, 1 + i % 7, 1 + i % 100, 12345, 5000"));
    });
    // ANALYZE runs after the load so the planner's statistics describe the generated rows.
    db::Query a(db);
    a.lines() << "ANALYZE";
    a.exec();
}

struct Figures {
    double open = 0, year = 0;
    int held = 0;
};

// Each run creates a fresh window, so every "open" figure includes creating it. The year step
// reuses that same window before it is deleted. Both figures are medians of seven runs.
Figures measure()
{
    constexpr int Runs = 7;
    QList<double> open, year;
    int held = 0;
    for (int r = 0; r < Runs; ++r) {
        sales::TfrmSalesHistory* w = nullptr;
        open << ms([&] {
            w = new sales::TfrmSalesHistory;
            w->applyChoice({});
            w->show();
        });
        year << ms([&] {
            sales::SalesHistoryChoice c;
            c.year = 2008;
            w->applyChoice(c);
            w->FormShow();
        });
        // Keeps the largest row count any run's grid model held.
        held = std::max(held, w->model()->rowCount());
        w->hide();
        delete w;
    }
    return {median(open), median(year), held};
}

void run(const char* label, const QList<int>& sizes, const std::function<CompanyLocation(int)>& location)
{
    Figures base;
    for (int n : sizes) {
        const CompanyLocation loc = location(n);
        {
            auto created = database::createCompanyTables(loc);
            QElapsedTimer t;
            t.start();
            generate(*created, n);
            std::fprintf(stderr, "%s: %d invoice lines written in %.1f s\n", label, n, t.nsecsElapsed() / 1e9);
        }
        database::setCurrentCompany(database::openCompanyDatabase(loc));
        // The first measure() is discarded so that both engines' caches are warm for the figures
        // reported.
        measure(); // warm the caches
        const Figures f = measure();
        // Ratios are relative to the first size given, which therefore always shows 1.00.
        if (n == sizes.first()) base = f;
        // Peak RSS covers the whole process so far and never falls, so a later size reports at
        // least every earlier peak; on Linux ru_maxrss is in kilobytes, hence the division by 1024
        // to get MB.
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("%-10s %8d | open %7.2f ms (%5.2f) | one year %7.2f ms (%5.2f) | grid rows %4d | peak RSS %ld MB\n", label, n, f.open,
                    f.open / base.open, f.year, f.year / base.year, f.held, u.ru_maxrss / 1024);
        std::fflush(stdout);
        // The company is closed before its server database is dropped. SQLite files stay in the
        // temporary directory, which is removed with it.
        database::takeCurrentCompany().reset();
        if (loc.engine == Engine::PostgreSQL) db::Database::dropCompany(loc);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("sales%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes,
            [&](int n) { return serverCompany(QStringLiteral("kt7salesbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
