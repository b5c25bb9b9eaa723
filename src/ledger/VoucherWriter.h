#pragma once
// The one writer of the journal vouchers the posting runs make: a run builds
// a JournalVoucher for each document it posts and hands it here, inside the
// document's transaction. The writer numbers the voucher in its period, then
// writes its header and its lines; a voucher whose debits and credits differ,
// or one naming an account or sub-account that does not exist, is refused and
// nothing of it is written. The accounts a written voucher names are held
// until the document's transaction ends (on the server read FOR SHARE, so
// that their delete waits meanwhile; locally the transaction's single writer
// keeps other writers out). An account another workstation is writing (its
// record form saving it) is waited for as long as the engine waits for any
// row being written; one still held elsewhere after that refuses the voucher,
// naming the account. Every refusal is one sentence made here, naming what
// the user knows (the document's line, the account's number), which the runs
// show after the document's name. A later voucher of the same transaction does not
// hold again what an earlier one holds; whenever the session may have given
// its row locks back (a savepoint rolled back, the transaction ended) or
// outside a transaction, the accounts are held or looked up afresh. A run
// constructs one writer on its session and keeps it for the whole run: its
// statements stay prepared.
//
// Round trips a voucher, whatever its number of lines: on the server one
// statement (the lines as one array a column, the accounts not yet held
// held, the counter's advance, the header, the lines and the caller's
// balance together; only when the period holds the counter's number
// already, the counter put back, the search for a free number and the
// statement again); locally the accounts not yet looked up looked up, the
// advance, the header, one multi-row statement of the lines and the balance.
#include "ledger/JournalVoucher.h"
#include "platform/db/BatchStatements.h"
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kt7::ledger {

// A new voucher of a posted document, without lines: its period, source and
// type, date and text (the back-links to the document are the run's to set).
JournalVoucher postingVoucher(std::optional<int> glYear, std::optional<int> glPeriod, const QString& source, const QString& transType,
                              const QDate& transDate, const QString& description);
// What the posting runs tell when the voucher counter cannot be locked for the run.
QString voucherCounterLockMessage();

// Appends a line of `amount` (debit above zero) on an account and its
// sub-accounts; `place` is what the posted document calls it (JVLine::place).
void addLine(JournalVoucher& voucher, int seq, std::optional<int> account, const std::array<std::optional<int>, 3>& subAccounts,
             kt7::Money amount, const QString& place = {});

class VoucherWriter {
public:
    explicit VoucherWriter(db::Database& db);
    ~VoucherWriter();
    VoucherWriter(const VoucherWriter&) = delete;
    VoucherWriter& operator=(const VoucherWriter&) = delete;

    // Why the last write was refused.
    enum class Refusal { None, NotBalanced, AccountMissing, AccountInUse };

    // Writes `voucher` as a new unposted voucher in the period of its header
    // (glYear and glPeriod must be set), numbered past the numbers the period
    // already holds (JVNumbering::SkipUsedInPeriod). Sets the header's jvId,
    // jvNumber and jvAmount (the debit total) and each line's jvId; the lines
    // keep their Seq. Header fields left empty (back-links, date, text) are
    // stored as null. Refused, with nothing written, when the voucher does
    // not balance or a line names no account, or an account or sub-account
    // that does not exist, or one still held by another session after the
    // wait (on the server its statement failed then: the caller rolls the
    // document's transaction back, as after any refusal). A voucher of no
    // lines is written as its header alone. Outside a transaction the
    // voucher is written in one of its own.
    //
    // With `balanceAdd` (setBalance() given), the amount is added to the
    // balance row of its key together with the voucher, and only when the
    // voucher is written: on the server in the voucher's own statement.
    struct BalanceAdd {
        QVariant key;
        kt7::Money amount;
    };
    Decision write(JournalVoucher& voucher, const std::optional<BalanceAdd>& balanceAdd = {});
    // The running balance (a party's) that write() adds to; it must outlive the writer.
    void setBalance(db::AddToRow& balance);

    Refusal refusal() const { return refusal_; }

    // Called with each voucher just before its balance is checked (tests use
    // it to put a voucher out of balance).
    void setBeforeCheck(std::function<void(JournalVoucher&)> hook) { beforeCheck_ = std::move(hook); }

    // The refusals' texts, `place` the line's (JVLine::place):
    // "The journal voucher does not balance (Debits: ... Diff: ...)",
    static QString notBalancedMessage(const JournalVoucher& voucher);
    // "line 2 names no GL account",
    static QString noAccountMessage(const QString& place);
    // "line 3 names an account that was deleted",
    static QString deletedMessage(const QString& place);
    // "line 3 names GL account 1012 with a sub-account 2 that was deleted",
    static QString subAccountDeletedMessage(const QString& place, const QString& account, int dimension);
    // "GL account 1005 is in use on another workstation",
    static QString inUseMessage(const QString& account);
    // "Sub-account 2 D4 is in use on another workstation".
    static QString subAccountInUseMessage(int dimension, const QString& subAccount);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::function<void(JournalVoucher&)> beforeCheck_;
    Refusal refusal_ = Refusal::None;
};

} // namespace kt7::ledger
