// Posting throughput of journal vouchers: a generated company with N vouchers
// (two to eight lines each over a few hundred accounts, one in ten
// auto-reversing) is posted through JVPostingRun, the code the Post Journal
// Vouchers dialog runs. The same history rows and balance updates are then
// written to an identical company with plain prepared SQL, committed every
// 250 vouchers as the run commits, as the ceiling. Prints vouchers per second and the ratio (run / ceiling).
//   bench_jv_posting [N ...]        (default: 10000 100000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/JVPosting.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <tuple>

using namespace kt7;
using db::CompanyLocation;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

constexpr int Accounts = 300;

// Accounts and N balanced vouchers; the same seed gives the same company.
void generate(Database& db, int vouchers)
{
    const Engine e = db.engine();
    QRandomGenerator rng(20081231);
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        for (int a = 1; a <= Accounts; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Exec jv(db, R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "TransDate", "TransDescription", "JVAmount", "Posted", "AutoReverse") VALUES (?, ?, ?, ?, 'GL', 'JV', ?, ?, ?, ?, ?))");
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
            jv({id, 2008, period, 1000 + id, day(e, QDate(2008, period, 1 + rng.bounded(28))), QStringLiteral("Voucher %1").arg(id),
                debit * 100, flag(e, false), flag(e, rng.bounded(10) == 0)});
        }
    });
}

// The ceiling: the same rows with plain prepared SQL, committed in batches of
// 250 vouchers like the run (one transaction over 100,000 vouchers slows the
// server to a crawl and would not be a ceiling).
void plainSql(Database& db)
{
    const Engine e = db.engine();
    const bool pg = e == Engine::PostgreSQL;
    struct H { int id, year, period, number; QVariant date; QString text; bool rev; };
    struct L { int account; QVariant sub; qint64 amount; };
    QList<H> heads;
    std::map<int, QList<L>> lines;
    {
        QSqlQuery hq(db.connection());
        hq.exec(R"(SELECT "JVID", "GLYear", "GLPeriod", "JVNumber", "TransDate", "TransDescription", "AutoReverse" FROM "JV" WHERE "Posted" IS NOT TRUE ORDER BY "JVID")");
        while (hq.next())
            heads.push_back({hq.value(0).toInt(), hq.value(1).toInt(), hq.value(2).toInt(), hq.value(3).toInt(), hq.value(4),
                             hq.value(5).toString(), hq.value(6).toBool()});
        QSqlQuery lq(db.connection());
        lq.exec(R"(SELECT "JVID", "GLAccountID", "SubAccount1ID", "GLAmount" FROM "JVDet" ORDER BY "JVID", "Seq")");
        while (lq.next()) lines[lq.value(0).toInt()].push_back({lq.value(1).toInt(), lq.value(2), lq.value(3).toLongLong()});

        Exec posted(db, R"(UPDATE "JV" SET "Posted" = TRUE WHERE "JVID" = ?)");
        Exec hist(db, pg ? R"(INSERT INTO "GLHist" ("GLAccountID", "SubAccount1ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "JVID", "Reconciled", "Reconciling") VALUES (?, CAST(? AS integer), ?, ?, 'GL', ?, ?, CAST(? AS date), ?, ?, ?, FALSE, FALSE))"
                         : R"(INSERT INTO "GLHist" ("GLHistID", "GLAccountID", "SubAccount1ID", "GLYear", "GLPeriod", "Source", "TransType", "JVNumber", "TransDate", "Amount", "TransDescription", "JVID", "Reconciled", "Reconciling") VALUES (?, ?, ?, ?, ?, 'GL', ?, ?, ?, ?, ?, ?, 0, 0))");
        std::map<int, std::unique_ptr<Exec>> update;
        Exec insert(db, pg ? R"(INSERT INTO "GLActual" ("GLAccountID", "SubAccount1ID", "GLYear", "ActualBudget", "Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6", "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12") VALUES (?, CAST(? AS integer), ?, 'A', CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS bigint)))"
                               : R"(INSERT INTO "GLActual" ("GLAccountID", "SubAccount1ID", "GLYear", "ActualBudget", "Amount1", "Amount2", "Amount3", "Amount4", "Amount5", "Amount6", "Amount7", "Amount8", "Amount9", "Amount10", "Amount11", "Amount12") VALUES (?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        int histId = 0;
        auto balance = [&](const L& l, int year, int period, qint64 amount) {
            auto& u = update[period];
            if (!u)
                u = std::make_unique<Exec>(db, QStringLiteral(R"(UPDATE "GLActual" SET "Amount%1" = COALESCE("Amount%1", 0) + %2 WHERE "GLAccountID" = ? AND "SubAccount1ID" %3 AND "SubAccount2ID" IS NULL AND "SubAccount3ID" IS NULL AND "GLYear" = ?)")
                                                   .arg(period)
                                                   .arg(pg ? "CAST(? AS bigint)" : "?", pg ? "IS NOT DISTINCT FROM CAST(? AS integer)" : "IS ?"));
            if ((*u)({amount, l.account, l.sub, year}).numRowsAffected() > 0) return;
            QVariantList v{l.account, l.sub, year};
            for (int p = 1; p <= 12; ++p) v << (p == period ? QVariant(amount) : QVariant(QMetaType(QMetaType::LongLong)));
            insert(v);
        };
        db::Transaction batch(db);
        int inBatch = 0;
        for (const H& h : heads) {
            if (++inBatch > 250) {
                batch.commitAndBegin();
                inBatch = 1;
            }
            posted({h.id});
            const ledger::YearPeriod next = ledger::periodAfter(h.year, h.period);
            for (const L& l : lines[h.id]) {
                hist(QVariantList{++histId, l.account, l.sub, h.year, h.period, "JV", h.number, h.date, l.amount, h.text, h.id}.mid(pg ? 1 : 0));
                if (h.rev) hist(QVariantList{++histId, l.account, l.sub, next.year, next.period, "JVR", h.number, h.date, -l.amount, h.text, h.id}.mid(pg ? 1 : 0));
            }
            for (const L& l : lines[h.id]) {
                balance(l, h.year, h.period, l.amount);
                if (h.rev) balance(l, next.year, next.period, -l.amount);
            }
        }
        batch.commit();
    }
}

