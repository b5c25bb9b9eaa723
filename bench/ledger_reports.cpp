// Ledger reports on a large posted company: the trial balance of one period
// and the general ledger report of one busy account, each laid out to the
// finished page model, beside the plain SQL query that fetches the same
// figures in the same run, and beside one pass over the whole ledger history.
// The company is the posting bench's: N vouchers (two to eight lines each over
// 300 accounts, one line in five on a sub-account, one voucher in ten
// auto-reversing), posted through JVPostingRun.
//   bench_ledger_reports [N]        (default: 100000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/GeneralLedgerReport.h"
#include "ledger/JVPosting.h"
#include "ledger/TrialBalanceReport.h"
#include "platform/report/PrinterService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace kt7;
using db::CompanyLocation;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

constexpr int Accounts = 300;
constexpr int Year = 2008;
constexpr int Period = 6;

// The posting bench's company: the same seed gives the same vouchers.
void generate(Database& db, int vouchers)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20081231);
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        for (int a = 1; a <= Accounts; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Exec sub(db, R"(INSERT INTO "GLAcSub1" ("SubAccountID", "SubAccount", "SubAccountName") VALUES (?, ?, ?))");
        for (int s = 1; s <= 3; ++s) sub({s, QStringLiteral("S%1").arg(s), QStringLiteral("Branch %1").arg(s)});
        Exec jv(
            db,
            R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'GL', 'JV', ?, ?, ?, ?, ?))");
        Exec det(db, R"(INSERT INTO "JVDet" ("JVID", "Seq", "GLAccountID", "SubAccount1ID", "GLAmount") VALUES (?, ?, ?, ?, ?))");
        for (int id = 1; id <= vouchers; ++id) {
            const int period = 1 + rng.bounded(12);
            const int lines = 2 + rng.bounded(7);
            qint64 sum = 0, debit = 0;
            for (int s = 1; s <= lines; ++s) {
                qint64 amount = s < lines ? qint64(rng.bounded(2000000)) - 1000000 : -sum;
                sum += amount;
                debit += amount > 0 ? amount : 0;
                const QVariant sub = rng.bounded(5) == 0 ? QVariant(1 + rng.bounded(3)) : QVariant(QMetaType(QMetaType::Int));
                det({id, s, 1 + rng.bounded(Accounts), sub, amount * 100});
            }
            jv({id, Year, period, 1000 + id, day(e, QDate(Year, period, 1 + rng.bounded(28))), QStringLiteral("Voucher %1").arg(id),
                debit * 100, flag(e, false), flag(e, rng.bounded(10) == 0)});
        }
    });
}

