#include "platform/db/Money.h"

#include "platform/system/DecimalText.h"
#include "platform/system/Rounding.h"

#include <cmath>
#include <limits>

namespace kt7 {

Money Money::fromDouble(double amount)
{
    // Round the scaled value to 7 significant decimals first so that binary
    // noise (1.00499999999 for 1.005) does not decide the rounding.
    double scaled = amount * Scale;
    scaled = std::round(scaled * 1e3) / 1e3;
    // Below 2^63 the rounded value converts exactly; beyond it (or NaN) there is no such amount.
    const double rounded = std::round(scaled);
    if (!(std::fabs(rounded) < 0x1p63)) throwOutOfRange();
    return fromUnits(qint64(rounded));
}

Money Money::fromWholeCents(double cents)
{
    // Below 2^63 the whole number converts exactly; fromCents checks the rest.
    if (!(std::fabs(cents) < 0x1p63)) throwOutOfRange();
    return fromCents(qint64(cents));
}

Money Money::roundedToCents(double amount) { return fromWholeCents(roundNearest(amount * 100)); }

Money Money::convertedAt(double rate) const { return convertsAt(rate) ? roundedToCents(rate * toDouble()) : *this; }

Money Money::convertedToCentsAt(double rate) const { return rate > 0 ? roundedToCents(rate * toDouble()) : *this; }

Money Money::percent(double percentage) const { return fromWholeCents(roundNearest(toDouble() * percentage)); }

Money Money::times(double quantity) const { return roundedToCents(toDouble() * quantity); }

std::optional<Money> Money::parse(const QString& input)
{
    const std::optional<DecimalText> d = DecimalText::read(input);
    if (!d || d->decimals() > 4) return std::nullopt;
    // Exact in ten-thousandths, up to the 64-bit range (+-922,337,203,685,477.5807).
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 whole = 0;
    for (QChar c : d->whole) {
        const int digit = c.unicode() - '0';
        if (whole > (max / Scale - digit) / 10) return std::nullopt;
        whole = whole * 10 + digit;
    }
    qint64 frac = 0;
    for (int i = 0; i < 4; ++i) frac = frac * 10 + (i < d->fraction.size() ? d->fraction.at(i).unicode() - '0' : 0);
    if (whole > (max - frac) / Scale) return std::nullopt;
    const qint64 v = whole * Scale + frac;
    return fromUnits(d->negative ? -v : v);
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    qint64 div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    qint64 a = v_ < 0 ? -v_ : v_;
    qint64 r = (a + div / 2) / div; // halves away from zero
    qint64 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    QString s = QString::number(r / p);
    if (decimals > 0) s += QLatin1Char('.') + QString::number(r % p).rightJustified(decimals, QLatin1Char('0'));
    if (v_ < 0 && r != 0) s.prepend(QLatin1Char('-'));
    return s;
}

} // namespace kt7
