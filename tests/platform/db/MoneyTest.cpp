#include "platform/db/Money.h"

#include <gtest/gtest.h>

using kt7::Money;

TEST(Money, ParsesExactDecimalTexts)
{
    struct Case { const char* text; std::optional<qint64> units; };
    const Case cases[] = {
        {"0", 0},         {"1.5", 15000},      {"-1234.5678", -12345678}, {"1,234.56", 12345600},
        {"(12.00)", -120000}, {"12.34CR", -123400}, {"0.0001", 1},    {".25", 2500},
        {"1.23456", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = Money::parse(QString::fromLatin1(c.text));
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
}

TEST(Money, SumsStayExact)
{
    Money total;
    for (int i = 0; i < 1000000; ++i) total += Money::fromUnits(1);
    EXPECT_EQ(total, Money::fromUnits(1000000));
    EXPECT_EQ(total.toString(2), "100.00");
}
