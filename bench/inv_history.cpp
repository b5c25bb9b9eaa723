// Inventory History at growing sizes: a company with N history rows over 200
// items in two warehouses (generated with plain SQL), then the window as a
// user meets it, offscreen: open it (names, cursor, grid model, first block),
// filter it to one item (the filter on the newest-first index), and go to its
// last row (Ctrl+End). Each figure is the median of several runs; the ratio
// is to the smallest N. Also prints the rows the grid holds and the peak memory.
//   bench_inv_history [N ...]        (default: 1000 100000)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "inventory/InvHistoryForm.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace kt7;
using db::CompanyLocation;
using db::Engine;
using namespace kt7::bench;

namespace {

// Item ids run 1 to 200, and history row i goes to item 1 + (i * 7) % 200; since 7 and 200 share
// no factor, every 200 rows touch each item once, so at N = 1000 each item holds 5 rows.
constexpr int Items = 200;

void generate(db::Database& db, int n)
{
    const bool lite = db.engine() == Engine::SQLite;
    // Inserts one row per integer i from 1 to `to`, counted by a recursive CTE on SQLite and by
    // generate_series on PostgreSQL; `values` is a select list written in terms of i.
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
    // Year 2000 + i / 5000, month 1 + (i / 2) % 12, day 1 + i % 28, so every date is valid; i =
    // 5001 gives 2001-05-18. GLYear and GLPeriod below use the same formulas, so they agree with
    // the date.
    const QString date = lite ? QStringLiteral("printf('%04d-%02d-%02d', 2000 + i / 5000, 1 + (i / 2) % 12, 1 + i % 28)")
                              : QStringLiteral("make_date(2000 + i / 5000, 1 + (i / 2) % 12, 1 + i % 28)");
    db.transaction([&] {
        series(Items, R"("ItemID", "ItemNo", "ItemDescription", "SalesGLAccountID")", QStringLiteral("Item"),
               QStringLiteral("i, CAST(1000 + i AS TEXT), 'Item ' || i, 1"));
        series(2, R"("WarehouseID", "WarehouseName")", QStringLiteral("Warehse"), QStringLiteral("i, 'Warehouse ' || i"));
        // Warehouses alternate 1 and 2, TransType cycles 1 to 3 and Quantity 1 to 10, at a fixed
        // unit cost of 12500.
        series(
            n,
            R"("IHistID", "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "UnitCost", "TransDescription", "ReceiptID")",
            QStringLiteral("IHist"),
            QStringLiteral("i, 1 + (i * 7) % %1, 1 + i % 2, 2000 + i / 5000, 1 + (i / 2) % 12, 1 + i % 3, %2, 1 + i % 10, 12500, "
                           "'Movement ' || i, i")
                .arg(Items)
                .arg(date));
    });
    // Runs after the insert transaction has committed, so that the planner's statistics cover the
    // new rows.
    db::Query a(db);
    a.lines() << (db.engine() == Engine::SQLite ? "ANALYZE" : R"(ANALYZE "IHist")");
    a.exec();
}

struct Figures {
    double open = 0, item = 0, last = 0;
    int held = 0;
};

// Each run builds a new window, times it, then deletes it. Returns the median of each timing and
// the largest row count the grid held.
Figures measure()
{
    constexpr int Runs = 7;
    QList<double> open, item, last;
    int held = 0;
    for (int r = 0; r < Runs; ++r) {
        inventory::TfrmInvHistory* w = nullptr;
        open << ms([&] {
            w = new inventory::TfrmInvHistory;
            inventory::prepareInvHistory(w);
            w->show();
        });
        item << ms([&] {
            inventory::InvHistoryChoice c;
            // Runs 0 to 6 filter on items 1 to 7 in turn.
            c.itemId = 1 + r;
            w->applyChoice(c);
            w->FormShow();
        });
        last << ms([&] {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(w->grid, &end);
        });
        // Read after Ctrl+End, so this is what the grid holds once it has gone to the last row.
        held = std::max(held, w->grid->model()->rowCount());
        w->hide();
        delete w;
    }
    return {median(open), median(item), median(last), held};
}

void run(const char* label, const QList<int>& sizes, const std::function<CompanyLocation(int)>& location)
{
    // Set by the first size, which is measured before any ratio is printed.
    Figures base;
    for (int n : sizes) {
        const CompanyLocation loc = location(n);
        {
            auto created = database::createCompanyTables(loc);
            QElapsedTimer t;
            t.start();
            generate(*created, n);
            std::fprintf(stderr, "%s: %d history rows written in %.1f s\n", label, n, t.nsecsElapsed() / 1e9);
        }
        database::setCurrentCompany(database::openCompanyDatabase(loc));
        // This first pass is discarded; only the second is printed.
        measure(); // warm the caches
        const Figures f = measure();
        if (n == sizes.first()) base = f;
        // ru_maxrss is the peak for the whole process, in kilobytes on Linux, so it never goes
        // down for later sizes.
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("%-10s %8d | open %6.2f ms (%4.2f) | item %6.2f ms (%4.2f) | last %6.2f ms (%4.2f) | grid rows %4d | peak RSS %ld MB\n",
                    label, n, f.open, f.open / base.open, f.item, f.item / base.item, f.last, f.last / base.last, f.held,
                    u.ru_maxrss / 1024);
        std::fflush(stdout);
        // The company is closed before a server company is dropped.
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
    // Each size gets its own folder; server company names also carry the process id.
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("ihist%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes,
            [&](int n) { return serverCompany(QStringLiteral("kt7ihistbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
