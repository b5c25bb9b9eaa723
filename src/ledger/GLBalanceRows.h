#pragma once
// The rows GL Totals and GL Budget show: the period totals (or budgets) per
// account, sub-accounts and year, with one row for every account that has
// none, read in one query; the period columns as net changes or running
// balances; the key that finds a row again.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace kt7::ledger {

// Which totals a browser reads: "GLActual" (posted) or "GLBudget".
enum class BalanceSource { Actual, Budget };
// How the period columns read: Auto (net change for revenue and expense
// accounts, else balance), running Balance, or Net Change.
enum class DataMode { Auto, Balance, NetChange };

using Amounts = std::array<std::optional<Money>, 12>;

struct BalanceRow {
    int glAccountId = 0;
    QString glAccount, accountName;
    int accountType = 0;
    int subIds[3] = {0, 0, 0}; // 0: none
    QString subCodes[3], subNames[3];
    std::optional<int> year; // none: an account without totals
    std::optional<Money> opening;
    Amounts amounts; // stored net change of each period; none: never posted

    QString withSubs() const;     // "1000- -AB"
    QString nameWithSubs() const; // "Cash - Alberta"
};

// The filter of both browsers: an account type (0: any) and a year ("All": none).
struct BalanceFilter {
    int accountType = 0;
    std::optional<int> year;
    bool filters() const { return accountType != 0 || year.has_value(); }
};

// The rows in account number order (or name order), sub-accounts and year
// within; the type and year are bound values.
QList<BalanceRow> readBalances(db::Database& db, BalanceSource source, const BalanceFilter& filter, bool byName);

// The twelve period columns of a row as the mode reads them. Net change
// gives the stored amounts; balance gives the opening balance plus the
// amounts so far (a null counting as 0), a period without an amount whose
// balance is exactly 0 staying empty.
Amounts periodColumns(const BalanceRow& row, DataMode mode);
bool readsNetChange(int accountType, DataMode mode);

// The row's key, to find it again after the rows were read anew.
struct BalanceKey {
    int glAccountId = 0;
    int subIds[3] = {0, 0, 0};
    std::optional<int> year;
    static BalanceKey of(const BalanceRow& row);
    bool matches(const BalanceRow& row) const;
};

} // namespace kt7::ledger
