// What numbering a voucher costs, through the ledger's voucher writer, the
// code every posting run hands its vouchers to (the counter locked for the
// run, 250 vouchers a transaction as the runs commit), vouchers of three
// lines, each case twice: the vouchers written one after another in the
// batch's transaction, and each in a savepoint of its own as a posting run
// writes each document (on the server each use of a row the batch keeps
// updating, as the counter row, then costs more as the batch goes on):
// - In a busy period: N vouchers once into a period that already holds
//   50,000 vouchers and once into an empty one, the counter standing at the
//   same number in both, twice in turn. Prints each round and the ratio of
//   the faster of each (busy / empty; 1.0 = the period's size costs
//   nothing), and checks that both gave the same numbers and left the
//   counter alike.
// - Along one long run: a company whose JV table was analyzed while empty
//   and one analyzed holding 10 vouchers (as Pack leaves a young company,
//   or as a server's automatic analyze finds one), then 10,000 vouchers in
//   one run. Prints each 1,000 and the ratio of the last 1,000 to the first
//   (1.0 = the run's own length costs nothing), and checks the numbers
//   handed out.
//   bench_voucher_numbering [N ...] [--long COUNT] [--long-only]
//   (default: 2000; the long runs 10,000 unless --long says; --long-only
//   skips the busy period)
// The PostgreSQL lines appear when the KT7_TEST_PG_* variables name a server.
#include "BenchSupport.h"
#include "database/CompanyDatabase.h"
#include "ledger/VoucherWriter.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstring>
#include <vector>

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

// How the vouchers of a batch are written: in the batch's transaction, or
// each in a savepoint of its own as the posting runs write each document.
enum class Frame { Batch, Savepoints };
const Frame Frames[] = {Frame::Batch, Frame::Savepoints};
const char* frameName(Frame f) { return f == Frame::Savepoints ? "a savepoint each" : "no savepoints"; }

// Writes `count` vouchers into the period in one run; the seconds taken by
// each `block` vouchers (the last block possibly shorter).
QList<double> post(Database& db, int count, int block, Frame frame)
{
    ledger::VoucherWriter writer(db);
    if (!db.lockTable(QStringLiteral("JVCtl"))) throw db::DbError(db::ErrTableLocked, QStringLiteral("JVCtl is locked"));
    QList<double> blocks;
    {
        db::Transaction batch(db);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i) {
            if (i > 0 && i % Batch == 0) batch.commitAndBegin();
            if (i > 0 && i % block == 0) {
                blocks << t.nsecsElapsed() / 1e9;
                t.restart();
            }
            ledger::JournalVoucher v = ledger::postingVoucher(Year, Period, QStringLiteral("AP"), QStringLiteral("Inv"),
                                                              QDate(Year, Period, 15), QStringLiteral("AP Invoice %1").arg(i));
            const Money amount = Money::fromCents(100 + i);
            ledger::addLine(v, 1, 1 + i % Accounts, {}, amount);
            ledger::addLine(v, 2, 1 + (i + 3) % Accounts, {}, amount);
            ledger::addLine(v, 3, 1 + (i + 7) % Accounts, {}, -amount - amount);
            auto write = [&] {
                if (!writer.write(v)) throw db::DbError(db::ErrGeneral, QStringLiteral("voucher refused"));
            };
            if (frame == Frame::Savepoints) db.transaction(write);
            else write();
        }
        batch.commit();
        blocks << t.nsecsElapsed() / 1e9;
    }
    db.unlockTable(QStringLiteral("JVCtl"));
    return blocks;
}

