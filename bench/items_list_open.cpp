// Opening the items list on a large company against a small one, in the same
// run: a company with N items (a thousand and a hundred thousand by default),
// the list window created, shown with its first rows and closed again, timed
// several times; prints the median and the ratio of each size to the first.
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
//   bench_items_list_open [N ...]
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "inventory/ItemsForm.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace kt7;
using namespace kt7::bench;

namespace {

void fill(db::Database& db, int items)
{
    db.insertWithNextId("ItemType", "ItemTypeID", {{"TypeName", "Stock"}, {"Inventory", true}, {"CostingMethod", 1}});
    db.transaction([&] {
        db::Query q(db);
        q.lines()
            << R"(INSERT INTO "Item" ("ItemID", "ItemNo", "ItemDescription", "SalesGLAccountID", "UnitPrice", "WgtAvgCost", "ItemTypeID"))"
            << R"(VALUES (:id, :no, :description, 1, :price, :cost, 1))";
        for (int i = 1; i <= items; ++i) {
            q.bind("id", 10000 + i);
            q.bind("no", QString::number(100000 + i));
            q.bind("description", QStringLiteral("Item %1 %2").arg((i * 7919) % items).arg(i));
            q.bind("price", QVariant::fromValue(Money::fromCents(i % 5000)));
            q.bind("cost", QVariant::fromValue(Money::fromCents(i % 3000)));
            q.exec();
        }
    });
}

// One opening: the window built, shown, its first rows painted, and closed.
double openOnce()
{
    QElapsedTimer t;
    t.start();
    auto* list = new inventory::TfrmItems;
    list->show();
    QCoreApplication::processEvents();
    const double s = t.nsecsElapsed() / 1e9;
    delete list;
    QCoreApplication::processEvents();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    auto measure = [&](const char* label, const std::function<db::CompanyLocation(int)>& location) {
        double base = 0;
        for (int n : sizes) {
            const db::CompanyLocation loc = location(n);
            auto db = database::createCompanyTables(loc);
            fill(*db, n);
            database::setCurrentCompany(std::move(db));
            openOnce(); // warm the caches
            QList<double> runs;
            for (int r = 0; r < 7; ++r) runs << openOnce();
            const double m = median(runs);
            if (base == 0) base = m;
            std::printf("%-10s items %7d | open %8.2f ms (median of 7) | ratio to %d items %5.2f\n", label, n, m * 1000, sizes.first(),
                        m / base);
            std::fflush(stdout);
            database::takeCurrentCompany().reset();
            if (loc.engine == db::Engine::PostgreSQL) db::Database::dropCompany(loc);
        }
    };
    measure("SQLite", [&](int n) { return db::CompanyLocation::local(dir.filePath(QStringLiteral("c%1").arg(n))); });
    if (serverNamed())
        measure("PostgreSQL",
                [](int n) { return serverCompany(QStringLiteral("kt7itemsbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
