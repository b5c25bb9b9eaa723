// Amounts added up in SQL stay exact 64-bit integers on both engines: a sum
// that would leave the range is refused with the one clear message, the row
// keeps its value, and a statement over several rows changes none of them.
#include "EngineFixture.h"

#include "platform/db/Money.h"
#include "platform/db/Query.h"

#include <QSqlQuery>

using namespace kt7::db;
using kt7::Money;
using kt7::test::EngineTest;

namespace {

constexpr qint64 Max = Money::MaxUnits;
constexpr qint64 Min = std::numeric_limits<qint64>::min();

// The code of the error `fn` throws (-1: none), with its message in `message`.
int errorOf(const std::function<void()>& fn, QString* message = nullptr)
{
    try {
        fn();
    } catch (const DbError& e) {
        if (message) *message = e.message();
        return e.code();
    }
    return -1;
}

} // namespace

class AmountRangeTest : public EngineTest {
protected:
    void row(int account, qint64 opening, qint64 amount)
    {
        Query q(*db);
        q.lines() << R"(INSERT INTO "GLActual" ("GLAccountID", "FiscalYear", "OpeningBal", "Amount1") VALUES (:a, 2008, :o, :m))";
        q.bind("a", account);
        q.bind("o", QVariant::fromValue(Money::fromUnits(opening)));
        q.bind("m", QVariant::fromValue(Money::fromUnits(amount)));
        q.exec();
    }
    // Adds `units` to the field of the accounts (all of them when 0), as posting runs add to balances.
    void add(const QString& field, qint64 units, int account = 0)
    {
        Query q(*db);
        q.lines() << QStringLiteral(R"(UPDATE "GLActual" SET "%1" = COALESCE("%1", 0) + :v)").arg(field);
        if (account) q.lines() << R"(WHERE "GLAccountID" = :a)";
        q.bind("v", QVariant::fromValue(Money::fromUnits(units)));
        if (account) q.bind("a", account);
        q.exec();
    }
    // The stored value, and "integer" when the engine holds it as an exact integer.
    std::pair<qint64, QString> stored(int account, const QString& field)
    {
        QSqlQuery q(db->connection());
        const bool local = GetParam() == Engine::SQLite;
        q.exec(QStringLiteral(R"(SELECT "%1", %2 FROM "GLActual" WHERE "GLAccountID" = %3)")
                   .arg(field, local ? QStringLiteral("typeof(\"%1\")").arg(field) : QStringLiteral("'integer'"))
                   .arg(account));
        if (!q.next()) return {0, "missing"};
        return {q.value(0).toLongLong(), q.value(1).toString()};
    }
};

TEST_P(AmountRangeTest, SumsInSqlAreExactToTheLastUnitAndRefusedPastIt)
{
    row(100, Min + 5, Max - 5);
    row(200, 0, 7);

    struct Case {
        const char* field;
        qint64 units;
        int account;
        bool refused;
        qint64 after; // the value of account 100's field afterwards
    };
    const Case cases[] = {
        {"Amount1", 5, 100, false, Max},     // to the last unit
        {"Amount1", 1, 100, true, Max},      // one past it
        {"Amount1", Max, 100, true, Max},    // far past it
        {"OpeningBal", -5, 100, false, Min}, // the other end
        {"OpeningBal", -1, 100, true, Min},  {"Amount1", -Max, 100, false, 0},
        {"Amount1", Max - 3, 0, true, 0}, // both rows: 200's would pass, neither changes
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.field) + " + " + std::to_string(c.units);
        QString message;
        const int code = errorOf([&] { add(QString::fromLatin1(c.field), c.units, c.account); }, &message);
        if (c.refused) {
            EXPECT_EQ(code, ErrOutOfRange) << label;
            EXPECT_EQ(message, Money::outOfRangeMessage()) << label;
        } else {
            EXPECT_EQ(code, -1) << label << ": " << message.toStdString();
        }
        EXPECT_EQ(stored(100, QString::fromLatin1(c.field)), std::make_pair(c.after, QString("integer"))) << label;
        EXPECT_FALSE(db->inTransaction());
    }
    EXPECT_EQ(stored(200, "Amount1"), std::make_pair(qint64(7), QString("integer")));

    // Totals: exact at the last unit, refused past it, with the same message.
    auto total = [&](const char* field) {
        Query q(*db);
        q.lines() << QStringLiteral(R"(SELECT CAST(SUM("%1") AS BIGINT) AS "T" FROM "GLActual")").arg(QLatin1String(field));
        q.open();
        q.next();
        return q.asMoney("T").units();
    };
    add("OpeningBal", 5, 200); // Min + 5 together: exact
    EXPECT_EQ(total("OpeningBal"), Min + 5);
    add("OpeningBal", Min + 5 - 5, 200); // both near the bottom now
    QString message;
    EXPECT_EQ(errorOf([&] { total("OpeningBal"); }, &message), ErrOutOfRange);
    EXPECT_EQ(message, Money::outOfRangeMessage());
}

// A local company made before its amount columns were guarded gets the guard
// when it is opened.
TEST_P(AmountRangeTest, AnOlderLocalCompanyIsGuardedOnOpening)
{
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the server refuses the sum itself";
    row(100, 0, Max);
    {
        QSqlQuery q(db->connection());
        ASSERT_TRUE(q.exec(R"(DROP TRIGGER "GLActual_AmountRange")"));
    }
    db.reset();
    db = Database::open(loc, kt7::test::testSchema());
    EXPECT_EQ(errorOf([&] { add("Amount1", 1); }), ErrOutOfRange);
    EXPECT_EQ(stored(100, "Amount1"), std::make_pair(Max, QString("integer")));
}

INSTANTIATE_TEST_SUITE_P(Engines, AmountRangeTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), kt7::test::engineName);
