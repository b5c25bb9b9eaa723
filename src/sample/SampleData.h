#pragma once
// The rows of the reserved "Sample Data" company: a fixed, self-consistent set
// of ledger, payables, receivables and inventory data whose dates follow
// "today". This unit only produces the rows; writing them is a loop over
// sampleCompanyRows(): every table in order, every row inserted by field name,
// the fields a row does not name left null, all inside one transaction.
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>
#include <variant>

namespace kt7::sample {

// The months the sample documents fall in, worked out from "today". The day of
// the month is not kept: sample dates are a given day of one of these months
// or the last day of a month.
struct SampleDates {
    int thisYear = 0, thisMonth = 0;
    int prevYear = 0, prevMonth = 0;             // the previous month
    int beforeLastYear = 0, beforeLastMonth = 0; // the month before last

    static SampleDates fromToday(QDate today);
    // From kt7::clock().today().
    static SampleDates fromClock();

    QDate current(int day) const { return QDate(thisYear, thisMonth, day); }
    QDate previous(int day) const { return QDate(prevYear, prevMonth, day); }
    // The day before the 1st of the current month.
    QDate lastOfPrevious() const { return QDate(thisYear, thisMonth, 1).addDays(-1); }
    // The day before the 1st of the previous month.
    QDate lastOfBeforeLast() const { return QDate(prevYear, prevMonth, 1).addDays(-1); }
};

enum class SampleVariant { Canadian, Generic };

// The variant for the English country name of the user's locale: exactly
// "Canada" (case-sensitive) gives the Canadian variant, anything else, an
// empty name included, the generic one.
SampleVariant sampleVariantForCountry(const QString& englishCountryName);

// One field value of a sample row.
class SampleValue {
public:
    enum Kind { Null, Integer, Float, Boolean, Text, Date, Money };

    SampleValue() = default;
    SampleValue(std::nullptr_t) {}
    SampleValue(int v) : v_(qint64(v)) {}
    SampleValue(qint64 v) : v_(v) {}
    SampleValue(double v) : v_(v) {}
    SampleValue(bool v) : v_(v) {}
    SampleValue(const char* v) : v_(QString::fromUtf8(v)) {}
    SampleValue(const QString& v) : v_(v) {}
    SampleValue(QDate v) : v_(v) {}
    SampleValue(kt7::Money v) : v_(v) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Null; }
    // Typed reads; a null or a value of another kind reads as 0, false, "" or
    // an invalid date.
    qint64 toInt() const;
    double toDouble() const; // integers, floats and money as a number
    bool toBool() const;
    QString toText() const;
    QDate toDate() const;
    kt7::Money toMoney() const;

    bool operator==(const SampleValue& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, qint64, double, bool, QString, QDate, kt7::Money> v_;
};

// One row: the fields it gives a value, in the table's field order.
struct SampleRow {
    QList<std::pair<QString, SampleValue>> fields;

    // The value of a field; null when the row does not name it.
    SampleValue value(const QString& field) const;
    bool has(const QString& field) const;
};

struct SampleTable {
    QString name;
    QList<SampleRow> rows;
};

// The 39 filled tables of the sample company in their fill order, with their
// rows in append order.
QList<SampleTable> sampleCompanyRows(const SampleDates& dates, SampleVariant variant);

// The same for today's date (kt7::clock()) and the locale's country name.
QList<SampleTable> sampleCompanyRows(const QString& englishCountryName);

// The tables of the company that the sample leaves empty.
QStringList sampleEmptyTables();

} // namespace kt7::sample
