#include "platform/db/Money.h"

#include <gtest/gtest.h>

#include <limits>

using kt7::Money;

TEST(Money, ParsesExactDecimalTexts)
{
    struct Case { const char* text; std::optional<qint64> units; };
    const Case cases[] = {
        {"0", 0},         {"1.5", 15000},      {"-1234.5678", -12345678}, {"1,234.56", 12345600},
        {"(12.00)", -120000}, {"12.34CR", -123400}, {"0.0001", 1},    {".25", 2500},
        {"1.23456", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt},
        // a comma is read only where it groups thousands, never dropped
        {"12,345", 123450000}, {"1,234,567.5", 12345675000}, {"20,50", std::nullopt}, {"1,5", std::nullopt},
        {"1234,567", std::nullopt}, {",123", std::nullopt}, {"1,,234", std::nullopt}, {"0,123", std::nullopt},
        {"1,234.5,6", std::nullopt}, {"1,234.", 12340000},
        // one minus marker at most
        {"(12.00)CR", std::nullopt}, {"-(12)", std::nullopt}, {"(-12)", std::nullopt}, {"--12", std::nullopt},
        {"(+12)", std::nullopt}, {"+12", 120000},
        // decimals that carry a value, not characters
        {"1.00000", 10000},
        // the 64-bit range, exactly
        {"922,337,203,685,477.5807", std::numeric_limits<qint64>::max()}, {"922337203685477.5808", std::nullopt},
        {"-922337203685477.5807", -std::numeric_limits<qint64>::max()}, {"9223372036854775807", std::nullopt},
        // ASCII digits only: Arabic-Indic, full-width and superscript digits are refused
        {"\u0661\u0662", std::nullopt}, {"\uFF11\uFF12.50", std::nullopt}, {"1\u00B2", std::nullopt},
        {"1 234", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.units.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->units(), *c.units) << c.text;
        }
    }
}

TEST(Money, FormatsAndRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Money::fromUnits(12345).toString(2), "1.23");
    EXPECT_EQ(Money::fromUnits(12350).toString(2), "1.24");
    EXPECT_EQ(Money::fromUnits(-12350).toString(2), "-1.24");
    EXPECT_EQ(Money::fromUnits(-49).toString(2), "0.00");
    EXPECT_EQ(Money::fromUnits(12345678).toString(4), "1234.5678");
    EXPECT_EQ(Money::fromDouble(1.005).units(), 10050);
    EXPECT_EQ(Money::fromDouble(-0.00005).units(), -1);
    // A half at the fourth decimal that the double holds a little low still rounds away from zero.
    EXPECT_EQ(Money::fromDouble(0.00015).units(), 2);
    EXPECT_EQ(Money::fromDouble(-0.00015).units(), -2);
    EXPECT_EQ(Money::fromDouble(2.675).units(), 26750);
}

TEST(Money, SumsStayExact)
{
    Money total;
    for (int i = 0; i < 1000000; ++i) total += Money::fromUnits(1);
    EXPECT_EQ(total, Money::fromUnits(1000000));
    EXPECT_EQ(total.toString(2), "100.00");
}

// Sums, differences and negations at the ends of the range: exact up to the
// last unit, refused with the one message one unit past it, never wrapped.
TEST(Money, SumsAndDifferencesAreCheckedAtTheRange)
{
    const qint64 max = Money::MaxUnits, min = std::numeric_limits<qint64>::min();
    enum Op { Add, Sub, AddTo, SubFrom, Negate, Cents };
    struct Case { Op op; qint64 a, b; std::optional<qint64> result; };
    const Case cases[] = {
        {Add, max - 1, 1, max},       {Add, max, 1, std::nullopt},     {Add, min + 1, -1, min}, {Add, min, -1, std::nullopt},
        {Add, max, min, -1},          {Sub, min + 1, 1, min},          {Sub, min, 1, std::nullopt},
        {Sub, max, -1, std::nullopt}, {Sub, -1, max, min},             {Sub, 0, min, std::nullopt},
        {AddTo, max - 5, 5, max},     {AddTo, max - 5, 6, std::nullopt}, {SubFrom, min + 5, 5, min},
        {SubFrom, min + 5, 6, std::nullopt}, {Negate, -max, 0, max}, {Negate, min, 0, std::nullopt},
        {Cents, max / 100, 0, max / 100 * 100}, {Cents, max / 100 + 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const Money a = Money::fromUnits(c.a), b = Money::fromUnits(c.b);
        auto run = [&] {
            Money m = a;
            switch (c.op) {
            case Add: return a + b;
            case Sub: return a - b;
            case AddTo: return m += b;
            case SubFrom: return m -= b;
            case Negate: return -a;
            case Cents: return Money::fromCents(c.a);
            }
            return Money();
        };
        const std::string label = std::to_string(int(c.op)) + ": " + std::to_string(c.a) + ", " + std::to_string(c.b);
        if (c.result) {
            EXPECT_EQ(run().units(), *c.result) << label;
            continue;
        }
        try {
            run();
            ADD_FAILURE() << label << " was not refused";
        } catch (const kt7::db::DbError& e) {
            EXPECT_EQ(e.code(), kt7::db::ErrOutOfRange) << label;
            EXPECT_EQ(e.message(), Money::outOfRangeMessage()) << label;
        }
    }
    // A running total that passes the range stops there and keeps its last value.
    Money total = Money::fromUnits(max - 10);
    EXPECT_THROW(total += Money::fromUnits(11), kt7::db::DbError);
    EXPECT_EQ(total.units(), max - 10);
    // Still usable where a constant is wanted.
    static_assert((Money::fromCents(150) - Money::fromCents(50)).units() == 10000);
    EXPECT_EQ(Money::outOfRangeMessage(), "A total or balance would be out of range (beyond 922,337,203,685,477.58)");
}
