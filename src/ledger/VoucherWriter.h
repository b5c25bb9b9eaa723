#pragma once
// The one writer of the journal vouchers the posting runs make: a run builds
// a JournalVoucher for each document it posts and hands it here, inside the
// document's transaction. The writer numbers the voucher in its period, then
// writes its header and its lines; a voucher whose debits and credits differ
// is refused and nothing of it is written. A run constructs one writer on its
// session and keeps it for the whole run: its statements stay prepared.
//
// Round trips a voucher, whatever its number of lines: on the server one
// statement (the counter's advance, the header and the lines together);
// locally the advance, the header and one multi-row statement of the lines.
#include "ledger/JournalVoucher.h"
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
// Appends a line of `amount` (debit above zero) on an account and its sub-accounts.
void addLine(JournalVoucher& voucher, int seq, std::optional<int> account, const std::array<std::optional<int>, 3>& subAccounts,
             kt7::Money amount);

class VoucherWriter {
public:
    explicit VoucherWriter(db::Database& db);
    ~VoucherWriter();
    VoucherWriter(const VoucherWriter&) = delete;
    VoucherWriter& operator=(const VoucherWriter&) = delete;

    // Writes `voucher` as a new unposted voucher in the period of its header
    // (glYear and glPeriod must be set), numbered past the numbers the period
    // already holds (JVNumbering::SkipUsedInPeriod). Sets the header's jvId,
    // jvNumber and jvAmount (the debit total) and each line's jvId; the lines
    // keep their Seq. Header fields left empty (back-links, date, text) are
    // stored as null. Refused, with nothing written, when the voucher does
    // not balance. A voucher of no lines is written as its header alone.
    Decision write(JournalVoucher& voucher);

    // Called with each voucher just before its balance is checked (tests use
    // it to put a voucher out of balance).
    void setBeforeCheck(std::function<void(JournalVoucher&)> hook) { beforeCheck_ = std::move(hook); }

    // The refusal's text: "The journal voucher does not balance (Debits: ... Diff: ...)".
    static QString notBalancedMessage(const JournalVoucher& voucher);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::function<void(JournalVoucher&)> beforeCheck_;
};

} // namespace kt7::ledger
