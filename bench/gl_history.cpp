// GL History at growing sizes: a company with N posted vouchers of two history
// lines each over 300 accounts (generated with plain SQL), then the window
// as a user meets it, offscreen: open it (cursor, grid model, first block),
// filter it to one account and year (the account index's range), filter it to
// one account type (the accounts read through the filter), and go to its last
// row (Ctrl+End). Each figure is the median of several runs; the ratio is to
// the smallest N. Also prints the rows the grid holds and the peak memory.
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
#include <sys/resource.h>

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
        series(2 * n,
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
    double open = 0, account = 0, type = 0, last = 0;
    int held = 0;
};

Figures measure()
{
    constexpr int Runs = 7;
    QList<double> open, account, type, last;
    int held = 0;
    for (int r = 0; r < Runs; ++r) {
        ledger::TfrmGLHistory* w = nullptr;
        open << ms([&] {
            w = new ledger::TfrmGLHistory;
            w->show();
        });
        account << ms([&] {
            ledger::GLHistoryChoice c;
            c.glAccountId = 1 + r;
            c.year = 2008;
            w->applyChoice(c);
            w->FormShow();
        });
        type << ms([&] {
            ledger::GLHistoryChoice c;
            c.accountType = 1 + r % 5;
            w->applyChoice(c);
            w->FormShow();
        });
        last << ms([&] {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(w->grid, &end);
        });
        held = std::max(held, w->grid->model()->rowCount());
        w->hide();
        delete w;
    }
    return {median(open), median(account), median(type), median(last), held};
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
            std::fprintf(stderr, "%s: %d vouchers (%d history lines) written in %.1f s\n", label, n, 2 * n, t.nsecsElapsed() / 1e9);
        }
        database::setCurrentCompany(database::openCompanyDatabase(loc));
        measure(); // warm the caches
        const Figures f = measure();
        if (n == sizes.first()) base = f;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("%-10s %8d | open %6.2f ms (%4.2f) | account+year %6.2f ms (%4.2f) | type %6.2f ms (%4.2f) | last %6.2f ms (%4.2f) | grid rows %4d | peak RSS %ld MB\n",
                    label, n, f.open, f.open / base.open, f.account, f.account / base.account, f.type, f.type / base.type, f.last,
                    f.last / base.last, f.held, u.ru_maxrss / 1024);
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
    if (sizes.isEmpty()) sizes = {1000, 100000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("hist%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes, [&](int n) {
            return serverCompany(QStringLiteral("kt7histbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid()));
        });
    return 0;
}
