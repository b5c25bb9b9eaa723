#pragma once
// The bank reconciliation's rules, without a window: which ledger-history rows
// of a bank's account are listed (those not yet reconciled), the ticks that
// select rows for the next reconciliation, Reconcile and Unreconcile All, and
// the three figures of the totals line. Every command writes its marks in one
// transaction, so a failure leaves nothing half-marked, and then reads the
// figures afresh: they always follow the rows as they now stand, ticks made
// meanwhile by another workstation included.
#include "platform/db/Database.h"
#include "platform/db/Filter.h"
#include "platform/db/Money.h"

#include <QString>

namespace kt7::ledger {

// The bank's ledger balance: OpeningBal and the twelve period amounts of every
// actual-totals row of the account (all its sub-account rows) in the latest
// year the account has; 0 when it has none.
kt7::Money bankLedgerBalance(db::Database& db, int glAccountId);

// The rows the reconciliation lists for an account: its history not yet reconciled.
db::Filter unreconciledFilter(int glAccountId);

class BankReconciliation {
public:
    explicit BankReconciliation(db::Database& db) : db_(db) {}

    // Reads the account's figures afresh (0: no account; every figure 0).
    void load(int glAccountId);
    int glAccountId() const { return account_; }

    kt7::Money balance() const { return balance_; }
    // The listed rows that are not ticked.
    kt7::Money outstanding() const { return outstanding_; }
    // What the bank statement should show once every ticked row has cleared.
    kt7::Money adjustedBalance() const { return balance_ - outstanding_; }
    // "Balance: <b>       Outstanding: <o>       Adjusted Balance: <a>"; "" without an account.
    QString totalsText() const;

    // Ticks or unticks one listed row (by GLHistID) under its record lock.
    // False when nothing changed: the row is ticked already (or not), has
    // been reconciled or is gone.
    bool setTicked(int glHistId, bool ticked);
    // Ticks (or unticks) every listed row of the account; the number changed.
    int selectAll();
    int selectNone();
    // Marks every ticked listed row reconciled; they stay ticked. The number reconciled.
    int reconcile();
    // Returns every reconciled row of the account to the list, ticks kept. The number returned.
    int unreconcileAll();

    // The question Unreconcile All asks first.
    static QString unreconcileQuestion();

private:
    int setAllTicks(bool ticked);
    db::Database& db_;
    int account_ = 0;
    kt7::Money balance_, outstanding_;
};

} // namespace kt7::ledger
