// What numbering a voucher costs in a busy period: N vouchers of three lines
// are written through the ledger's voucher writer, the code every posting
// run hands its vouchers to (the counter locked for the run, 250 vouchers a
// transaction as the runs commit), once into a period that already holds
// 50,000 vouchers and once into an empty one, the counter standing at the
// same number in both. Prints the cost a voucher of each and their ratio
// (busy / empty; 1.0 = the period's size costs nothing), and checks that both
// gave the same numbers and left the counter alike.
//   bench_voucher_numbering [N ...]      (default: 2000)
// The PostgreSQL line appears when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/VoucherWriter.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kt7;
using db::Database;
using db::Engine;
using namespace kt7::bench;

namespace {

constexpr int Busy = 50'000;
constexpr int Accounts = 10;
constexpr int Batch = 250;
constexpr int Year = 2008, Period = 3;

// The accounts, and `vouchers` posted vouchers of the period numbered from
// 1001 (headers only: the writer reads only their numbers); the counter at
// JVID 1,000,000 and number 1001 + Busy either way.
void generate(Database& db, int vouchers)
{
    const Engine e = db.engine();
    db.transaction([&] {
        Exec acct(db, R"(INSERT INTO "GLAccnt" ("GLAccountID", "GLAccount", "AccountName", "AccountType") VALUES (?, ?, ?, 1))");
        for (int a = 1; a <= Accounts; ++a) acct({a, QString::number(1000 + a), QStringLiteral("Account %1").arg(a)});
        Rows jv(
            db,
            R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "TransType", "JVAmount", "Posted", "AutoReverse") VALUES)",
            e == Engine::PostgreSQL
                ? QStringLiteral("(CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), CAST(? AS integer), 'GL', 'JV', 0, "
                                 "CAST(? AS boolean), CAST(? AS boolean))")
                : QStringLiteral("(?, ?, ?, ?, 'GL', 'JV', 0, ?, ?)"));
        constexpr int Chunk = 500;
        for (int from = 0; from < vouchers; from += Chunk) {
            const int n = std::min(Chunk, vouchers - from);
            QVariantList values;
            for (int i = from; i < from + n; ++i) values << i << Year << Period << 1001 + i << flag(e, true) << flag(e, false);
            jv(n, values);
        }
        Exec counter(db, R"(INSERT INTO "JVCtl" ("NextJVID", "NextJVNumber") VALUES (?, ?))");
        counter({1'000'000, 1001 + Busy});
    });
    if (e == Engine::PostgreSQL) {
        QSqlQuery analyze(db.connection());
        analyze.exec(QStringLiteral(R"(ANALYZE "JV")"));
    }
}

// Writes `count` vouchers into the period; the seconds taken.
double post(Database& db, int count)
{
    ledger::VoucherWriter writer(db);
    if (!db.lockTable(QStringLiteral("JVCtl"))) throw db::DbError(db::ErrTableLocked, QStringLiteral("JVCtl is locked"));
    const double s = seconds([&] {
        db::Transaction batch(db);
        for (int i = 0; i < count; ++i) {
            if (i > 0 && i % Batch == 0) batch.commitAndBegin();
            ledger::JournalVoucher v = ledger::postingVoucher(Year, Period, QStringLiteral("AP"), QStringLiteral("Inv"),
                                                              QDate(Year, Period, 15), QStringLiteral("AP Invoice %1").arg(i));
            const Money amount = Money::fromCents(100 + i);
            ledger::addLine(v, 1, 1 + i % Accounts, {}, amount);
            ledger::addLine(v, 2, 1 + (i + 3) % Accounts, {}, amount);
            ledger::addLine(v, 3, 1 + (i + 7) % Accounts, {}, -amount - amount);
            if (!writer.write(v)) throw db::DbError(db::ErrGeneral, QStringLiteral("voucher refused"));
        }
        batch.commit();
    });
    db.unlockTable(QStringLiteral("JVCtl"));
    return s;
}

// The numbers the written vouchers took, and the counter.
QString numbers(Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*), MIN("JVNumber"), MAX("JVNumber"), SUM("JVNumber"), (SELECT MAX("NextJVNumber") FROM "JVCtl"),)"
              << R"((SELECT MAX("NextJVID") FROM "JVCtl") FROM "JV" WHERE "Source" = 'AP')";
    q.open();
    q.next();
    QStringList out;
    for (int i = 0; i < 6; ++i) out << q.value(i).toString();
    return out.join(QLatin1Char('/'));
}

void run(const char* label, const CompanyAt& location, int count)
{
    const db::CompanyLocation locBusy = location(QStringLiteral("busy")), locEmpty = location(QStringLiteral("empty"));
    auto busy = database::createCompanyTables(locBusy);
    auto empty = database::createCompanyTables(locEmpty);
    generate(*busy, Busy);
    generate(*empty, 0);
    // Alternated, busy first then empty, then again; the faster of each.
    double tBusy = 1e9, tEmpty = 1e9;
    for (int round = 0; round < 2; ++round) {
        tBusy = std::min(tBusy, post(*busy, count / 2));
        tEmpty = std::min(tEmpty, post(*empty, count / 2));
    }
    const int each = count / 2;
    const QString a = numbers(*busy), b = numbers(*empty);
    std::printf("%-10s vouchers %6d | period of %d: %6.3f ms a voucher | empty period: %6.3f ms a voucher | ratio %4.2f | %s\n", label,
                count, Busy, tBusy * 1000 / each, tEmpty * 1000 / each, tBusy / tEmpty,
                a == b ? "same numbers" : qPrintable(QStringLiteral("DIFFERENT %1 vs %2").arg(a, b)));
    std::fflush(stdout);
    busy.reset();
    empty.reset();
    dropServerCompanies(locBusy, locEmpty);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    forEachSizeAndEngine(argc, argv, {2000}, QStringLiteral("kt7jvnumbench"), run);
    return 0;
}
