// The journal voucher list at growing sizes: a company with N posted vouchers
// (generated with plain SQL), then the list window as a user meets it,
// offscreen: open it (cursor, grid model, first block), go to its last row
// (Ctrl+End), and find a voucher in the middle by its number (the Find
// dialog's search) and by its ID (the return from the entry window). Each
// figure is the median of several runs; the ratio is to the smallest N. Also
// prints the rows the grid holds after all of it, and the process's peak memory.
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
#include <sys/resource.h>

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
        q.lines() << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(n)
                  << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse"))"
                  << QStringLiteral("SELECT %1 FROM n").arg(values.arg(QStringLiteral("printf('2008-%02d-%02d', 1 + i % 12, 1 + i % 28)"),
                                                                       QStringLiteral("1"), QStringLiteral("0")));
    } else {
        q.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse"))"
                  << QStringLiteral("SELECT %1 FROM generate_series(1, %2) AS i")
                         .arg(values.arg(QStringLiteral("make_date(2008, 1 + i % 12, 1 + i % 28)"), QStringLiteral("TRUE"), QStringLiteral("FALSE")))
                         .arg(n);
    }
    db.transaction([&] { q.exec(); });
    db::Query a(db);
    a.lines() << (db.engine() == Engine::SQLite ? "ANALYZE" : R"(ANALYZE "JV")");
    a.exec();
}

struct Figures {
    double open = 0, last = 0, find = 0, locate = 0;
    int held = 0;
};

Figures measure(int n)
{
    constexpr int Runs = 7;
    QList<double> open, last, find, locate;
    int held = 0;
    for (int r = 0; r < Runs; ++r) {
        ledger::TfrmJVs* w = nullptr;
        open << ms([&] {
            w = new ledger::TfrmJVs;
            w->show();
        });
        last << ms([&] {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(w->grid, &end);
        });
        const int middle = n / 2 + r;
        find << ms([&] { ledger::findJV(*w->tblJV, QStringLiteral("  /    "), QString::number(1000 + middle)); w->grid->syncToCursor(); });
        if (w->selectedJVID() != middle) std::printf("find landed on %d, not %d\n", w->selectedJVID(), middle);
        locate << ms([&] { w->locateJVID(middle + 1); });
        if (w->selectedJVID() != middle + 1) std::printf("locate landed on %d, not %d\n", w->selectedJVID(), middle + 1);
        held = std::max(held, w->grid->model()->rowCount());
        w->hide();
        delete w;
    }
    return {median(open), median(last), median(find), median(locate), held};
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
            std::fprintf(stderr, "%s: %d vouchers written in %.1f s\n", label, n, t.nsecsElapsed() / 1e9);
        }
        database::setCurrentCompany(database::openCompanyDatabase(loc));
        measure(n); // warm the caches
        const Figures f = measure(n);
        if (n == sizes.first()) base = f;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("%-10s %8d | open %6.2f ms (%4.2f) | last %6.2f ms (%4.2f) | find by number %6.2f ms (%4.2f) | locate by ID %6.2f ms (%4.2f) | grid rows %4d | peak RSS %ld MB\n",
                    label, n, f.open, f.open / base.open, f.last, f.last / base.last, f.find, f.find / base.find, f.locate,
                    f.locate / base.locate, f.held, u.ru_maxrss / 1024);
        std::fflush(stdout);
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
    if (sizes.isEmpty()) sizes = {1000, 100000, 1000000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("list%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes, [&](int n) {
            return serverCompany(QStringLiteral("kt7listbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid()));
        });
    return 0;
}
