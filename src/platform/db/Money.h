#pragma once
// Money: a fixed-point amount with four decimals, held as a 64-bit count of
// ten-thousandths. Debits are positive, credits negative. Money is added,
// subtracted and compared exactly. Its products (conversion at an exchange
// rate, a percentage of an amount, a quantity times a price) are its own
// operations: they go through doubles and come out in whole cents, rounded by
// the program's one rounding helper (kt7::roundNearest, halves away from zero).
//
// Sums, differences and negations are checked: a result beyond the 64-bit
// range throws db::DbError(ErrOutOfRange) with outOfRangeMessage(), never a
// wrapped value. The data engine reports a sum beyond the range in SQL with
// the same code and message, on both engines.
#include "platform/db/DbError.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

namespace kt7 {

class Money {
public:
    static constexpr qint64 Scale = 10000;
    // The largest amount a user may type into any amount field:
    // 99,999,999,999.99. Far below the 64-bit range, so that balances summed
    // from many documents of this size stay exact.
    static constexpr qint64 MaxTypedUnits = 9'999'999'999'999LL * 100;

    // The largest amount held: 922,337,203,685,477.5807 (either side of zero).
    static constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();

    // What the user is told when a total or balance would pass MaxUnits.
    static QString outOfRangeMessage()
    {
        return QStringLiteral("A total or balance would be out of range (beyond 922,337,203,685,477.58)");
    }
    [[noreturn]] static void throwOutOfRange() { throw db::DbError(db::ErrOutOfRange, outOfRangeMessage()); }

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths)
    {
        Money c;
        c.v_ = tenThousandths;
        return c;
    }
    static constexpr Money fromCents(qint64 cents)
    {
        qint64 units = 0;
        if (__builtin_mul_overflow(cents, qint64(100), &units)) throwOutOfRange();
        return fromUnits(units);
    }
    // Nearest ten-thousandth, halves away from zero; beyond the range (or NaN) it throws as below.
    static Money fromDouble(double amount);
    // Exact decimal text as DecimalText reads it: "-1234.5", "1,234.56", "(12.00)", "12.34CR";
    // nullopt when not such a number ("20,50", "(12.00)CR"), when it has more than four
    // decimals, or beyond the 64-bit range. Typed amounts go through ui::readAmount,
    // which adds the field's decimals and MaxTypedUnits.
    static std::optional<Money> parse(const QString& text);

    // A computed amount in whole cents: roundNearest(amount x 100) / 100.
    static Money roundedToCents(double amount);

    // Whether an exchange rate (home units per foreign unit) converts: any
    // rate above 0 but 1. A rate of 1 is the home currency, 0 (or none) means
    // no conversion, and below 0 is no rate at all.
    static constexpr bool convertsAt(double rate) { return rate > 0 && rate != 1; }
    // The amount in the home currency: roundNearest(rate x amount x 100) / 100
    // when convertsAt(rate), else the amount itself with all four decimals.
    Money convertedAt(double rate) const;
    // The same conversion where a rate of 1 counts as a rate too: every rate
    // above 0 converts, so the result is whole cents whenever there is a rate
    // (the domestic amounts of the aged receivables, the sales invoice register
    // and the AP open items). 0 and below leave the amount as it is.
    Money convertedToCentsAt(double rate) const;
    // `percentage` percent of the amount: roundNearest(amount x percentage) / 100.
    Money percent(double percentage) const;
    // The amount (a unit price or cost) times a quantity, fractions of a unit
    // included: roundNearest(amount x quantity x 100) / 100.
    Money times(double quantity) const;
    // Each of these raises DbError(ErrOutOfRange) with outOfRangeMessage()
    // when the result is beyond the 64-bit range.

    constexpr qint64 units() const { return v_; }
    double toDouble() const { return double(v_) / Scale; }
    constexpr bool isZero() const { return v_ == 0; }

    // Plain text with `decimals` places (0..4), '.' as the point, no grouping: "-1234.50".
    // Digits beyond `decimals` are rounded half away from zero.
    QString toString(int decimals = 2) const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money o) const
    {
        qint64 r = 0;
        if (__builtin_add_overflow(v_, o.v_, &r)) throwOutOfRange();
        return fromUnits(r);
    }
    constexpr Money operator-(Money o) const
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(v_, o.v_, &r)) throwOutOfRange();
        return fromUnits(r);
    }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    // Whole cents held by a double that the rounding helper produced.
    static Money fromWholeCents(double cents);

    qint64 v_ = 0;
};

} // namespace kt7
