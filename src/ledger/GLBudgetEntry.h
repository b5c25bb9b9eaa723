#pragma once
// One budget (a GLBudget row) as the budget entry form edits it: account,
// sub-accounts, year, opening balance and twelve period amounts; the
// track-bar scale and positions that follow the account's natural sign; the
// checks before saving; and the save, in one transaction.
#include "platform/system/Decision.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QString>
#include <array>
#include <optional>

namespace kt7::ledger {

// Asset (1) and expense (4) accounts are debit accounts, normally positive;
// every other type is a credit account, normally negative.
bool isDebitType(int accountType);

// The track bars' scale for a budget: 10,000.00 for a new one; otherwise the
// largest amount taken with the natural sign, times 1.5, rounded, and the
// first of 2,000.00, 4,000.00, 10,000.00, 20,000.00, 40,000.00, 100,000.00
// above it, or the next whole 100,000.00 above it when it is larger.
Money budgetScale(bool inserting, int accountType, const std::array<std::optional<Money>, 13>& values);
// A bar's position (0 to 10000) for an amount; 0 for an unknown type (0).
int trackBarPosition(Money amount, Money scale, int accountType);
// The amount of a bar position, with the account's natural sign.
Money amountViaTrackBar(int position, Money scale, int accountType);

// The year edit's two digits: 50 to 99 mean 1950 to 1999, 0 to 49 mean 2000
// to 2049; empty gives none. Raises "Year invalid...\nEnter year as 2 digits"
// outside 0 to 99 and "Year must be a whole number" for no number.
std::optional<int> budgetYearFromTwoDigits(const QString& text);

struct BudgetKey {
    int glAccountId = 0;
    int subIds[3] = {0, 0, 0};
    int year = 0;
};

class GLBudgetEntry {
public:
    // Index 0: the opening balance; 1 to 12: the periods.
    using Values = std::array<std::optional<Money>, 13>;
    explicit GLBudgetEntry(db::Database& db) : db_(db) {}
    db::Database& database() const { return db_; }

    void startNew(int glAccountId);
    // Reads the budget with this key; false when it is gone.
    bool open(const BudgetKey& key);
    bool isNew() const { return new_; }
    bool modified() const { return modified_; }

    int glAccountId = 0;
    int subIds[3] = {0, 0, 0};
    std::optional<int> year;
    Values values;

    void setAccount(int id)
    {
        glAccountId = id;
        modified_ = true;
    }
    void setSub(int dimension, int id)
    {
        subIds[dimension - 1] = id;
        modified_ = true;
    }
    void setYear(std::optional<int> y)
    {
        year = y;
        modified_ = true;
    }
    void setValue(int index, std::optional<Money> v)
    {
        values[index] = v;
        modified_ = true;
    }

    // The account's type, number and name as stored now (0 and "" when gone).
    int accountType() const;
    QString accountNumber() const;
    QString accountName() const;
    // "<GLYear> Budget" or "Budget", then ": " and the account name when known.
    QString caption() const;

    // The checks before the sign question, in order: an account, the account
    // and each sub-account still there, a year. Refused with the message and
    // the control to focus (the budget window's editGLAccount,
    // cboSubAccount1..3, editGLYear).
    Decision check() const;
    // The sign question of a save: needs confirmation when an amount has the
    // unusual sign for the account, focusing the first offending amount
    // (editOpeningBal, editAmount1..12) on Cancel.
    Decision signCheck() const;
    // Writes the row in one transaction. A second budget for the same
    // account, sub-accounts and year raises "Budget for this account and year
    // already exists"; an entry that check() refuses raises its message.
    void save();
    BudgetKey key() const;

private:
    db::Database& db_;
    bool new_ = true;
    bool modified_ = false;
    BudgetKey original_;
};

} // namespace kt7::ledger
