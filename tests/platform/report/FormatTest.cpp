/*
 * Checks the report text formatters against fixed expected strings: formatFloat with doubles and
 * with Money, the fast BalanceFormat and DebitCreditFormat paths against the general formatter,
 * date pictures under a US English locale, formatValue choosing a formatting by the QVariant's
 * type, and toMoney reading Money from several types. Money::fromUnits counts ten-thousandths:
 * 100000 units print as "10".
 */
#include "platform/report/Format.h"

#include <gtest/gtest.h>

#include <QLocale>

using kt7::Money;
using namespace kt7::report;

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

class FormatFloatDouble : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatDouble, FormatsAsTheClassLibraryDoes)
{
    const FloatCase& c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format << " " << c.value;
}

// In "#,###,##0.00#" the two zeros always print and the trailing # prints a third decimal only
// when it is non-zero. For example, 1234.56789 rounds to "1,234.568", while 1000 prints
// "1,000.00". A section after ';' is used for negatives, written without a sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatDouble,
    testing::Values(
        // balances: a credit shows its magnitude followed by CR
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 1234.5, "1,234.50"}, FloatCase{"#,###,##0.00#;#,###,##0.00#CR", -1234.5, "1,234.50CR"},
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 0, "0.00"}, FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 0.5, "0.50"},
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 1234567.891, "1,234,567.891"},
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 1234.56789, "1,234.568"}, FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 1000, "1,000.00"},
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", 999.9999, "1,000.00"},
        // more digits than placeholders still group
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", -12345678901.5, "12,345,678,901.50CR"},
        // a negative amount that rounds to zero shows no credit mark
        FloatCase{"#,###,##0.00#;#,###,##0.00#CR", -0.0001, "0.00"},
        // debit and credit columns
        FloatCase{"#,###,##0.00#;(#,###,##0.00#)", -1234.5, "(1,234.50)"}, FloatCase{"#,###,##0.00#;(#,###,##0.00#)", 98.765, "98.765"},
        FloatCase{"#,###,##0.00#;(#,###,##0.00#)", -0.0004, "0.00"},
        // halves round away from zero on the decimal value
        FloatCase{"0.00", 1.005, "1.01"}, FloatCase{"0.00", 2.675, "2.68"}, FloatCase{"0.00", -2.675, "-2.68"}, FloatCase{"0", 12.5, "13"},
        // no negative section: a leading minus
        FloatCase{"#,##0.00", -5, "-5.00"}, FloatCase{"#,##0", 1234567, "1,234,567"}, FloatCase{"000.0", 5, "005.0"},
        FloatCase{"0.##", 1, "1"}, FloatCase{"0.##", 1.5, "1.5"},
        // zero section, quoted and plain literals
        FloatCase{"0.00;(0.00);'nil'", 0, "nil"}, FloatCase{"0.00;(0.00);'nil'", -0.001, "nil"},
        FloatCase{"'$'#,##0.00", 1234.5, "$1,234.50"}, FloatCase{"#,##0.00 \"each\"", 2, "2.00 each"}, FloatCase{"", 1.25, "1.25"}));

