#pragma once
// Money: a fixed-point amount with four decimals, held as a 64-bit count of
// ten-thousandths. Debits are positive, credits negative. Money is added,
// subtracted and compared exactly; products with rates and percentages go
// through doubles and are rounded by the program's one rounding helper.
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace kt7 {

class Money {
public:
    static constexpr qint64 Scale = 10000;
    // The largest amount a user may type into any amount field:
    // 99,999,999,999.99. Far below the 64-bit range, so that balances summed
    // from many documents of this size stay exact.
    static constexpr qint64 MaxTypedUnits = 9'999'999'999'999LL * 100;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { Money c; c.v_ = tenThousandths; return c; }
    static constexpr Money fromCents(qint64 cents) { return fromUnits(cents * 100); }
    // Nearest ten-thousandth, halves away from zero.
    static Money fromDouble(double amount);
    // Exact decimal text as DecimalText reads it: "-1234.5", "1,234.56", "(12.00)", "12.34CR";
    // nullopt when not such a number ("20,50", "(12.00)CR"), when it has more than four
    // decimals, or beyond the 64-bit range. Typed amounts go through ui::readAmount,
    // which adds the field's decimals and MaxTypedUnits.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 units() const { return v_; }
    double toDouble() const { return double(v_) / Scale; }
    constexpr bool isZero() const { return v_ == 0; }

    // Plain text with `decimals` places (0..4), '.' as the point, no grouping: "-1234.50".
    // Digits beyond `decimals` are rounded half away from zero.
    QString toString(int decimals = 2) const;

    constexpr Money operator-() const { return fromUnits(-v_); }
    constexpr Money operator+(Money o) const { return fromUnits(v_ + o.v_); }
    constexpr Money operator-(Money o) const { return fromUnits(v_ - o.v_); }
    constexpr Money& operator+=(Money o) { v_ += o.v_; return *this; }
    constexpr Money& operator-=(Money o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 v_ = 0;
};

} // namespace kt7
