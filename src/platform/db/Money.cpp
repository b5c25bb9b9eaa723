#include "platform/db/Money.h"

#include <cmath>

namespace kt7 {

Money Money::fromDouble(double amount)
{
    // Round the scaled value to 7 significant decimals first so that binary
    // noise (1.00499999999 for 1.005) does not decide the rounding.
    double scaled = amount * Scale;
    scaled = std::round(scaled * 1e3) / 1e3;
    return fromUnits(qint64(std::llround(scaled)));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString t = input.trimmed();
    bool negative = false;
    if (t.endsWith(QLatin1String("CR"), Qt::CaseInsensitive)) {
        negative = true;
        t.chop(2);
        t = t.trimmed();
    }
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = !negative;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1).trimmed();
    }
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return std::nullopt;
    qint64 whole = 0, frac = 0;
    int fracDigits = 0;
    bool seenPoint = false, seenDigit = false;
    for (QChar ch : t) {
        if (ch == QLatin1Char('.')) {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
        seenDigit = true;
        int d = ch.unicode() - '0';
        if (seenPoint) {
            if (++fracDigits > 4) return std::nullopt;
            frac = frac * 10 + d;
        } else {
            if (whole > (std::numeric_limits<qint64>::max() / Scale - 9) / 10) return std::nullopt;
            whole = whole * 10 + d;
        }
    }
    if (!seenDigit) return std::nullopt;
    for (int i = fracDigits; i < 4; ++i) frac *= 10;
    qint64 v = whole * Scale + frac;
    return fromUnits(negative ? -v : v);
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
    if (decimals > 0)
        s += QLatin1Char('.') + QString::number(r % p).rightJustified(decimals, QLatin1Char('0'));
    if (v_ < 0 && r != 0) s.prepend(QLatin1Char('-'));
    return s;
}

} // namespace kt7
