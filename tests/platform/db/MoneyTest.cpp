#include "platform/db/Money.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

using kt7::Money;

namespace {

// A result beyond the 64-bit range is refused with the one message, never wrapped.
void expectOutOfRange(const std::function<Money()>& run, const std::string& label)
{
    try {
        run();
        ADD_FAILURE() << label << " was not refused";
    } catch (const kt7::db::DbError& e) {
        EXPECT_EQ(e.code(), kt7::db::ErrOutOfRange) << label;
        EXPECT_EQ(e.message(), Money::outOfRangeMessage()) << label;
    }
}

} // namespace

TEST(Money, ParsesExactDecimalTexts)
{
    struct Case {
        const char* text;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {"0", 0},
        {"1.5", 15000},
        {"-1234.5678", -12345678},
        {"1,234.56", 12345600},
        {"(12.00)", -120000},
        {"12.34CR", -123400},
        {"0.0001", 1},
        {".25", 2500},
        {"1.23456", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
        // a comma is read only where it groups thousands, never dropped
        {"12,345", 123450000},
        {"1,234,567.5", 12345675000},
        {"20,50", std::nullopt},
        {"1,5", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"1,,234", std::nullopt},
        {"0,123", std::nullopt},
        {"1,234.5,6", std::nullopt},
        {"1,234.", 12340000},
        // one minus marker at most
        {"(12.00)CR", std::nullopt},
        {"-(12)", std::nullopt},
        {"(-12)", std::nullopt},
        {"--12", std::nullopt},
        {"(+12)", std::nullopt},
        {"+12", 120000},
        // decimals that carry a value, not characters
        {"1.00000", 10000},
        // the 64-bit range, exactly
        {"922,337,203,685,477.5807", std::numeric_limits<qint64>::max()},
        {"922337203685477.5808", std::nullopt},
        {"-922337203685477.5807", -std::numeric_limits<qint64>::max()},
        {"9223372036854775807", std::nullopt},
        // ASCII digits only: Arabic-Indic, full-width and superscript digits are refused
        {"\u0661\u0662", std::nullopt},
        {"\uFF11\uFF12.50", std::nullopt},
        {"1\u00B2", std::nullopt},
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

// A double made an amount: exact well inside the range, refused with the
// out-of-range error beyond it (either side) and for what is no number, never
// a wrapped or undefined value.
TEST(Money, FromDoubleRefusesAnAmountBeyondTheRange)
{
    struct Case {
        double amount;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {9e14, 9'000'000'000'000'000'000LL},
        {-9e14, -9'000'000'000'000'000'000LL},
        {1e15, std::nullopt},
        {-1e15, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string label = "fromDouble(" + std::to_string(c.amount) + ")";
        if (c.units) EXPECT_EQ(Money::fromDouble(c.amount).units(), *c.units) << label;
        else expectOutOfRange([&] { return Money::fromDouble(c.amount); }, label);
    }
}

// Sums, differences and negations at the ends of the range: exact up to the
// last unit, refused with the one message one unit past it, never wrapped.
TEST(Money, SumsAndDifferencesAreCheckedAtTheRange)
{
    const qint64 max = Money::MaxUnits, min = std::numeric_limits<qint64>::min();
    enum Op { Add, Sub, AddTo, SubFrom, Negate, Cents };
    struct Case {
        Op op;
        qint64 a, b;
        std::optional<qint64> result;
    };
    const Case cases[] = {
        {Add, max - 1, 1, max},
        {Add, max, 1, std::nullopt},
        {Add, min + 1, -1, min},
        {Add, min, -1, std::nullopt},
        {Add, max, min, -1},
        {Sub, min + 1, 1, min},
        {Sub, min, 1, std::nullopt},
        {Sub, max, -1, std::nullopt},
        {Sub, -1, max, min},
        {Sub, 0, min, std::nullopt},
        {AddTo, max - 5, 5, max},
        {AddTo, max - 5, 6, std::nullopt},
        {SubFrom, min + 5, 5, min},
        {SubFrom, min + 5, 6, std::nullopt},
        {Negate, -max, 0, max},
        {Negate, min, 0, std::nullopt},
        {Cents, max / 100, 0, max / 100 * 100},
        {Cents, max / 100 + 1, 0, std::nullopt},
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
        if (c.result) EXPECT_EQ(run().units(), *c.result) << label;
        else expectOutOfRange(run, label);
    }
    // A running total that passes the range stops there and keeps its last value.
    Money total = Money::fromUnits(max - 10);
    EXPECT_THROW(total += Money::fromUnits(11), kt7::db::DbError);
    EXPECT_EQ(total.units(), max - 10);
    // Still usable where a constant is wanted.
    static_assert((Money::fromCents(150) - Money::fromCents(50)).units() == 10000);
    EXPECT_EQ(Money::outOfRangeMessage(), "A total or balance would be out of range (beyond 922,337,203,685,477.58)");
}

// The money type's products: conversion at an exchange rate (and its variant
// that counts a rate of 1 as a rate), percent of an amount, a price times a
// quantity, and a computed amount put in cents. Every result is whole cents,
// halves away from zero, except where the rate does not convert.
TEST(Money, ProductsComeOutInCentsByTheOneRoundingRule)
{
    enum Op { Convert, ConvertToCents, Percent, Times, Cents };
    struct Case {
        Op op;
        const char* amount;
        double factor;
        const char* expected;
        const char* what;
    };
    const Case cases[] = {
        // conversion at a rate: 0, 1 and below 0 leave all four decimals
        {Convert, "123.4567", 0, "123.4567", "no rate"},
        {Convert, "123.4567", 1, "123.4567", "the home currency"},
        {Convert, "123.4567", -1.5, "123.4567", "a rate below 0 is no rate"},
        {Convert, "-0.0050", 1, "-0.0050", "a sub-cent amount at 1 stays"},
        {Convert, "100.00", 1.25, "125.00", "a normal rate"},
        {Convert, "-100.00", 1.25, "-125.00", "a credit"},
        {Convert, "1234.56", 0.7312345678, "902.75", "a rate with many decimals"},
        {Convert, "-250.00", 0.8571428571428571, "-214.29", "a long rate on a credit"},
        {Convert, "100.0049", 1.0000001, "100.00", "only exactly 1 is unconverted"},
        {Convert, "100.0049", 0.9999999, "100.00", "only exactly 1 is unconverted"},
        {Convert, "3.3333", 1.25, "4.17", "a four-decimal cost"},
        {Convert, "0.67", 1.5, "1.01", "half a cent the double holds low"},
        {Convert, "-0.67", 1.5, "-1.01", "half a cent on a credit"},
        {Convert, "3.33", 1.5, "5.00", "4.995 up"},
        {Convert, "-3.33", 1.5, "-5.00", "-4.995 down"},
        {Convert, "0.0033", 1.5, "0.00", "below half a cent"},
        // the aged receivables' and sales register's variant: 1 is a rate too
        {ConvertToCents, "123.4567", 1, "123.46", "rounded at 1"},
        {ConvertToCents, "-0.0050", 1, "-0.01", "half a cent at 1 on a credit"},
        {ConvertToCents, "0.0050", 1, "0.01", "half a cent at 1"},
        {ConvertToCents, "100.00", 1.25, "125.00", "a normal rate"},
        {ConvertToCents, "-3.33", 1.5, "-5.00", "half a cent converted"},
        {ConvertToCents, "123.4567", 0, "123.4567", "no rate"},
        {ConvertToCents, "123.4567", -1.5, "123.4567", "a rate below 0 is no rate"},
        // percent of an amount
        {Percent, "1234.56", 2, "24.69", "a discount"},
        {Percent, "937.50", 7, "65.63", "a half cent up"},
        {Percent, "10.05", 50, "5.03", "a half cent up"},
        {Percent, "-10.05", 50, "-5.03", "a half cent on a credit"},
        {Percent, "1.15", 50, "0.58", "half a cent the double holds low"},
        {Percent, "-1.15", 50, "-0.58", "half a cent held low on a credit"},
        {Percent, "-1234.56", 0.15, "-1.85", "a fractional percentage"},
        {Percent, "100.00", 0, "0.00", "none"},
        {Percent, "100.1234", 100, "100.12", "all of it, in cents"},
        // a price times a quantity
        {Times, "0.3333", 3, "1.00", "0.9999 up"},
        {Times, "0.125", 1, "0.13", "half a cent up"},
        {Times, "-0.125", 1, "-0.13", "half a cent on a credit"},
        {Times, "1.99", 2.75, "5.47", "a fractional quantity"},
        {Times, "2.50", 0.333333, "0.83", "a quantity with many decimals"},
        {Times, "0.01", 0.5, "0.01", "half of a cent"},
        {Times, "19.99", -1.5, "-29.99", "a returned quantity"},
        {Times, "12.3456", 0, "0.00", "no quantity"},
        // a computed amount in cents
        {Cents, "0", 1.005, "1.01", "1.005 held low"},
        {Cents, "0", -1.005, "-1.01", "the same on a credit"},
        {Cents, "0", 2.675, "2.68", "2.675 held low"},
        {Cents, "0", 0.0049999, "0.00", "just below half a cent"},
        // beyond the 64-bit range: refused, never wrapped
        {Convert, "922337203685477.5807", 2, nullptr, "doubled maximum"},
        {ConvertToCents, "-922337203685477.5807", 1.5, nullptr, "minimum times 1.5"},
        {Percent, "922337203685477.5807", 200, nullptr, "200 percent of the maximum"},
        {Times, "1000000000.00", 1e10, nullptr, "a huge quantity"},
        {Times, "1.00", std::numeric_limits<double>::quiet_NaN(), nullptr, "not a number"},
        {Cents, "0", 1e300, nullptr, "a huge computed amount"},
    };
    for (const Case& c : cases) {
        const Money amount = *Money::parse(QString::fromLatin1(c.amount));
        auto run = [&] {
            switch (c.op) {
            case Convert: return amount.convertedAt(c.factor);
            case ConvertToCents: return amount.convertedToCentsAt(c.factor);
            case Percent: return amount.percent(c.factor);
            case Times: return amount.times(c.factor);
            case Cents: return Money::roundedToCents(c.factor);
            }
            return Money();
        };
        const std::string label = std::to_string(int(c.op)) + ": " + c.amount + " by " + std::to_string(c.factor) + " (" + c.what + ")";
        if (c.expected) EXPECT_EQ(run(), *Money::parse(QString::fromLatin1(c.expected))) << label;
        else expectOutOfRange(run, label);
    }
}
