// The journal voucher list at growing sizes: a company with N posted vouchers
// (generated with plain SQL), then the list window as a user meets it,
// offscreen: open it (cursor, grid model, first block), go to its last row
// (Ctrl+End), and find a voucher in the middle by its number (the Find
// dialog's search) and by its ID (the return from the entry window). All
// companies are open and measured in turn; each figure is the median of seven
// rounds; the ratio is to the first N. Also prints the rows the grid holds
// after all of it, and the process's peak memory.
//   bench_jv_list [N ...]        (default: 1000 100000 1000000)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/JVsForm.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace kt7;
using db::CompanyLocation;
using db::Engine;
using namespace kt7::bench;

namespace {

void generate(db::Database& db, int n)
{
    db::Query q(db);
    const QString values = QStringLiteral("i, 2008, 1 + i % 12, 1000 + i, 'GL', 'JV', %1, 'Voucher ' || i, i * 100, %2, %3");
    if (db.engine() == Engine::SQLite) {
        q.lines()
            << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(n)
            << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse"))"
            << QStringLiteral("SELECT %1 FROM n")
                   .arg(values.arg(QStringLiteral("printf('2008-%02d-%02d', 1 + i % 12, 1 + i % 28)"), QStringLiteral("1"),
                                   QStringLiteral("0")));
    } else {
        q.lines()
            << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse"))"
            << QStringLiteral("SELECT %1 FROM generate_series(1, %2) AS i")
                   .arg(values.arg(QStringLiteral("make_date(2008, 1 + i % 12, 1 + i % 28)"), QStringLiteral("TRUE"),
                                   QStringLiteral("FALSE")))
                   .arg(n);
    }
    db.transaction([&] { q.exec(); });
    db::Query a(db);
    a.lines() << (db.engine() == Engine::SQLite ? "ANALYZE" : R"(ANALYZE "JV")");
    a.exec();
}

struct Times {
    QList<double> open, last, find, locate;
    int held = 0;
};

// One round on the current company of n vouchers; `r` varies the voucher
// looked for.
void measureOnce(Times& t, int n, int r, bool keep)
{
    ledger::TfrmJVs* w = nullptr;
    const double open = ms([&] {
        w = new ledger::TfrmJVs;
        w->show();
    });
    const double last = ms([&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(w->grid, &end);
    });
    const int middle = n / 2 + r;
    const double find = ms([&] {
        ledger::findJV(*w->tblJV, QStringLiteral("  /    "), QString::number(1000 + middle));
        w->grid->syncToCursor();
    });
    if (w->selectedJVID() != middle) std::printf("find landed on %d, not %d\n", w->selectedJVID(), middle);
    const double locate = ms([&] { w->locateJVID(middle + 1); });
    if (w->selectedJVID() != middle + 1) std::printf("locate landed on %d, not %d\n", w->selectedJVID(), middle + 1);
    t.held = std::max(t.held, w->grid->model()->rowCount());
    w->hide();
    delete w;
    if (!keep) return;
    t.open << open;
    t.last << last;
    t.find << find;
    t.locate << locate;
}

// Every size's company is made and kept open; the rounds go over the sizes in
// turn (the first round warms the caches), so that the load of the machine
// falls on every size alike. The medians of seven rounds.
void run(const char* label, const QList<int>& sizes, const std::function<CompanyLocation(int)>& location)
{
    constexpr int Rounds = 7;
    std::vector<std::unique_ptr<db::Database>> dbs;
    std::vector<CompanyLocation> locs;
    for (int n : sizes) {
        locs.push_back(location(n));
        {
            auto created = database::createCompanyTables(locs.back());
            QElapsedTimer t;
            t.start();
            generate(*created, n);
            std::fprintf(stderr, "%s: %d vouchers written in %.1f s\n", label, n, t.nsecsElapsed() / 1e9);
        }
        dbs.push_back(database::openCompanyDatabase(locs.back()));
    }
    std::vector<Times> times(sizes.size());
    for (int r = 0; r <= Rounds; ++r)
        for (size_t k = 0; k < dbs.size(); ++k) {
            database::setCurrentCompany(std::move(dbs[k]));
            measureOnce(times[k], sizes[int(k)], r, r > 0);
            dbs[k] = database::takeCurrentCompany();
        }
    const Times& first = times[0];
    for (size_t k = 0; k < dbs.size(); ++k) {
        const Times& t = times[k];
        auto ratio = [](const QList<double>& a, const QList<double>& b) { return median(a) / median(b); };
        std::printf("%-10s %8d | open %6.2f ms (%4.2f) | last %6.2f ms (%4.2f) | find by number %6.2f ms (%4.2f) | locate by ID %6.2f ms "
                    "(%4.2f) | grid rows %4d\n",
                    label, sizes[int(k)], median(t.open), ratio(t.open, first.open), median(t.last), ratio(t.last, first.last),
                    median(t.find), ratio(t.find, first.find), median(t.locate), ratio(t.locate, first.locate), t.held);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%-10s peak RSS %ld MB (every size open)\n", label, u.ru_maxrss / 1024);
    std::fflush(stdout);
    dbs.clear();
    for (const CompanyLocation& loc : locs)
        if (loc.engine == Engine::PostgreSQL) db::Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {1000, 100000, 1000000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("list%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes,
            [&](int n) { return serverCompany(QStringLiteral("kt7listbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
