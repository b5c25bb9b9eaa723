// The amount a cheque carries in words.
#include "payables/AmountInWords.h"

#include <gtest/gtest.h>

namespace kt7::test {
namespace {

using payables::amountToWords;

// Builds a Money from raw units; the rounding cases below imply 100 units per cent, so 109950
// units rounds to 1100 cents, worded as Eleven with 00/100.
Money units(qint64 u) { return Money::fromUnits(u); }
Money cents(qint64 c) { return Money::fromCents(c); }

// Each expected string wraps the whole-currency words in triple asterisks and ends with the cents
// as two digits over 100; a negative amount adds Minus before the words.
TEST(AmountInWords, Words)
{
    // The width is the longest result allowed. For example, "***One Hundred Fifteen***00/100" is
    // 31 characters, so width 31 passes and width 30 gives Too Long.
    struct Case {
        Money amount;
        int width;
        const char* words;
    };
    // Amounts of 2,000,000,000.00 or more either way return the range message whatever the width.
    // An amount in range but with text longer than the width returns Too Long instead.
    const Case cases[] = {
        {cents(0), 100, "***Zero***00/100"},
        {cents(5), 100, "***Zero***05/100"},
        {cents(11500), 100, "***One Hundred Fifteen***00/100"},
        {cents(100000001), 100, "***One Million***01/100"},
        {cents(123456789), 100, "***One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven***89/100"},
        {cents(-50), 100, "***Minus Zero***50/100"},
        {cents(-123456), 100, "***Minus One Thousand Two Hundred Thirty Four***56/100"},
        {cents(9000), 100, "***Ninety***00/100"},
        {cents(9999), 100, "***Ninety Nine***99/100"},
        {cents(2100), 100, "***Twenty One***00/100"},
        {cents(2000), 100, "***Twenty***00/100"},
        {cents(12002000), 100, "***One Hundred Twenty Thousand Twenty***00/100"},
        {cents(20000), 100, "***Two Hundred***00/100"},
        {cents(1900000), 100, "***Nineteen Thousand***00/100"},
        {cents(100100), 100, "***One Thousand One***00/100"},
        {cents(99000000000), 100, "***Nine Hundred Ninety Million***00/100"},
        // The amount is rounded to cents once and that figure is worded.
        {units(109950), 100, "***Eleven***00/100"},
        {units(109949), 100, "***Ten***99/100"},
        {units(-109950), 100, "***Minus Eleven***00/100"},
        {units(-49), 100, "***Zero***00/100"}, // rounds to nothing: no sign on a zero amount
        // Limits at width 100.
        {cents(12345678900), 100, "Too Long"},
        {cents(11111111111), 100, "***One Hundred Eleven Million One Hundred Eleven Thousand One Hundred Eleven***11/100"},
        {cents(200000000000), 100, "Number beyond +/- 1,999,999,999"},
        {cents(-200000000000), 100, "Number beyond +/- 1,999,999,999"},
        {cents(199999999999), 100, "Too Long"},
        {cents(199999999999), 200,
         "***One Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine***99/100"},
        {cents(100000000000), 100, "***One Billion***00/100"},
        // The width is the longest text allowed.
        {cents(11500), 31, "***One Hundred Fifteen***00/100"},
        {cents(11500), 30, "Too Long"},
    };
    // On failure the amount is printed to four decimals to show which case broke.
    for (const Case& c : cases) EXPECT_EQ(amountToWords(c.width, c.amount).toStdString(), c.words) << c.amount.toString(4).toStdString();
    // Pins the exact length of a mid-sized result, so extra or missing spaces are caught.
    EXPECT_EQ(amountToWords(100, cents(123456789)).size(), 81);
    // The longest case that still fits at width 100 comes to 85 characters.
    EXPECT_EQ(amountToWords(100, cents(11111111111)).size(), 85);
}

TEST(AmountInWords, BuildingBlocks)
{
    // Zero has no word of its own here, so Zero comes only from the full amount routine.
    EXPECT_EQ(payables::digitToWords(0), "");
    EXPECT_EQ(payables::digitToWords(9), "Nine");
    // A value past a single digit yields empty text, not a word.
    EXPECT_EQ(payables::digitToWords(10), "");
    EXPECT_EQ(payables::tensToWords(0), "");
    EXPECT_EQ(payables::tensToWords(13), "Thirteen");
    EXPECT_EQ(payables::tensToWords(90), "Ninety");
    EXPECT_EQ(payables::tensToWords(47), "Forty Seven");
    EXPECT_EQ(payables::hundredsToWords(115), "One Hundred Fifteen");
    EXPECT_EQ(payables::hundredsToWords(990), "Nine Hundred Ninety");
    // Below one hundred, no Hundred part is added.
    EXPECT_EQ(payables::hundredsToWords(7), "Seven");
}

} // namespace
} // namespace kt7::test
