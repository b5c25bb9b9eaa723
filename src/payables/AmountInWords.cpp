/*
 * Spells a money amount in English words: amountToWords rounds to whole cents, splits the whole
 * part into billions, millions, thousands and a remainder, spells each group below 1000 through
 * hundredsToWords, tensToWords and digitToWords, and adds the cents as a two-digit fraction. A
 * whole part over 1,999,999,999 or text wider than width gives a fixed message instead.
 */
#include "payables/AmountInWords.h"

#include <array>

namespace kt7::payables {

namespace {

const std::array<const char*, 10> Digits{"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const std::array<const char*, 10> Teens{"Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                        "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const std::array<const char*, 10> Tens{"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

constexpr qint64 Largest = 1'999'999'999;

void append(QString& text, const QString& words)
{
    if (words.isEmpty()) return;
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += words;
}

} // namespace

QString digitToWords(int n)
{
    if (n < 1 || n > 9) return {};
    return QString::fromLatin1(Digits[size_t(n)]);
}

QString tensToWords(int n)
{
    if (n < 10) return digitToWords(n);
    if (n < 20) return QString::fromLatin1(Teens[size_t(n - 10)]);
    // 100 and up gives an empty string; hundredsToWords passes only n / 100 and n % 100, both
    // below 100 for n up to 999.
    if (n > 99) return {};
    QString text = QString::fromLatin1(Tens[size_t(n / 10)]);
    append(text, digitToWords(n % 10));
    return text;
}

QString hundredsToWords(int n)
{
    if (n < 100) return tensToWords(n);
    if (n > 999) return {};
    QString text = tensToWords(n / 100) + QStringLiteral(" Hundred");
    append(text, tensToWords(n % 100));
    return text;
}

QString amountToWords(int width, kt7::Money amount)
{
    // Whole cents, halves away from zero (the program's rounding rule), exactly.
    const qint64 units = amount.units();
    const qint64 absUnits = units < 0 ? -units : units;
    // Adding 50 before dividing by 100 rounds halves up on the absolute value, away from zero; an
    // amount that rounds to 0 cents is not marked Minus.
    const qint64 absCents = (absUnits + 50) / 100;
    const bool negative = units < 0 && absCents > 0;
    qint64 whole = absCents / 100;
    const int cents = int(absCents % 100);
    if (whole > Largest) return QStringLiteral("Number beyond +/- 1,999,999,999");

    QString text;
    const qint64 billions = whole / 1'000'000'000;
    if (billions > 0) text = hundredsToWords(int(billions)) + QStringLiteral(" Billion");
    whole %= 1'000'000'000;
    const qint64 millions = whole / 1'000'000;
    if (millions > 0) append(text, hundredsToWords(int(millions)) + QStringLiteral(" Million"));
    whole %= 1'000'000;
    const qint64 thousands = whole / 1000;
    if (thousands > 0) append(text, hundredsToWords(int(thousands)) + QStringLiteral(" Thousand"));
    whole %= 1000;
    append(text, hundredsToWords(int(whole)));
    if (text.isEmpty()) text = QStringLiteral("Zero");
    if (negative) text.prepend(QStringLiteral("Minus "));
    // A whole part of 1234 with 5 cents gives "***One Thousand Two Hundred Thirty Four***05/100";
    // a zero whole part reads "Zero".
    text = QStringLiteral("***") + text + QStringLiteral("***") + QStringLiteral("%1/100").arg(cents, 2, 10, QLatin1Char('0'));
    if (text.size() > width) return QStringLiteral("Too Long");
    return text;
}

} // namespace kt7::payables
