/*
 * Turns today's date into the three SampleDates months, turns the country name into a variant, and
 * builds the table list. sampleCompanyRows has the four detail builders fill one shared map of
 * tables, then returns those tables in kFillOrder. SampleValue reads its stored variant back by
 * kind, and SampleRow finds a field by a linear scan. detail::money turns the fixed amount texts
 * of the builders into Money, and any text that does not parse stops the build.
 */
#include "sample/SampleData.h"

#include "platform/system/Clock.h"
#include "sample/SampleBuild.h"

#include <QStringList>
#include <stdexcept>

namespace kt7::sample {

// With today in March, previous is February and before last is January of the same year. In
// February, before last is December of the year before. In January, both months are in the year
// before: December and November.
SampleDates SampleDates::fromToday(QDate today)
{
    SampleDates d;
    d.thisYear = today.year();
    d.thisMonth = today.month();
    if (d.thisMonth == 1) {
        d.prevYear = d.thisYear - 1;
        d.prevMonth = 12;
    } else {
        d.prevYear = d.thisYear;
        d.prevMonth = d.thisMonth - 1;
    }
    if (d.thisMonth <= 2) {
        d.beforeLastYear = d.thisYear - 1;
        d.beforeLastMonth = d.thisMonth + 10; // January: 11, February: 12
    } else {
        d.beforeLastYear = d.thisYear;
        d.beforeLastMonth = d.thisMonth - 2;
    }
    return d;
}

SampleDates SampleDates::fromClock() { return fromToday(kt7::clock().today()); }

SampleVariant sampleVariantForCountry(const QString& englishCountryName)
{
    return englishCountryName == QLatin1String("Canada") ? SampleVariant::Canadian : SampleVariant::Generic;
}

qint64 SampleValue::toInt() const
{
    // Only a stored qint64 reads as an integer here: a double or money value gives 0, not a
    // truncated number.
    if (auto p = std::get_if<qint64>(&v_)) return *p;
    return 0;
}

double SampleValue::toDouble() const
{
    // Only the three numeric kinds convert. Text, dates, booleans and null give 0.0.
    if (auto p = std::get_if<qint64>(&v_)) return double(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<kt7::Money>(&v_)) return p->toDouble();
    return 0.0;
}

bool SampleValue::toBool() const
{
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return false;
}

QString SampleValue::toText() const
{
    if (auto p = std::get_if<QString>(&v_)) return *p;
    return {};
}

QDate SampleValue::toDate() const
{
    if (auto p = std::get_if<QDate>(&v_)) return *p;
    return {};
}

kt7::Money SampleValue::toMoney() const
{
    if (auto p = std::get_if<kt7::Money>(&v_)) return *p;
    return {};
}

SampleValue SampleRow::value(const QString& field) const
{
    // Linear scan in field order; if a field were named twice, the first one wins.
    for (const auto& f : fields)
        if (f.first == field) return f.second;
    return {};
}

bool SampleRow::has(const QString& field) const
{
    for (const auto& f : fields)
        if (f.first == field) return true;
    return false;
}

namespace {

// The fill order: alphabetical by table name.
const char* const kFillOrder[] = {
    "APInv",   "APInvCtl", "APInvDet", "ARInv", "ARInvCtl", "ARInvDet", "Bank",     "CBalance", "Company",  "Currency",
    "CustCtl", "Customer", "CusType",  "FStmt", "FStmtCtl", "FStmtLAc", "FStmtLin", "FStmtLTo", "GLAccnt",  "GLBudget",
    "IAdjDet", "IAdjust",  "IBalance", "IHist", "IRecDet",  "IReceipt", "Item",     "ItemCtl",  "ItemType", "JV",
    "JVCtl",   "JVDet",    "Salesman", "Tax",   "VBalance", "VendCtl",  "Vendor",   "VendType", "Warehse",
};

} // namespace

QList<SampleTable> sampleCompanyRows(const SampleDates& dates, SampleVariant variant)
{
    // The inventory builder reads the ARInv and ARInvDet rows already in the map, so the
    // receivables call must come before it.
    detail::TableRows rows;
    detail::addLedgerTables(rows, dates, variant);
    detail::addPayablesTables(rows, dates, variant);
    detail::addReceivablesTables(rows, dates, variant);
    detail::addInventoryTables(rows, dates, variant);

    QList<SampleTable> out;
    // Walks the fixed order rather than the map, so the result does not depend on the map's
    // iteration order. A listed name with no rows stops the build.
    for (const char* name : kFillOrder) {
        const QString n = QString::fromLatin1(name);
        auto it = rows.constFind(n);
        if (it == rows.constEnd()) throw std::logic_error("sample table without rows");
        out.append({n, it.value()});
    }
    // Every listed name was found by now, so a size mismatch means a builder produced a table the
    // order does not list.
    if (out.size() != rows.size()) throw std::logic_error("sample table outside the fill order");
    return out;
}

QList<SampleTable> sampleCompanyRows(const QString& englishCountryName)
{
    return sampleCompanyRows(SampleDates::fromClock(), sampleVariantForCountry(englishCountryName));
}

QStringList sampleEmptyTables()
{
    // 15 names, which with the 39 filled tables make the 54 tables of the company.
    return {"APCheq",   "APChqCtl", "APInvChq", "ARInvPmt", "ARPmt", "ARPmtCtl", "CContact", "GLAcSub1",
            "GLAcSub2", "GLAcSub3", "GLActual", "GLHist",   "Logo",  "Users",    "VContact"};
}

namespace detail {

kt7::Money money(const char* text)
{
    // A fixed amount text that does not parse throws, so a typo in the tables stops the build
    // instead of writing a wrong value.
    auto c = kt7::Money::parse(QString::fromLatin1(text));
    if (!c) throw std::logic_error("bad sample amount");
    return *c;
}

} // namespace detail

} // namespace kt7::sample
