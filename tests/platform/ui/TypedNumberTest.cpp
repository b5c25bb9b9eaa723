/*
 * Checks how typed text becomes a stored number for each NumberField kind: readAmount, readNumber
 * and readWholeNumber each return a result with an optional value and an error message, and read()
 * turns that result into text that can be compared. Fields differ by kind, by how negatives may be
 * written, and by decimals, range and whether a value is required. The results must not depend on
 * the default locale, and a refused result can become a Decision that names the control and grid
 * cell to focus.
 */
#include "platform/ui/TypedNumber.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kt7;
using namespace kt7::ui;

namespace {

const NumberField kAmount{.caption = QStringLiteral("Amount"), .kind = NumberKind::Amount};
const NumberField kUnitCost{.caption = QStringLiteral("Unit Cost"), .kind = NumberKind::Amount, .negatives = NegativeShown::Parentheses};
// Credit accepts a trailing CR, in either case, as the negative sign, and Parentheses accepts a
// wrapping pair; a field accepts only its own form, and never both forms at once.
const NumberField kGLAmount{.caption = QStringLiteral("Amount"), .kind = NumberKind::Amount, .negatives = NegativeShown::Credit};
const NumberField kUnitPrice{
    .caption = QStringLiteral("Unit Price"), .kind = NumberKind::Amount, .negatives = NegativeShown::Parentheses, .decimals = 4};
const NumberField kQuantity{.caption = QStringLiteral("Quantity"), .kind = NumberKind::Quantity};
const NumberField kRate{.caption = QStringLiteral("Exchange Rate"), .kind = NumberKind::Rate};
// The bounds are inclusive, so 0 and 100 are read, while 150 and -10 are refused with a single
// range message.
const NumberField kDiscount{.caption = QStringLiteral("Discount %"), .kind = NumberKind::Rate, .minimum = 0, .maximum = 100};
// Required, so an empty text is refused rather than giving no value.
const NumberField kChequeNo{.caption = QStringLiteral("Cheque no."), .kind = NumberKind::WholeNumber, .required = true, .minimum = 0};
// It is not required and sets no bounds, so an empty text keeps no value and its range message
// shows the full int range.
const NumberField kDays{.caption = QStringLiteral("Discount days"), .kind = NumberKind::WholeNumber};

struct Case {
    const char* text;
    const NumberField* field;
    const char* stored;  // the value kept, as plain text; "" for no value
    const char* message; // the refusal; "" when the text is read
};

// Returns the refusal message, which is empty when the text is accepted, and writes the kept value
// to stored: amounts with four decimals, quantities and rates with up to 15 significant digits,
// whole numbers plainly, and empty text when nothing is kept.
QString read(const char* text, const NumberField& f, QString& stored)
{
    const QString t = QString::fromUtf8(text);
    switch (f.kind) {
    case NumberKind::Amount: {
        const auto r = readAmount(t, f);
        stored = r.value ? r.value->toString(4) : QString();
        return r.error;
    }
    case NumberKind::Quantity:
    case NumberKind::Rate: {
        const auto r = readNumber(t, f);
        stored = r.value ? QString::number(*r.value, 'g', 15) : QString();
        return r.error;
    }
    case NumberKind::WholeNumber: {
        const auto r = readWholeNumber(t, f);
        stored = r.value ? QString::number(*r.value) : QString();
        return r.error;
    }
    }
    // Reached only for a kind the switch does not name, and it reports no refusal.
    return {};
}

} // namespace

