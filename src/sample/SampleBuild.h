#pragma once
// Helpers shared by the units that build the sample rows.
#include "sample/SampleData.h"

#include <QHash>

#include <initializer_list>

namespace kt7::sample::detail {

using Field = std::pair<const char*, SampleValue>;

inline SampleRow row(std::initializer_list<Field> fields)
{
    SampleRow r;
    r.fields.reserve(qsizetype(fields.size()));
    for (const auto& f : fields) r.fields.append({QString::fromLatin1(f.first), f.second});
    return r;
}

// An exact money amount from its decimal text ("1500.00", "-214.90").
kt7::Money money(const char* text);

// The GLAccountID of an account number of the sample chart.
int accountId(int accountNumber);

inline bool canadian(SampleVariant v) { return v == SampleVariant::Canadian; }
inline const char* pick(SampleVariant v, const char* canadianText, const char* genericText)
{
    return canadian(v) ? canadianText : genericText;
}

// The rows of each area's tables, by table name.
using TableRows = QHash<QString, QList<SampleRow>>;
void addLedgerTables(TableRows& out, const SampleDates& d, SampleVariant v);
void addPayablesTables(TableRows& out, const SampleDates& d, SampleVariant v);
void addReceivablesTables(TableRows& out, const SampleDates& d, SampleVariant v);
void addInventoryTables(TableRows& out, const SampleDates& d, SampleVariant v);

} // namespace kt7::sample::detail
