#pragma once
// The one reading of a number written in decimal: the form the program shows
// ("1,234.50", "(12.00)", "12.34CR", "-0.5") and nothing else. A group
// separator is taken only where it groups thousands; digits are ASCII only;
// a number has at most one minus marker. Money::parse and the typed-input
// reader (platform/ui/TypedNumber.h) both read through it, so no caller
// strips or converts characters itself.
#include <QString>
#include <optional>

namespace kt7 {

struct DecimalText {
    // The ways a negative number may be written (a leading '-' always works),
    // and whether a power of ten may follow ("1e-05", the way a float field
    // shows a very small or large number).
    enum Forms { Sign = 0, Parentheses = 1, Credit = 2, AnyNegative = Parentheses | Credit, Exponent = 4 };

    bool negative = false;
    QString whole;    // ASCII digits before the point, group separators removed (may be empty: ".5")
    QString fraction; // ASCII digits after the point (may be empty)

    // Decimals that carry a value: trailing zeros do not count ("1.500" has 1).
    int decimals() const;
    // Digits that carry a value, leading zeros of the whole part and trailing
    // zeros of the fraction left out ("0012.3400" has 4).
    int significantDigits() const;
    // The number in plain C form: "-1234.5".
    QString plain() const;

    // nullopt for anything that is not such a number; `forms` says which
    // forms besides the leading '-' and plain digits are taken.
    static std::optional<DecimalText> read(const QString& text, int forms = AnyNegative);
};

} // namespace kt7
