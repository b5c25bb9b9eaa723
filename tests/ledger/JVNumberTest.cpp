// Journal voucher numbering from the JVCtl counter row.
#include "ledger/JVNumbers.h"

#include "ledger/VoucherWriter.h"
#include "platform/db/Query.h"
#include "support/CompanyFixture.h"
#include "support/EngineSchema.h"
#include "support/MasterRows.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using namespace kt7;
using kt7::ledger::JVNumbering;

namespace {

struct Counter {
    std::optional<int> nextId, nextNumber; // no row at all when both are empty
};

void setCounter(db::Database& db, const Counter& c)
{
    if (!c.nextId && !c.nextNumber) return;
    db::Query q(db);
    q.lines() << R"(INSERT INTO "JVCtl" ("NextJVID", "NextJVNumber") VALUES (:id, :number))";
    q.bind("id", c.nextId ? QVariant(*c.nextId) : QVariant());
    q.bind("number", c.nextNumber ? QVariant(*c.nextNumber) : QVariant());
    q.exec();
}

void addVoucher(db::Database& db, int jvId, int year, int period, int number)
{
    db::Query q(db);
    q.lines() << R"(INSERT INTO "JV" ("JVID", "GLYear", "GLPeriod", "JVNumber", "Source", "Posted"))"
              << "VALUES (:id, :year, :period, :number, 'GL', :posted)";
    q.bind("id", jvId);
    q.bind("year", year);
    q.bind("period", period);
    q.bind("number", number);
    q.bind("posted", false);
    q.exec();
}

std::pair<qint64, qint64> readCounter(db::Database& db)
{
    db::Query q(db);
    q.lines() << R"(SELECT "NextJVID", "NextJVNumber" FROM "JVCtl")";
    q.open();
    EXPECT_TRUE(q.next());
    auto out = std::make_pair(q.asLargeInt("NextJVID"), q.asLargeInt("NextJVNumber"));
    EXPECT_FALSE(q.next()) << "the counter must stay one row";
    return out;
}

struct Case {
    const char* name;
    Counter counter;
    JVNumbering numbering;
    std::vector<int> usedInPeriod;  // numbers of vouchers in 2008/3, the voucher's period
    std::vector<int> usedElsewhere; // numbers of vouchers in 2008/4
    int jvId, jvNumber;
    qint64 counterId, counterNumber;
};

// The case's counter and vouchers, one allocation (by allocateJVNumber()
// unless `allocate` is given): what it hands out and leaves the counter at.
void allocateAsTheCaseSays(const Case& c, db::Database& db, const std::function<ledger::JVIdentity()>& allocate = {})
{
    setCounter(db, c.counter);
    int id = 100;
    for (int n : c.usedInPeriod) addVoucher(db, id++, 2008, 3, n);
    for (int n : c.usedElsewhere) addVoucher(db, id++, 2008, 4, n);

    const ledger::JVIdentity got = allocate ? allocate() : ledger::allocateJVNumber(db, 2008, 3, c.numbering);
    EXPECT_EQ(got.jvId, c.jvId);
    EXPECT_EQ(got.jvNumber, c.jvNumber);
    const auto [nextId, nextNumber] = readCounter(db);
    EXPECT_EQ(nextId, c.counterId);
    EXPECT_EQ(nextNumber, c.counterNumber);
}

class AllocateJVNumberTable : public ::testing::TestWithParam<Case> {};

TEST_P(AllocateJVNumberTable, AllocatesAndAdvancesTheCounter)
{
    test::TempCompany company;
    allocateAsTheCaseSays(GetParam(), company.db());
}

const Case kCases[] = {
    {"EmptyCounterTable", {}, JVNumbering::TakeNext, {}, {}, 0, 1001, 1, 1002},
    {"EmptyFields", {0, std::nullopt}, JVNumbering::TakeNext, {}, {}, 0, 1001, 1, 1002},
    {"Ordinary", {41, 2500}, JVNumbering::TakeNext, {}, {}, 41, 2500, 42, 2501},
    {"ZeroRestarts", {5, 0}, JVNumbering::TakeNext, {}, {}, 5, 1001, 6, 1002},
    {"BelowRangeRestarts", {5, 1000}, JVNumbering::TakeNext, {}, {}, 5, 1001, 6, 1002},
    {"LastInRange", {5, 10'000'000}, JVNumbering::TakeNext, {}, {}, 5, 10'000'000, 6, 10'000'001},
    {"AboveRangeRestarts", {5, 10'000'001}, JVNumbering::TakeNext, {}, {}, 5, 1001, 6, 1002},
    {"EntryDoesNotSkipUsed", {5, 1001}, JVNumbering::TakeNext, {1001}, {}, 5, 1001, 6, 1002},
    {"PostingSkipsUsed", {5, 0}, JVNumbering::SkipUsedInPeriod, {1001, 1002}, {}, 5, 1003, 6, 1004},
    {"PostingSkipsOnlyThisPeriod", {5, 1001}, JVNumbering::SkipUsedInPeriod, {}, {1001, 1002}, 5, 1001, 6, 1002},
    {"PostingSkipsAfterRestart", {5, 10'000'001}, JVNumbering::SkipUsedInPeriod, {1001, 1003}, {}, 5, 1002, 6, 1003},
    {"PostingSkipsPastTheTop", {5, 10'000'000}, JVNumbering::SkipUsedInPeriod, {10'000'000}, {}, 5, 10'000'001, 6, 10'000'002},
    {"PostingSkipsUsedOnANewCompany", {}, JVNumbering::SkipUsedInPeriod, {1001}, {}, 0, 1002, 1, 1003},
};

INSTANTIATE_TEST_SUITE_P(Cases, AllocateJVNumberTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The server finds the number with a statement of its own: the same cases there.
class AllocateJVNumberTableOnServer : public ::testing::TestWithParam<Case> {};

TEST_P(AllocateJVNumberTableOnServer, AllocatesAndAdvancesTheCounter)
{
    if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
    test::TempCompany company(db::Engine::PostgreSQL);
    allocateAsTheCaseSays(GetParam(), company.db());
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocateJVNumberTableOnServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AllocateJVNumber, SuccessiveVouchersGetSuccessiveNumbers)
{
    test::TempCompany company;
    for (int i = 0; i < 3; ++i) {
        const ledger::JVIdentity got = ledger::allocateJVNumber(company.db(), 2008, 1);
        EXPECT_EQ(got.jvId, i);
        EXPECT_EQ(got.jvNumber, 1001 + i);
    }
    EXPECT_EQ(readCounter(company.db()), std::make_pair(qint64(3), qint64(1004)));
}

TEST(AllocateJVNumber, CounterLockedElsewhereIsReportedAndChangesNothing)
{
    test::TempCompany company;
    setCounter(company.db(), {7, 2000});
    auto other = db::Database::open(company.location(), company.db().schema());
    ASSERT_TRUE(other->lockTable("JVCtl"));
    try {
        ledger::allocateJVNumber(company.db(), 2008, 1);
        FAIL() << "allocated while the counter was locked";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
    }
    other->unlockTable("JVCtl");
    EXPECT_EQ(readCounter(company.db()), std::make_pair(qint64(7), qint64(2000)));
    EXPECT_EQ(ledger::allocateJVNumber(company.db(), 2008, 1).jvNumber, 2000);
}

TEST(AllocateJVNumber, ARunHoldingTheCounterKeepsItAcrossAllocations)
{
    test::TempCompany company;
    db::Database& db = company.db();
    ASSERT_TRUE(db.lockTable("JVCtl"));
    addVoucher(db, 50, 2008, 3, 1002);
    EXPECT_EQ(ledger::allocateJVNumber(db, 2008, 3, JVNumbering::SkipUsedInPeriod).jvNumber, 1001);
    EXPECT_EQ(ledger::allocateJVNumber(db, 2008, 3, JVNumbering::SkipUsedInPeriod).jvNumber, 1003);
    auto other = db::Database::open(company.location(), db.schema());
    EXPECT_FALSE(other->lockTable("JVCtl")) << "the run's lock is still held";
    db.unlockTable("JVCtl");
    EXPECT_TRUE(other->lockTable("JVCtl"));
}

// A posting run's vouchers are numbered by the ledger's voucher writer, by the
// same rule, on the server in a statement of its own: every case of the table
// a run can meet (all but the entry window's own), written through it as a
// voucher of the period, on both engines.
class WriterNumbersAsTheTable : public ::testing::TestWithParam<std::tuple<db::Engine, Case>> {};

TEST_P(WriterNumbersAsTheTable, WritesTheVoucherWithTheNumberAndAdvancesTheCounter)
{
    const auto& [engine, c] = GetParam();
    KT7_SKIP_WITHOUT_PG(engine);
    test::TempCompany company(engine);
    db::Database& db = company.db();
    ledger::VoucherWriter writer(db);
    allocateAsTheCaseSays(c, db, [&] {
        ledger::JournalVoucher v = ledger::postingVoucher(2008, 3, QStringLiteral("AP"), QStringLiteral("Inv"), QDate(2008, 3, 15), {});
        EXPECT_TRUE(writer.write(v).allowed());
        EXPECT_EQ(test::valueOf(db, QStringLiteral("JV"), QStringLiteral("JVID"), v.header.jvId, QStringLiteral("JVNumber")).toInt(),
                  v.header.jvNumber);
        return ledger::JVIdentity{v.header.jvId, v.header.jvNumber};
    });
}

std::vector<Case> casesOfARun()
{
    std::vector<Case> out;
    for (const Case& c : kCases) // the entry window's way gives the same numbers where the period holds none
        if (c.numbering == JVNumbering::SkipUsedInPeriod || c.usedInPeriod.empty()) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterNumbersAsTheTable,
                         ::testing::Combine(::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                                            ::testing::ValuesIn(casesOfARun())),
                         [](const auto& info) {
                             return test::engineParamName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
                         });

// A posting run keeps its voucher statement prepared, and after its first few
// vouchers the server keeps one plan for it, made from what it knows of the
// JV table then. Whatever the table held when it was last analyzed (as Pack
// leaves it, or the server's automatic analyze of a young company), the plan
// kept decides the voucher's number through the period's index, never by
// reading the table: a scan would cost a run more with every voucher it
// wrote. The plan checked is the one the server keeps for the writer's own
// statement, after a run's first vouchers.
class JVNumberPlan : public ::testing::TestWithParam<int> {};

TEST_P(JVNumberPlan, ReadsThePeriodsIndexWhateverTheTableHeldWhenAnalyzed)
{
    if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
    test::TempCompany company(db::Engine::PostgreSQL);
    db::Database& db = company.db();
    auto run = [&](const QString& sql) {
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    };
    const int analyzed = GetParam();
    for (int i = 0; i < analyzed; ++i) addVoucher(db, i, 2008, 3, 1001 + i);
    setCounter(db, {analyzed, 1001 + analyzed});
    run(QStringLiteral(R"(VACUUM ANALYZE "JV")"));
    const int account = test::writeAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"));

    // A run's first vouchers, in one transaction: the first holds the
    // account, the rest name it held, with one statement kept for them.
    ledger::VoucherWriter writer(db);
    db.transaction([&] {
        for (int i = 0; i < 8; ++i) {
            ledger::JournalVoucher v = ledger::postingVoucher(2008, 3, QStringLiteral("AP"), QStringLiteral("Inv"), QDate(2008, 3, 15), {});
            ledger::addLine(v, 1, account, {}, Money::fromCents(100));
            ledger::addLine(v, 2, account, {}, Money::fromCents(-100));
            ASSERT_TRUE(writer.write(v).allowed());
            EXPECT_EQ(v.header.jvNumber, 1001 + analyzed + i);
        }
    });

    // The writer's statement run most, and the plan the server keeps for it.
    QSqlQuery statement = run(QStringLiteral("SELECT name, COALESCE(array_length(parameter_types, 1), 0) FROM pg_prepared_statements "
                                             R"(WHERE statement LIKE '%"JVCtl"%' ORDER BY generic_plans + custom_plans DESC LIMIT 1)"));
    ASSERT_TRUE(statement.next());
    QStringList nulls;
    for (int i = 0; i < statement.value(1).toInt(); ++i) nulls << QStringLiteral("NULL");
    run(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    QSqlQuery explain = run(QStringLiteral("EXPLAIN EXECUTE %1(%2)").arg(statement.value(0).toString(), nulls.join(QStringLiteral(", "))));
    QString plan;
    while (explain.next()) plan += explain.value(0).toString() + QLatin1Char('\n');
    run(QStringLiteral("RESET plan_cache_mode"));

    EXPECT_FALSE(plan.contains(QLatin1String(R"(Seq Scan on "JV")"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("JV_PeriodJVNumber"))) << "the number decided through the period's index\n"
                                                                   << plan.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AnalyzedHolding, JVNumberPlan, ::testing::Values(0, 5, 10, 19, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Vouchers"; });

// Two workstations numbering vouchers of one period at once, each voucher in
// its own transaction as a posting run writes it: every voucher gets its own
// identity and number, and together they run on without a gap.
class JVNumbersOfTwoSessions : public ::testing::TestWithParam<db::Engine> {};

TEST_P(JVNumbersOfTwoSessions, NeverHandOutOneTwice)
{
    KT7_SKIP_WITHOUT_PG(GetParam());
    test::TempCompany company(GetParam());
    constexpr int Each = 30;
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 2; ++i) {
        helpers.push_back(std::make_unique<QProcess>());
        helpers.back()->start(test::testHelperProgram(), {"jvnumbers", test::encodeLocation(company.location()), QString::number(Each)});
        ASSERT_TRUE(helpers.back()->waitForStarted());
    }
    QSet<int> ids, numbers;
    for (auto& p : helpers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (!line.startsWith("@@")) continue;
            const QList<QByteArray> parts = line.mid(2).trimmed().split(' ');
            ASSERT_EQ(parts.size(), 2) << line.toStdString();
            ids.insert(parts[0].toInt());
            numbers.insert(parts[1].toInt());
        }
    }
    ASSERT_EQ(ids.size(), 2 * Each);
    ASSERT_EQ(numbers.size(), 2 * Each);
    for (int i = 0; i < 2 * Each; ++i) {
        EXPECT_TRUE(ids.contains(i)) << i;
        EXPECT_TRUE(numbers.contains(1001 + i)) << 1001 + i;
    }
    EXPECT_EQ(readCounter(company.db()), std::make_pair(qint64(2 * Each), qint64(1001 + 2 * Each)));
}

KT7_BOTH_ENGINES(JVNumbersOfTwoSessions);

} // namespace
