#pragma once
// The one reader of numbers a user types, for every grid cell, edit, filter
// and wizard. It takes the form the field shows ("1,234.50"; "(50.00)" where
// the field shows negatives in parentheses, "50.00CR" where it shows credits),
// a leading '-' anywhere, and refuses everything else with a message that
// names the field and says what is wanted. It never stores a value other than
// the one typed: "20,50" is refused, not read as 2,050.00, and an amount with
// more decimals than the field keeps is refused, not rounded.
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QString>
#include <optional>

namespace kt7::ui {

enum class NumberKind {
    Amount,      // money: Money, up to the field's decimals and Money::MaxTypedUnits
    Quantity,    // a float quantity, kept to 15 significant digits ("1e-05" as floats show it taken)
    Rate,        // a float rate or percentage, likewise
    WholeNumber, // an int
};

// How the field shows a negative number.
enum class NegativeShown { Sign, Parentheses, Credit };

struct NumberField {
    QString caption; // the field as the user knows it: "Unit Cost", "Cheque no."
    NumberKind kind = NumberKind::Amount;
    NegativeShown negatives = NegativeShown::Sign;
    int decimals = 3;                // amounts: the places the field keeps (edited as "0.00#")
    bool required = false;           // empty text is refused rather than read as no value
    std::optional<double> minimum{}; // the field's own range, named in the refusal
    std::optional<double> maximum{};
};

// What came of reading one text: a value, no value (empty text), or a refusal.
template <typename T>
struct TypedNumber {
    std::optional<T> value; // nullopt for empty text (and for a refusal)
    QString error;          // the refusal's message; empty when read

    bool ok() const { return error.isEmpty(); }
    T valueOr(T empty) const { return value.value_or(empty); }
    // The refusal as a rule's decision, focusing `control` (and its cell in a grid).
    Decision refusal(const QString& control, int row = -1, int column = -1) const { return Decision::refuse(error, control, row, column); }
};

TypedNumber<Money> readAmount(const QString& text, const NumberField& field);
// Quantities and rates.
TypedNumber<double> readNumber(const QString& text, const NumberField& field);
TypedNumber<int> readWholeNumber(const QString& text, const NumberField& field);

// Money::MaxTypedUnits as the user reads it: "99,999,999,999.99".
QString largestTypedAmountText();

} // namespace kt7::ui
