#pragma once
// Look-ups over the sample rows for the tests.
#include "sample/SampleData.h"

#include <QMap>
#include <gtest/gtest.h>
#include <cmath>
#include <ostream>
#include <functional>

namespace kt7::sample::test {

class SampleSet {
public:
    SampleSet(QDate today, SampleVariant variant) : dates(SampleDates::fromToday(today)), tables(sampleCompanyRows(dates, variant)) {}

    const QList<SampleRow>& rows(const QString& table) const
    {
        for (const auto& t : tables)
            if (t.name == table) return t.rows;
        static const QList<SampleRow> none;
        ADD_FAILURE() << "no table " << table.toStdString();
        return none;
    }

    QList<SampleRow> where(const QString& table, const QString& field, qint64 value) const
    {
        QList<SampleRow> out;
        for (const auto& r : rows(table))
            if (r.value(field).toInt() == value) out.append(r);
        return out;
    }

    const SampleRow& one(const QString& table, const QString& field, qint64 value) const
    {
        for (const auto& r : rows(table))
            if (r.value(field).toInt() == value) return r;
        static const SampleRow none;
        ADD_FAILURE() << "no row " << field.toStdString() << "=" << value << " in " << table.toStdString();
        return none;
    }

    SampleDates dates;
    QList<SampleTable> tables;
};

inline QString s(const char* t) { return QString::fromLatin1(t); }

// Rounds a product to cents as the program does: to 7 decimals first, then to
// whole cents, halves away from zero.
inline kt7::Money roundToCents(double amount)
{
    double cents = std::round(amount * 100 * 1e7) / 1e7;
    return kt7::Money::fromCents(std::llround(cents));
}

} // namespace kt7::sample::test

namespace kt7 {
// Shows money as text in test failures.
inline void PrintTo(const Money& c, std::ostream* os) { *os << c.toString(4).toStdString(); }
} // namespace kt7