TEST(FormatFloatCurrency, IsExactForLargeAndSmallAmounts)
{
    // Worked example: 12345678901234 units is 1234567890.1234, and three decimals give .123.
    // -12345678901235 ends in .1235, which rounds away from zero to .124. 5 units (0.0005) rounds
    // up to 0.001, while -4 units rounds to zero and so drops the parentheses.
    const struct {
        qint64 units;
        const char* format;
        const char* expected;
    } cases[] = {
        {12345678901234, "#,###,##0.00#;#,###,##0.00#CR", "1,234,567,890.123"},
        {-12345678901235, "#,###,##0.00#;#,###,##0.00#CR", "1,234,567,890.124CR"},
        {5, "#,###,##0.00#;#,###,##0.00#CR", "0.001"},
        {-5, "#,###,##0.00#;(#,###,##0.00#)", "(0.001)"},
        {-4, "#,###,##0.00#;(#,###,##0.00#)", "0.00"},
        {922337203685477580, "#,##0.00", "92,233,720,368,547.76"},
        {-922337203685477580, "#,##0.00;(#,##0.00)", "(92,233,720,368,547.76)"},
        {100000, "0", "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), Money::fromUnits(c.units)), QString::fromUtf8(c.expected)) << c.units;
}

TEST(FormatFloatCurrency, TheTwoMoneyFormatsReadAsTheGeneralFormatterWrites)
{
    // The same formats with their literals quoted take the general path.
    const std::pair<QString, QString> formats[] = {{BalanceFormat, QStringLiteral("#,###,##0.00#;#,###,##0.00#'CR'")},
                                                   {DebitCreditFormat, QStringLiteral("#,###,##0.00#;'('#,###,##0.00#')'")}};
    // The values sit on rounding edges. 9994 units is 0.9994, which prints as "0.999". 9995 units
    // rounds to 1.000, which prints as "1.00" because the third decimal is optional. Both int64
    // extremes in the list are near a tenth of the qint64 limit.
    const qint64 units[] = {0,
                            1,
                            4,
                            5,
                            -5,
                            -4,
                            9994,
                            9995,
                            -9995,
                            10000,
                            -10000,
                            12345678,
                            -12345678,
                            99999995,
                            999999995,
                            -1000000000,
                            1234567,
                            12340000,
                            -12340050,
                            1000000000000,
                            -922337203685477580,
                            922337203685477580};
    // Each fast format is checked against its quoted general form for every value in the list.
    for (const auto& [fast, general] : formats)
        for (qint64 u : units) EXPECT_EQ(formatFloat(fast, Money::fromUnits(u)), formatFloat(general, Money::fromUnits(u))) << u;
}

class DateFormat : public testing::Test {
protected:
    // Month and day names depend on the locale, so the test fixes US English; TearDown restores
    // the system locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(DateFormat, UsesTheClassLibraryLetters)
{
    // "mm" after "hh" reads as minutes, and "nn" is minutes as well; elsewhere "mm" is the month.
    const QDateTime at(QDate(2008, 3, 5), QTime(14, 7, 9));
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd mmm yy", "05 Mar 08"}, {"d/m/yyyy", "5/3/2008"}, {"mmmm d, yyyy", "March 5, 2008"}, {"dd/mm/yyyy hh:nn", "05/03/2008 14:07"},
        {"hh:mm:ss", "14:07:09"},   {"ddd dd", "Wed 05"},     {"\"Date: \"dd", "Date: 05"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), at), QString::fromUtf8(c.expected)) << c.format;
    // An empty picture falls back to the locale's short date format.
    EXPECT_EQ(formatDate({}, QDate(2008, 3, 5)), QLocale().toString(QDate(2008, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(formatDate("dd mmm yy", QDate()), "");
}

TEST_F(DateFormat, FieldValuesBecomeTextByType)
{
    EXPECT_EQ(formatValue(QVariant::fromValue(Money::fromCents(-123456)), BalanceFormat), "1,234.56CR");
    EXPECT_EQ(formatValue(QVariant(-2.5), DebitCreditFormat), "(2.50)");
    EXPECT_EQ(formatValue(QVariant(42)), "42");
    // A plain integer prints as "42", but with a money format it is treated as an amount:
    // "1,234.00".
    EXPECT_EQ(formatValue(QVariant(1234), DebitCreditFormat), "1,234.00");
    EXPECT_EQ(formatValue(QVariant(QDate(2008, 12, 31)), "dd mmm yy"), "31 Dec 08");
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("ABC"))), "ABC");
    EXPECT_EQ(formatValue(QVariant(), BalanceFormat), "");
    // A null double prints as empty, not as "0.00".
    EXPECT_EQ(formatValue(QVariant(QMetaType(QMetaType::Double)), BalanceFormat), "");
}

TEST(ToCurrency, ReadsMoneyFromAnyFieldType)
{
    EXPECT_EQ(toMoney(QVariant::fromValue(Money::fromCents(5))), Money::fromCents(5));
    EXPECT_EQ(toMoney(QVariant(12)), Money::fromCents(1200));
    // The binary error of 0.1 + 0.2 falls below one unit, so the result is exactly 3000 units.
    EXPECT_EQ(toMoney(QVariant(0.1 + 0.2)), Money::fromUnits(3000));
    EXPECT_EQ(toMoney(QVariant(QStringLiteral("1,234.56"))), Money::fromCents(123456));
    EXPECT_EQ(toMoney(QVariant()), Money());
    // Text that cannot be read as a number gives zero Money.
    EXPECT_EQ(toMoney(QVariant(QStringLiteral("abc"))), Money());
}

} // namespace
