// Aged receivables as the history grows: companies with the same 1,000 open
// invoices (200 customers, dates over a year) and N fully paid invoices of
// history each, all open at once; agedReceivables() (the report's data) and
// statementCustomers() with a minimum owing (the statements' data) are timed
// on each company in turn, round after round, so that the load of the
// machine falls on every size alike. Each figure is the median of the rounds;
// the ratio is to the smallest N. The cost should follow the open invoices.
//   bench_aged_receivables [N ...]        (default: 10000 100000)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "platform/db/Query.h"
#include "receivables/ARStatementsReport.h"
#include "receivables/AgedReceivables.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace kt7;
using db::CompanyLocation;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

constexpr int Customers = 200, Open = 1000, Rounds = 15;

void generate(Database& db, int paid)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20081130);
    db.transaction([&] {
        Exec cur(
            db,
            R"(INSERT INTO "Currency" ("CurrencyID", "CurrencyName", "ExchangeRate", "APGLAccountID", "APDiscGLAccountID", "ARGLAccountID", "ARDiscGLAccountID") VALUES (1, 'Home', 1, 1, 1, 1, 1))");
        cur({});
        Exec cust(
            db,
            R"(INSERT INTO "Customer" ("CustomerID", "CustomerNo", "CustomerName", "CurrencyID", "PrintStatement") VALUES (?, ?, ?, 1, ?))");
        for (int c = 1; c <= Customers; ++c) cust({c, QStringLiteral("C%1").arg(c), QStringLiteral("Customer %1").arg(c), flag(e, true)});
        Exec inv(
            db,
            R"(INSERT INTO "ARInv" ("ARInvoiceID", "CustomerID", "InvoiceNo", "InvoiceDate", "InvoiceAmount", "PaidAmount", "Owing", "GLPeriod", "GLYear", "Printed", "Posted", "CurrencyID") VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2008, ?, ?, 1))");
        // Paid history first, then the open invoices: the open ones are the newest.
        for (int id = 1; id <= paid + Open; ++id) {
            const qint64 amount = qint64(1000 + rng.bounded(500000)) * 100;
            const bool open = id > paid;
            inv({id, 1 + rng.bounded(Customers), QString::number(100000 + id), day(e, QDate(2008, 1, 1).addDays(rng.bounded(365))), amount,
                 open ? 0 : amount, open ? amount : 0, flag(e, true), flag(e, true)});
        }
    });
    db::Query a(db);
    a.lines() << (e == Engine::SQLite ? "ANALYZE" : R"(ANALYZE "ARInv")");
    a.exec();
}

void run(const char* label, const QList<int>& sizes, const std::function<CompanyLocation(int)>& location)
{
    std::vector<std::unique_ptr<Database>> dbs;
    std::vector<CompanyLocation> locs;
    for (int n : sizes) {
        locs.push_back(location(n));
        auto created = database::createCompanyTables(locs.back());
        generate(*created, n);
        created.reset();
        dbs.push_back(database::openCompanyDatabase(locs.back()));
    }
    receivables::AgingOptions aging;
    aging.asOfDate = QDate(2009, 1, 1);
    receivables::AgingOptions statements = aging;
    statements.minOwing = Money::fromUnits(1000 * 10000);
    std::vector<QList<double>> agedMs(sizes.size()), stmtMs(sizes.size());
    std::vector<int> customers(sizes.size());
    for (int r = 0; r < Rounds + 1; ++r)
        for (size_t k = 0; k < dbs.size(); ++k) {
            int found = 0;
            const double a = ms([&] { found = int(receivables::agedReceivables(*dbs[k], aging).customers.size()); });
            const double s = ms([&] { receivables::statementCustomers(*dbs[k], statements); });
            customers[k] = found;
            if (r == 0) continue; // warms the caches
            agedMs[k] << a;
            stmtMs[k] << s;
        }
    const double baseAged = median(agedMs[0]), baseStmt = median(stmtMs[0]);
    for (size_t k = 0; k < dbs.size(); ++k)
        std::printf("%-10s open %5d paid %7d | aged receivables %8.2f ms (%5.2f) | statements %8.2f ms (%5.2f) | customers %d\n", label,
                    Open, sizes[int(k)], median(agedMs[k]), median(agedMs[k]) / baseAged, median(stmtMs[k]), median(stmtMs[k]) / baseStmt,
                    customers[k]);
    std::fflush(stdout);
    dbs.clear();
    for (const CompanyLocation& loc : locs)
        if (loc.engine == Engine::PostgreSQL) Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {10000, 100000};
    QTemporaryDir dir;
    run("SQLite", sizes, [&](int n) { return CompanyLocation::local(dir.filePath(QStringLiteral("aged%1").arg(n))); });
    if (serverNamed())
        run("PostgreSQL", sizes,
            [&](int n) { return serverCompany(QStringLiteral("kt7agedbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())); });
    return 0;
}
