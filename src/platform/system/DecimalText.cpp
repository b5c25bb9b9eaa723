/*
 * Reads decimal text into sign, whole digits and fraction digits. read() peels the negative
 * markers the caller allows, then an optional power of ten, then splits at the point and checks
 * both parts. The whole part goes through ungrouped() so commas are accepted only as thousands
 * separators. The exponent is applied by moving digits between the whole and fraction strings,
 * never through a floating-point value. decimals() and significantDigits() count digits on the
 * result, and plain() writes it back out.
 */
#include "platform/system/DecimalText.h"

#include <QList>
#include <algorithm>

namespace kt7 {

namespace {

bool asciiDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// "1,234,567" -> "1234567"; nullopt when the separators do not group thousands.
std::optional<QString> ungrouped(QStringView whole)
{
    // Without commas the digits are taken as they are, so an empty whole part (".5") passes and
    // leading zeros ("007") stay.
    if (!whole.contains(QLatin1Char(','))) return asciiDigits(whole) ? std::optional<QString>(whole.toString()) : std::nullopt;
    const QList<QStringView> groups = whole.split(QLatin1Char(','));
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        // "1,234,567" splits into "1", "234", "567": the first group may hold one to three digits,
        // each later group exactly three, so "12,34" fails.
        const bool sized = i == 0 ? g.size() >= 1 && g.size() <= 3 : g.size() == 3;
        if (!sized || !asciiDigits(g)) return std::nullopt;
        digits += g;
    }
    if (digits.startsWith(QLatin1Char('0'))) return std::nullopt; // "0,123" groups nothing
    return digits;
}

} // namespace

int DecimalText::decimals() const
{
    qsizetype n = fraction.size();
    while (n > 0 && fraction.at(n - 1) == QLatin1Char('0')) --n;
    return int(n);
}

int DecimalText::significantDigits() const
{
    qsizetype lead = 0;
    while (lead < whole.size() && whole.at(lead) == QLatin1Char('0')) ++lead;
    const int wholeDigits = int(whole.size() - lead);
    if (wholeDigits > 0) return wholeDigits + decimals();
    qsizetype zeros = 0; // 0.00123: the zeros after the point only place the digits
    while (zeros < fraction.size() && fraction.at(zeros) == QLatin1Char('0')) ++zeros;
    // "0.00123": the whole part has no significant digits, the fraction has 5 decimals and 2
    // leading zeros, giving 3.
    return std::max(0, decimals() - int(zeros));
}

QString DecimalText::plain() const
{
    QString s = negative ? QStringLiteral("-") : QString();
    // An empty whole part, as read from ".5", is written as "0.5".
    s += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty()) s += QLatin1Char('.') + fraction;
    return s;
}

std::optional<DecimalText> DecimalText::read(const QString& text, int forms)
{
    QStringView t = QStringView(text).trimmed();
    int minus = 0;
    // Credit is checked before parentheses so that "(12)CR" counts two minus markers and is
    // rejected below.
    if ((forms & Credit) && t.endsWith(QLatin1String("CR"), Qt::CaseInsensitive)) {
        ++minus;
        t = t.chopped(2).trimmed();
    }
    if ((forms & Parentheses) && t.size() >= 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        ++minus;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        ++minus;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        if (minus) return std::nullopt; // "(+12)" says two things
        t = t.mid(1).trimmed();
    }
    if (minus > 1) return std::nullopt; // "(12.00)CR", "-(12)": no double negatives

    int exponent = 0;
    if (forms & Exponent) {
        // Whichever of 'e' or 'E' appears is found; with neither, both indexes are -1 and no
        // exponent is taken.
        const qsizetype e = std::max(t.indexOf(QLatin1Char('e')), t.indexOf(QLatin1Char('E')));
        if (e >= 0) {
            QStringView power = t.mid(e + 1);
            const bool down = power.startsWith(QLatin1Char('-'));
            if (down || power.startsWith(QLatin1Char('+'))) power = power.mid(1);
            // At most three exponent digits.
            if (power.isEmpty() || power.size() > 3 || !asciiDigits(power)) return std::nullopt;
            exponent = power.toInt() * (down ? -1 : 1);
            t = t.left(e);
        }
    }

    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QStringView wholePart = point < 0 ? t : t.left(point);
    const QStringView fractionPart = point < 0 ? QStringView() : t.mid(point + 1);
    // Rejects text with no digit positions at all, such as "-" or ".".
    if (wholePart.isEmpty() && fractionPart.isEmpty()) return std::nullopt;
    if (!asciiDigits(fractionPart)) return std::nullopt;
    const std::optional<QString> whole = ungrouped(wholePart);
    if (!whole) return std::nullopt;

    DecimalText d;
    d.negative = minus == 1;
    d.whole = *whole;
    d.fraction = fractionPart.toString();
    // Move the point by the power of ten: "1.5e3" is "1500", "1e-05" is "0.00001".
    if (exponent > 0) {
        // "1.5e3": the fraction "5" is padded to "500", all three digits move to the whole part
        // ("1500") and the fraction is left empty.
        d.fraction = d.fraction.leftJustified(exponent, QLatin1Char('0'));
        d.whole += d.fraction.left(exponent);
        d.fraction = d.fraction.mid(exponent);
    } else if (exponent < 0) {
        // "1e-05": the whole "1" is padded to "00001", those five digits become the fraction and
        // the whole is left empty, which plain() shows as "0.00001".
        d.whole = d.whole.rightJustified(-exponent, QLatin1Char('0'));
        d.fraction = d.whole.right(-exponent) + d.fraction;
        d.whole.chop(-exponent);
    }
    return d;
}

} // namespace kt7
