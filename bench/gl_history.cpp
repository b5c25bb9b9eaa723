// GL History at growing sizes: a company with N posted vouchers of two history
// lines each over 300 accounts (generated with plain SQL), then the window
// as a user meets it, offscreen: open it (cursor, grid model, first block),
// filter it to one account and year (the account index's range), filter it to
// one account type (the accounts read through the filter), and go to its last
// row (Ctrl+End). Each figure is the median of several runs; the ratio is to
// the smallest N. All sizes' companies are open together and measured in
// turn. Also prints the rows the grid holds and the peak memory.
//   bench_gl_history [N ...]        (default: 1000 100000)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/GLHistoryForm.h"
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

constexpr int Accounts = 300;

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
    const QString date = lite ? QStringLiteral("printf('2008-%02d-%02d', 1 + (i / 2) % 12, 1 + i % 28)")
                              : QStringLiteral("make_date(2008, 1 + (i / 2) % 12, 1 + i % 28)");
    db.transaction([&] {
        series(Accounts, R"("GLAccountID", "GLAccount", "AccountName", "AccountType")", QStringLiteral("GLAccnt"),
               QStringLiteral("i, CAST(1000 + i AS TEXT), 'Account ' || i, 1 + i % 5"));
        // Line i belongs to voucher (i + 1) / 2; odd lines debit, even lines credit.
        series(
            2 * n,
            R"("GLHistID", "GLAccountID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "JVID")",
            QStringLiteral("GLHist"),
            QStringLiteral("i, 1 + (i * 7) % %1, 2008, 1 + (i / 2) % 12, 'GL', 'JV', 1000 + (i + 1) / 2, %2, "
                           "CASE WHEN i % 2 = 1 THEN 10000 ELSE -10000 END, 'Voucher ' || ((i + 1) / 2), (i + 1) / 2")
                .arg(Accounts)
                .arg(date));
    });
    db::Query a(db);
    a.lines() << (db.engine() == Engine::SQLite ? "ANALYZE" : R"(ANALYZE "GLHist")");
    a.exec();
}

struct Figures {
    QList<double> open, account, type, last;
    int held = 0;
};

// One round on the current company; `r` varies the account and the type.
void measureOnce(Figures& f, int r, bool keep)
{
    ledger::TfrmGLHistory* w = nullptr;
    const double open = ms([&] {
        w = new ledger::TfrmGLHistory;
        w->show();
    });
    const double account = ms([&] {
        ledger::GLHistoryChoice c;
        c.glAccountId = 1 + r;
        c.year = 2008;
        w->applyChoice(c);
        w->FormShow();
    });
    const double type = ms([&] {
        ledger::GLHistoryChoice c;
        c.accountType = 1 + r % 5;
        w->applyChoice(c);
        w->FormShow();
    });
    const double last = ms([&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(w->grid, &end);
    });
    if (keep) {
        f.open << open;
        f.account << account;
        f.type << type;
        f.last << last;
    }
    f.held = std::max(f.held, w->grid->model()->rowCount());
    w->hide();
    delete w;
}

// Every size's company is made and kept open; the rounds go over the sizes in
// turn (the first round warms the caches), so that the load of the machine
// falls on every size alike.
void run(const char* label, const QList<int>& sizes, const std::function<CompanyLocation(int)>& location)
{
    constexpr int Rounds = 7;
    std::vector<std::unique_ptr<db::Database>> dbs;
    std::vector<CompanyLocation> locs;
    for (int n : sizes) {
        locs.push_back(location(n));
        auto created = database::createCompanyTables(locs.back());
        QElapsedTimer t;
        t.start();
        generate(*created, n);
        std::fprintf(stderr, "%s: %d vouchers (%d history lines) written in %.1f s\n", label, n, 2 * n, t.nsecsElapsed() / 1e9);
        created.reset();
        dbs.push_back(database::openCompanyDatabase(locs.back()));
    }
    std::vector<Figures> figures(sizes.size());
    for (int r = 0; r <= Rounds; ++r)
        for (size_t k = 0; k < dbs.size(); ++k) {
            database::setCurrentCompany(std::move(dbs[k]));
            measureOnce(figures[k], r, r > 0);
            dbs[k] = database::takeCurrentCompany();
        }
    const Figures& b = figures[0];
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    for (size_t k = 0; k < dbs.size(); ++k) {
        const Figures& f = figures[k];
        std::printf("%-10s %8d | open %6.2f ms (%4.2f) | account+year %6.2f ms (%4.2f) | type %6.2f ms (%4.2f) | last %6.2f ms (%4.2f) | "
                    "grid rows %4d | peak RSS %ld MB\n",
                    label, sizes[int(k)], median(f.open), median(f.open) / median(b.open), median(f.account),
                    median(f.account) / median(b.account), median(f.type), median(f.type) / median(b.type), median(f.last),
                    median(f.last) / median(b.last), f.held, u.ru_maxrss / 1024);
    }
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
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("hist%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes,
            [&](int n) { return serverCompany(QStringLiteral("kt7histbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