double post(Database& db, int count, Frame frame) { return post(db, count, count, frame).constFirst(); }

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
    // Alternated, busy first then empty, then again; every round shown, the
    // faster of each kept; each frame in turn on the same two companies.
    const int each = count / 2;
    for (Frame frame : Frames) {
        double tBusy = 1e9, tEmpty = 1e9;
        for (int round = 0; round < 2; ++round) {
            const double b = post(*busy, each, frame), e = post(*empty, each, frame);
            std::printf("%-10s vouchers %6d, %-16s | round %d: period of %d %6.3f ms a voucher, empty period %6.3f ms a voucher\n", label,
                        count, frameName(frame), round + 1, Busy, b * 1000 / each, e * 1000 / each);
            tBusy = std::min(tBusy, b);
            tEmpty = std::min(tEmpty, e);
        }
        const QString a = numbers(*busy), b = numbers(*empty);
        std::printf("%-10s vouchers %6d, %-16s | period of %d: %6.3f ms a voucher | empty period: %6.3f ms a voucher | ratio %4.2f | "
                    "%s\n",
                    label, count, frameName(frame), Busy, tBusy * 1000 / each, tEmpty * 1000 / each, tBusy / tEmpty,
                    a == b ? "same numbers" : qPrintable(QStringLiteral("DIFFERENT %1 vs %2").arg(a, b)));
        std::fflush(stdout);
    }
    busy.reset();
    empty.reset();
    dropServerCompanies(locBusy, locEmpty);
}

// The long run: a young company's JV table analyzed while holding
// `analyzed` vouchers (of the same period), then one run of `count`
// vouchers, shown by the 1,000.
void runLong(const char* label, const CompanyAt& location, int count, int analyzed, Frame frame)
{
    constexpr int Block = 1000;
    const db::CompanyLocation loc = location(QStringLiteral("long%1%2").arg(analyzed).arg(frame == Frame::Savepoints ? "s" : ""));
    {
        auto db = database::createCompanyTables(loc);
        generate(*db, analyzed);
        QSqlQuery analyze(db->connection());
        if (!analyze.exec(db->engine() == Engine::PostgreSQL ? QStringLiteral(R"(VACUUM ANALYZE "JV")") : QStringLiteral("ANALYZE")))
            throw db->classify(analyze.lastError());
        const QList<double> blocks = post(*db, count, Block, frame);
        QStringList each;
        for (double b : blocks) each << QString::number(b * 1000 / Block, 'f', 3);
        // Numbers from the counter's, one after another; the counter past the last.
        const QString expected = QStringLiteral("%1/%2/%3/%4/%5/%6")
                                     .arg(count)
                                     .arg(1001 + Busy)
                                     .arg(1000 + Busy + count)
                                     .arg(qint64(count) * (2001 + 2 * Busy + count) / 2)
                                     .arg(1001 + Busy + count)
                                     .arg(1'000'000 + count);
        const QString got = numbers(*db);
        // The slowest too: a server that drops its kept plans (its cache of
        // them overrun by other sessions' work) plans the statement again
        // part-way, and a run's cost can then fall back before its end.
        const double slowest = *std::max_element(blocks.begin(), blocks.end());
        std::printf("%-10s vouchers %6d in one run, %-16s, JV analyzed holding %2d | ms a voucher by the %d: %s | last %d / first "
                    "%d: %4.2f (slowest / first %4.2f) | %s\n",
                    label, count, frameName(frame), analyzed, Block, qPrintable(each.join(QLatin1Char(' '))), Block, Block,
                    blocks.constLast() / blocks.constFirst(), slowest / blocks.constFirst(),
                    got == expected ? "numbers as expected" : qPrintable(QStringLiteral("NUMBERS %1, expected %2").arg(got, expected)));
        std::fflush(stdout);
    }
    if (loc.engine == Engine::PostgreSQL) Database::dropCompany(loc);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int longCount = 10000;
    bool longOnly = false;
    std::vector<char*> sizes{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--long") == 0 && i + 1 < argc) longCount = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--long-only") == 0) longOnly = true;
        else sizes.push_back(argv[i]);
    }
    if (!longOnly) forEachSizeAndEngine(int(sizes.size()), sizes.data(), {2000}, QStringLiteral("kt7jvnumbench"), run);
    // The long runs once an engine, whatever sizes were named.
    for (int analyzed : {0, 10})
        for (Frame frame : Frames)
            forEachSizeAndEngine(1, argv, {longCount}, QStringLiteral("kt7jvnumbench"),
                                 [&](const char* label, const CompanyAt& at, int count) { runLong(label, at, count, analyzed, frame); });
    return 0;
}