// What each kind of field keeps of a typed text, or how it refuses it.
TEST(TypedNumber, TypedTextsAgainstEachKindOfField)
{
    // Each row gives the text, the field, the expected stored text and the expected message; for
    // instance, 12.3456 exceeds the 3 decimals that kAmount allows by its message but fits
    // kUnitPrice's 4, and the amount limit applies to both signs.
    const Case cases[] = {
        // amounts
        {"1,234.50", &kAmount, "1234.5000", ""},
        {" 12,345 ", &kAmount, "12345.0000", ""},
        {"-5.25", &kAmount, "-5.2500", ""},
        {"", &kAmount, "", ""},
        {"20,50", &kUnitCost, "", "Unit Cost: '20,50' is not an amount"},
        {"1,23", &kAmount, "", "Amount: '1,23' is not an amount"},
        {"1,2345", &kAmount, "", "Amount: '1,2345' is not an amount"},
        {"12abc", &kAmount, "", "Amount: '12abc' is not an amount"},
        {"12.345", &kAmount, "12.3450", ""},
        {"12.3456", &kAmount, "", "Amount: '12.3456' has more than 3 decimals"},
        {"12.3450", &kAmount, "12.3450", ""},
        {"12.3456", &kUnitPrice, "12.3456", ""},
        {"(50.00)", &kUnitCost, "-50.0000", ""},
        {"(50.00)", &kAmount, "", "Amount: '(50.00)' is not an amount"},
        {"50.00CR", &kGLAmount, "-50.0000", ""},
        {"12.34cr", &kGLAmount, "-12.3400", ""},
        {"50.00CR", &kUnitCost, "", "Unit Cost: '50.00CR' is not an amount"},
        {"(50.00)CR", &kGLAmount, "", "Amount: '(50.00)CR' is not an amount"},
        {"99,999,999,999.99", &kAmount, "99999999999.9900", ""},
        {"-99999999999.99", &kAmount, "-99999999999.9900", ""},
        {"100,000,000,000.00", &kAmount, "", "Amount: '100,000,000,000.00' is more than the largest amount, 99,999,999,999.99"},
        {"-100,000,000,000.00", &kAmount, "", "Amount: '-100,000,000,000.00' is more than the largest amount, 99,999,999,999.99"},
        {"99999999999.991", &kAmount, "", "Amount: '99999999999.991' is more than the largest amount, 99,999,999,999.99"},
        {"922337203685477.5808", &kUnitPrice, "", "Unit Price: '922337203685477.5808' is more than the largest amount, 99,999,999,999.99"},
        {"\u0661\u0662", &kAmount, "", "Amount: '\u0661\u0662' is not an amount"},
        // quantities
        {"1.5", &kQuantity, "1.5", ""},
        {"1,5", &kQuantity, "", "Quantity: '1,5' is not a quantity"},
        {"1,500", &kQuantity, "1500", ""},
        {"-2", &kQuantity, "-2", ""},
        {"0.0001234", &kQuantity, "0.0001234", ""},
        {"1e3", &kQuantity, "1000", ""},
        {"1e3", &kAmount, "", "Amount: '1e3' is not an amount"},
        {"1e", &kQuantity, "", "Quantity: '1e' is not a quantity"},
        {"1234567890.123456", &kQuantity, "", "Quantity: '1234567890.123456' has more than 15 digits"},
        // rates
        {"1.2345678", &kRate, "1.2345678", ""},
        {"1,2", &kRate, "", "Exchange Rate: '1,2' is not a number"},
        {"inf", &kRate, "", "Exchange Rate: 'inf' is not a number"},
        {"1e-05", &kRate, "1e-05", ""},
        {"2.5E-3", &kRate, "0.0025", ""},
        {"1e400", &kRate, "", "Exchange Rate: '1e400' has more than 15 digits"},
        {"2.5", &kDiscount, "2.5", ""},
        {"100", &kDiscount, "100", ""},
        {"0", &kDiscount, "0", ""},
        {"150", &kDiscount, "", "Discount % must be between 0 and 100"},
        {"-10", &kDiscount, "", "Discount % must be between 0 and 100"},
        // whole numbers
        {"1,001", &kChequeNo, "1001", ""},
        {"42", &kChequeNo, "42", ""},
        {"0", &kChequeNo, "0", ""},
        {"", &kChequeNo, "", "Cheque no. must be a whole number"},
        {"12abc", &kChequeNo, "", "Cheque no. must be a whole number"},
        {"12.5", &kChequeNo, "", "Cheque no. must be a whole number"},
        {"12.0", &kChequeNo, "12", ""},
        {"-1", &kChequeNo, "", "Cheque no. must be between 0 and 2147483647"},
        {"", &kDays, "", ""},
        {"2147483648", &kDays, "", "Discount days must be between -2147483648 and 2147483647"},
        {"99999999999999999999", &kDays, "", "Discount days must be between -2147483648 and 2147483647"},
    };
    // Messages may hold non-Latin characters, so they are compared as UTF-8, while stored values
    // are plain digits and signs, so Latin-1 is enough for them.
    for (const Case& c : cases) {
        QString stored;
        const QString message = read(c.text, *c.field, stored);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.text << " in " << c.field->caption.toStdString();
        EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.text << " in " << c.field->caption.toStdString();
    }
}

// The same text reads the same under any locale: the program shows '.' and ','.
TEST(TypedNumber, ReadsAlikeUnderAnyLocale)
{
    // The default locale is saved here and restored after the loop, so later tests do not inherit
    // a German or French default.
    const QLocale before;
    for (const char* name : {"de_DE", "fr_FR", "en_US"}) {
        // Under de_DE and fr_FR ',' is the decimal sign, yet 1,234.50 is still read with grouping
        // and 20,50 is still refused.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // fromCents(123450) is 1234.50.
        EXPECT_EQ(readAmount(QStringLiteral("1,234.50"), kAmount).value, Money::fromCents(123450)) << name;
        EXPECT_FALSE(readAmount(QStringLiteral("20,50"), kAmount).ok()) << name;
        EXPECT_EQ(readNumber(QStringLiteral("1.5"), kQuantity).value, 1.5) << name;
        EXPECT_FALSE(readNumber(QStringLiteral("1,5"), kQuantity).ok()) << name;
    }
    QLocale::setDefault(before);
}

TEST(TypedNumber, RefusalFocusesTheControlAndCell)
{
    const auto r = readAmount(QStringLiteral("20,50"), kUnitCost);
    // Row 2 and column 3 pass unchanged into the Decision, together with the control name and the
    // field's message.
    const Decision d = r.refusal(QStringLiteral("grid"), 2, 3);
    EXPECT_TRUE(d.refused());
    EXPECT_EQ(d.message, QStringLiteral("Unit Cost: '20,50' is not an amount"));
    EXPECT_EQ(d.field, QStringLiteral("grid"));
    EXPECT_EQ(d.row, 2);
    EXPECT_EQ(d.column, 3);
}
