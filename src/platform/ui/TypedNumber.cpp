/*
 * Reads the text a user types into a number field as a Money amount, a double or an int. Each
 * reader trims the text and has decimal() parse it as a DecimalText in the forms the field shows
 * (formsOf). It then refuses too many decimals or digits, an amount past Money::MaxTypedUnits, or
 * a value outside the range. Every refusal is a message naming the field's caption, built by
 * notWanted, quoted or outOfRange. Empty text gives no value, with an error only when the field is
 * required.
 */
#include "platform/ui/TypedNumber.h"

#include "platform/system/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kt7::ui {

namespace {

// A double holds 15 significant decimal digits exactly as typed.
constexpr int kFloatDigits = 15;

// The forms the field shows: its negatives, and for floats the power of ten
// they show a very small or large number with ("1e-05").
int formsOf(const NumberField& f)
{
    // Only quantities and rates take the exponent form; amounts and whole numbers refuse "1e-05".
    const bool isFloat = f.kind == NumberKind::Quantity || f.kind == NumberKind::Rate;
    int forms = isFloat ? DecimalText::Exponent : 0;
    switch (f.negatives) {
    case NegativeShown::Parentheses: forms |= DecimalText::Parentheses; break;
    case NegativeShown::Credit: forms |= DecimalText::Credit; break;
    case NegativeShown::Sign: break;
    }
    return forms;
}

QString quoted(const QString& caption, const QString& text, const QString& what)
{
    return caption + QStringLiteral(": '") + text + QStringLiteral("' ") + what;
}

QString wanted(const NumberField& f)
{
    switch (f.kind) {
    case NumberKind::Amount: return QStringLiteral("an amount");
    case NumberKind::Quantity: return QStringLiteral("a quantity");
    case NumberKind::Rate: return QStringLiteral("a number");
    case NumberKind::WholeNumber: return QStringLiteral("a whole number");
    }
    return {};
}

QString notWanted(const NumberField& f, const QString& text)
{
    // Whole numbers and empty text get the plain message without the text, as "Cheque no. must be
    // a whole number"; anything else quotes it, as "Unit Cost: 'abc' is not an amount".
    if (f.kind == NumberKind::WholeNumber || text.isEmpty()) return f.caption + QStringLiteral(" must be ") + wanted(f);
    return quoted(f.caption, text, QStringLiteral("is not ") + wanted(f));
}

QString shown(double v) { return QString::number(v, 'g', kFloatDigits); }

// The field's own range; an empty text when `v` lies in it.
QString outOfRange(const NumberField& f, double v, double low, double high)
{
    const double min = f.minimum.value_or(low), max = f.maximum.value_or(high);
    if (v >= min && v <= max) return {};
    // With both bounds finite both are named, as "Rate must be between 0 and 100"; with one bound
    // infinite only the one crossed is named.
    if (std::isfinite(min) && std::isfinite(max))
        return f.caption + QStringLiteral(" must be between %1 and %2").arg(shown(min), shown(max));
    if (v < min) return f.caption + QStringLiteral(" must be %1 or more").arg(shown(min));
    return f.caption + QStringLiteral(" must be %1 or less").arg(shown(max));
}

// The trimmed text read as a decimal in the field's form, or the refusal.
template <typename T>
std::optional<DecimalText> decimal(const QString& trimmed, const NumberField& f, TypedNumber<T>& out)
{
    // Not required, empty text leaves out.error empty, so the caller sees ok() with no value.
    if (trimmed.isEmpty()) {
        if (f.required) out.error = notWanted(f, trimmed);
        return std::nullopt;
    }
    std::optional<DecimalText> d = DecimalText::read(trimmed, formsOf(f));
    if (!d) out.error = notWanted(f, trimmed);
    return d;
}

} // namespace

QString largestTypedAmountText()
{
    // The whole part gets a comma every three digits from the right, and i > 0 keeps one from
    // leading: "99999999999" (11 digits) takes commas at 8, 5 and 2.
    const QString plain = Money::fromUnits(Money::MaxTypedUnits).toString(2);
    QString whole = plain.left(plain.indexOf(QLatin1Char('.')));
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return whole + plain.mid(plain.indexOf(QLatin1Char('.')));
}

TypedNumber<Money> readAmount(const QString& text, const NumberField& f)
{
    TypedNumber<Money> out;
    const QString t = text.trimmed();
    const std::optional<DecimalText> d = decimal(t, f, out);
    if (!d) return out;
    // A field asking for more than 4 places still allows only 4; a negative count allows none.
    const int places = std::clamp(f.decimals, 0, 4);
    if (d->decimals() > places) {
        out.error = places == 0 ? f.caption + QStringLiteral(" must be a whole amount")
                                : quoted(f.caption, t, QStringLiteral("has more than %1 decimals").arg(places));
        return out;
    }
    const std::optional<Money> m = Money::parse(d->plain());
    // The size is compared without its sign, so negative amounts share the limit; text Money
    // cannot parse gets the same message.
    if (!m || (m->units() < 0 ? -m->units() : m->units()) > Money::MaxTypedUnits) {
        out.error = quoted(f.caption, t, QStringLiteral("is more than the largest amount, ") + largestTypedAmountText());
        return out;
    }
    // The infinite defaults leave only the field's own minimum and maximum able to refuse.
    if (const QString range = outOfRange(f, m->toDouble(), -HUGE_VAL, HUGE_VAL); !range.isEmpty()) {
        out.error = range;
        return out;
    }
    out.value = *m;
    return out;
}

TypedNumber<double> readNumber(const QString& text, const NumberField& f)
{
    TypedNumber<double> out;
    const QString t = text.trimmed();
    const std::optional<DecimalText> d = decimal(t, f, out);
    if (!d) return out;
    // More than 15 significant digits are refused rather than rounded by the double.
    if (d->significantDigits() > kFloatDigits) {
        out.error = quoted(f.caption, t, QStringLiteral("has more than %1 digits").arg(kFloatDigits));
        return out;
    }
    const double v = d->plain().toDouble() + 0.0; // + 0.0: "-0" is 0
    // Exponent text too large for a double, as "1e999", reads as infinity and is refused as not a
    // number.
    if (!std::isfinite(v)) {
        out.error = notWanted(f, t);
        return out;
    }
    if (const QString range = outOfRange(f, v, -HUGE_VAL, HUGE_VAL); !range.isEmpty()) {
        out.error = range;
        return out;
    }
    out.value = v;
    return out;
}

TypedNumber<int> readWholeNumber(const QString& text, const NumberField& f)
{
    TypedNumber<int> out;
    const QString t = text.trimmed();
    const std::optional<DecimalText> d = decimal(t, f, out);
    if (!d) return out;
    if (d->decimals() > 0) {
        out.error = notWanted(f, t);
        return out;
    }
    bool ok = false;
    // The sign and whole digits are rebuilt as text for toLongLong; a whole part with no digits
    // reads as 0.
    const qint64 v =
        (d->negative ? QStringLiteral("-") : QString()).append(d->whole.isEmpty() ? QStringLiteral("0") : d->whole).toLongLong(&ok);
    const double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // Digits past what qint64 holds fail toLongLong and become an infinity of the text's sign. The
    // int limits passed as low and high then refuse it by outOfRange, as "must be between
    // -2147483648 and 2147483647" when the field sets no range.
    const double shownValue = ok ? double(v) : (d->negative ? -HUGE_VAL : HUGE_VAL);
    if (const QString range = outOfRange(f, shownValue, low, high); !range.isEmpty()) {
        out.error = range;
        return out;
    }
    out.value = int(v);
    return out;
}

} // namespace kt7::ui