// The best of `runs` timings, in milliseconds (the first run warms the caches).
double bestMs(int runs, const std::function<void()>& fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

int drain(Database& db, const QString& sql, const QVariantList& binds)
{
    Exec q(db, sql);
    QSqlQuery& r = q(binds);
    int rows = 0;
    while (r.next()) {
        ++rows;
        (void)r.value(0); // each row read, as a report would
    }
    return rows;
}

void run(const char* label, const CompanyLocation& loc, int vouchers)
{
    auto db = database::createCompanyTables(loc);
    generate(*db, vouchers);
    ledger::JVPostingRun posting(*db);
    const ledger::JVPostingResult posted = posting.run([](const QString&) { return false; });
    QSqlQuery count(db->connection());
    count.exec(R"(SELECT COUNT(*) FROM "GLHist")");
    count.next();
    const int historyRows = count.value(0).toInt();
    const bool pg = db->engine() == Engine::PostgreSQL;

    // Trial balance: the report to its pages, the same figures by plain SQL, one pass over history.
    int tbLines = 0, tbPages = 0;
    const double tReport = bestMs(qEnvironmentVariableIntValue("KT7_TB_RUNS") > 0 ? qEnvironmentVariableIntValue("KT7_TB_RUNS") : 5, [&] {
        ledger::TrptTrialBalance r(*db, Period, Year);
        tbLines = int(r.lines().size());
        tbPages = r.layout().pageCount();
    });
    const double tData = bestMs(5, [&] { tbLines = int(ledger::trialBalanceLines(*db, Year, Period).size()); });
    std::printf("  (trial balance figures alone %.1f ms)\n", tData);
    QString balance = R"(COALESCE("OpeningBal", 0))";
    for (int p = 1; p <= Period; ++p) balance += QStringLiteral(R"( + COALESCE("Amount%1", 0))").arg(p);
    const QString tbSql =
        QStringLiteral(
            R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", SUM(COALESCE("Amount%1", 0)), SUM(%2) FROM (SELECT * FROM "GLActual" WHERE "GLYear" = ? UNION ALL SELECT * FROM "GLBudget" WHERE "GLYear" = ?) t GROUP BY "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID")")
            .arg(Period)
            .arg(balance);
    int sqlRows = 0;
    const double tSql = bestMs(5, [&] { sqlRows = drain(*db, tbSql, {Year, Year}); });
    const QString histSql =
        pg ? QStringLiteral(
            R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", SUM(CASE WHEN "GLPeriod" = ? THEN "Amount" ELSE 0 END), SUM("Amount") FROM "GLHist" WHERE "GLYear" = ? AND "GLPeriod" <= ? GROUP BY "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID")")
           : QStringLiteral(
               R"(SELECT "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", SUM(CASE WHEN "GLPeriod" = ? THEN "Amount" ELSE 0 END), SUM("Amount") FROM "GLHist" NOT INDEXED WHERE "GLYear" = ? AND "GLPeriod" <= ? GROUP BY "GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID")");
    const double tHist = bestMs(3, [&] { drain(*db, histSql, {Period, Year, Period}); });
    std::printf("%-10s vouchers %6d posted %6d history rows %7d\n", label, vouchers, posted.posted, historyRows);
    std::printf("  trial balance, period %d: %d lines, %d pages | report %8.1f ms | plain SQL %7.1f ms (%d rows) | ratio %5.2f | "
                "history pass %8.1f ms | history / report %6.1f\n",
                Period, tbLines, tbPages, tReport, tSql, sqlRows, tSql / tReport, tHist, tHist / tReport);

    // General ledger of the busiest account in the period, and of a quiet one.
    QSqlQuery busy(db->connection());
    busy.prepare(
        R"(SELECT "GLAccountID", COUNT(*) AS n FROM "GLHist" WHERE "GLYear" = ? AND "GLPeriod" = ? GROUP BY "GLAccountID" ORDER BY n DESC, "GLAccountID")");
    busy.addBindValue(Year);
    busy.addBindValue(Period);
    busy.exec();
    QList<std::pair<int, int>> byRows;
    while (busy.next()) byRows.append({busy.value(0).toInt(), busy.value(1).toInt()});
    for (const auto& [account, rows] : {byRows.first(), byRows.last()}) {
        int pages = 0;
        const double tGl = bestMs(5, [&] {
            ledger::TrptGeneralLedger r(*db, Period, Year, account);
            pages = r.layout().pageCount();
        });
        const QString glSql =
            pg ? QStringLiteral(
                R"(SELECT "Source", "TransType", "JVNumber", "TransDate", "TransDescription", "Amount" FROM "GLHist" WHERE "GLAccountID" = ? AND "GLYear" = ? AND "GLPeriod" = ? ORDER BY "SubAccount1ID" NULLS FIRST, "SubAccount2ID" NULLS FIRST, "SubAccount3ID" NULLS FIRST, "Source", "TransType" NULLS FIRST, "JVNumber")")
               : QStringLiteral(
                   R"(SELECT "Source", "TransType", "JVNumber", "TransDate", "TransDescription", "Amount" FROM "GLHist" WHERE "GLAccountID" = ? AND "GLYear" = ? AND "GLPeriod" = ? ORDER BY "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "Source", "TransType", "JVNumber")");
        const double tGlSql = bestMs(5, [&] { drain(*db, glSql, {account, Year, Period}); });
        std::printf("  general ledger, account %d: %d rows, %d pages | report %7.1f ms (%5.1f us/row) | plain SQL %6.1f ms | "
                    "ratio %5.2f | history pass / report %6.1f\n",
                    account, rows, pages, tGl, tGl * 1000 / rows, tGlSql, tGlSql / tGl, tHist / tGl);
    }
    std::fflush(stdout);
    db.reset();
    if (loc.engine == Engine::PostgreSQL) Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the page model measures wrapped text with the fonts
    report::RecordingPrinter printer;
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    run("SQLite", CompanyLocation::local(dir.filePath(QStringLiteral("reports"))), n);
    if (serverNamed())
        run("PostgreSQL", serverCompany(QStringLiteral("kt7reportbench_%1_%2").arg(n).arg(QCoreApplication::applicationPid())), n);
    return 0;
}
