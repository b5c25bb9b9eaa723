// Journal voucher numbering from the JVCtl counter row.
#include "ledger/JVNumbers.h"

#include "platform/db/Query.h"
#include "support/CompanyFixture.h"
#include "support/EngineSchema.h"
#include "support/MasterRows.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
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

// The case's counter and vouchers, one allocation: what it hands out and leaves the counter at.
void allocateAsTheCaseSays(const Case& c, db::Database& db)
{
    setCounter(db, c.counter);
    int id = 100;
    for (int n : c.usedInPeriod) addVoucher(db, id++, 2008, 3, n);
    for (int n : c.usedElsewhere) addVoucher(db, id++, 2008, 4, n);

    const ledger::JVIdentity got = ledger::allocateJVNumber(db, 2008, 3, c.numbering);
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

// A posting run keeps its voucher statement prepared, and after its first few
// vouchers the server keeps one plan for it, made from what it knows of the
// JV table then. On a company whose JV table was analyzed while empty (as
// Pack leaves it) and holds a page of vouchers, that plan still reads the
// period's index at every step of the number's search: a scan of the table
// would cost a run more with every voucher it wrote.
TEST(JVNumberPlan, ReadsThePeriodsIndexWhenTheTableWasAnalyzedEmpty)
{
    if (!test::pgAvailable()) GTEST_SKIP() << test::pgMissingMessage();
    test::TempCompany company(db::Engine::PostgreSQL);
    db::Database& db = company.db();
    auto run = [&](const QString& sql) {
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    };
    run(QStringLiteral(R"(VACUUM ANALYZE "JV")"));
    for (int i = 0; i < 5; ++i) addVoucher(db, i, 2008, 3, 1001 + i);

    // The advance as the server prepares it, its plan the one kept whatever the numbers bound.
    QString text = ledger::jvCounterAdvance(db, JVNumbering::SkipUsedInPeriod);
    const QVariantList binds = ledger::jvCounterBinds(2008, 3, JVNumbering::SkipUsedInPeriod);
    QStringList values;
    for (int i = 0; i < binds.size(); ++i) {
        text.replace(text.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(i + 1));
        values << binds[i].toString();
    }
    run(QStringLiteral("PREPARE advance AS ") + text);
    run(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    QSqlQuery explain = run(QStringLiteral("EXPLAIN EXECUTE advance(%1)").arg(values.join(QStringLiteral(", "))));
    QString plan;
    while (explain.next()) plan += explain.value(0).toString() + QLatin1Char('\n');
    run(QStringLiteral("RESET plan_cache_mode"));
    run(QStringLiteral("DEALLOCATE advance"));

    EXPECT_FALSE(plan.contains(QLatin1String(R"(Seq Scan on "JV")"))) << plan.toStdString();
    const QRegularExpression indexRead(QStringLiteral(R"(Index (Only )?Scan( Backward)? using "JV_PeriodJVNumber(DESC)?" on "JV" )"));
    int reads = 0;
    for (auto m = indexRead.globalMatch(plan); m.hasNext(); m.next()) ++reads;
    EXPECT_EQ(reads, 3) << "the start, the search and each next number read through the index\n" << plan.toStdString();
}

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