QString checksum(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), SUM("Amount"), SUM("GLAccountID" * "GLPeriod") FROM "GLHist")";
    q.open();
    q.next();
    db::Query a(db);
    a.lines() << R"(SELECT COUNT(*), SUM(COALESCE("Amount1", 0) + COALESCE("Amount7", 0) * 3 + COALESCE("Amount12", 0) * 7) FROM "GLActual")";
    a.open();
    a.next();
    return QStringLiteral("%1/%2/%3 %4/%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                a.value(0).toString(), a.value(1).toString());
}

void run(const char* label, const std::function<CompanyLocation(const QString&)>& location, int vouchers)
{
    const CompanyLocation locRun = location(QStringLiteral("run")), locRef = location(QStringLiteral("ref"));
    auto dbRun = database::createCompanyTables(locRun);
    auto dbRef = database::createCompanyTables(locRef);
    generate(*dbRun, vouchers);
    generate(*dbRef, vouchers);

    ledger::JVPostingResult r;
    qint64 statements = 0; // each a round trip on the server
    dbRun->setStatementHook([&](const QString&) { ++statements; });
    const double tRun = seconds([&] {
        ledger::JVPostingRun run(*dbRun);
        r = run.run([](const QString&) { return false; });
    });
    dbRun->setStatementHook({});
    const double tRef = seconds([&] { plainSql(*dbRef); });
    const QString a = checksum(*dbRun), b = checksum(*dbRef);
    std::printf("%-10s vouchers %7d posted %7d | run %8.0f vouchers/s (%6.2f s), %4.2f statements/voucher | plain SQL %8.0f vouchers/s (%6.2f s) | ratio %4.2f | %s\n",
                label, vouchers, r.posted, vouchers / tRun, tRun, double(statements) / vouchers, vouchers / tRef, tRef, tRef / tRun,
                a == b ? "same rows" : qPrintable(QStringLiteral("DIFFERENT %1 vs %2").arg(a, b)));
    std::fflush(stdout);
    dbRun.reset();
    dbRef.reset();
    if (locRun.engine == Engine::PostgreSQL) {
        Database::dropCompany(locRun);
        Database::dropCompany(locRef);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) sizes << std::atoi(argv[i]);
    if (sizes.isEmpty()) sizes = {10000, 100000};
    QTemporaryDir dir;
    for (int n : sizes) {
        run("SQLite", [&](const QString& name) { return CompanyLocation::local(dir.filePath(name + QString::number(n))); }, n);
        if (serverNamed())
            run("PostgreSQL",
                [&](const QString& name) {
                    return serverCompany(QStringLiteral("kt7jvbench_%1_%2_%3").arg(name).arg(n).arg(QCoreApplication::applicationPid()));
                },
                n);
    }
    return 0;
}
