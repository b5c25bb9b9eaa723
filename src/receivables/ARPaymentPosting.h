#pragma once
// Posting AR payments: each unposted payment is marked posted, its lines are
// applied to their invoices (paid, discount taken, written off, owing), the
// customer's balance (CBalance) is lowered by everything applied, and one
// unposted journal voucher (source "AR", type "Pmt") is written: receivables
// against the bank, the discounts, the write-offs and the exchange
// difference. The ledger's Post Journal Vouchers run posts the vouchers
// later. A plain class used by the posting dialog (TfrmARPaymentsPost) and
// the tests.
#include "documents/PostingFrame.h"
#include "ledger/JournalVoucher.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kt7::receivables {

// A payment the run left unposted, and why.
struct PmtNotPosted {
    enum class Reason { InvoiceMissing, BankMissing, CurrencyMissing, RateBelowZero, PeriodInvalid, OutOfRange, VoucherRefused };
    int paymentId = 0;
    QString chequeNo;
    Reason reason = Reason::InvoiceMissing;
    QString currency;       // the customer's currency (named for RateBelowZero)
    QString voucherRefusal; // VoucherRefused: why the voucher writer refused its voucher
};

using PmtPostingResult = documents::PostingResult<PmtNotPosted>;

// The message naming the payments left unposted; empty when there are none.
QString paymentsNotPostedMessage(const QList<PmtNotPosted>& payments);

struct PmtPostingHooks {
    std::function<void(int total)> started;                       // the locks are held
    std::function<void(int done)> stepped;                        // after each payment
    std::function<void(int paymentId)> beforeWrite;               // inside the payment's transaction, after its flag is set
    std::function<void(ledger::JournalVoucher& voucher)> voucher; // the voucher built, before the writer checks its balance
};

class ARPaymentPostingRun {
public:
    explicit ARPaymentPostingRun(db::Database& db);
    ~ARPaymentPostingRun();

    // Unposted payments of customers that exist.
    static int countToPost(db::Database& db);
    // "<n> payment(s) to be posted".
    static QString countText(int count);
    // May a run start now? Refused while an AR payment entry window is open
    // (the caller says; the run looks at no window).
    static Decision mayRun(bool entryWindowOpen);

    void setHooks(PmtPostingHooks hooks) { hooks_ = std::move(hooks); }
    // Payments committed together (each its own savepoint inside).
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // The whole run: locks JVCtl, ARPmt, then CBalance, asking `retry` with
    // the lock's message while one is refused (false gives up: the lock error
    // is rethrown and nothing is written); posts; releases the locks. Each
    // payment is posted in its own transaction (a savepoint inside a batch):
    // its flag, the invoices, the balance and the voucher land together or
    // not at all. An error stops the run and is rethrown; the payments before
    // it stay posted.
    PmtPostingResult run(const std::function<bool(const QString& text)>& retry);
    // The posting step of run(), for callers that hold the locks themselves.
    PmtPostingResult postUnposted();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    db::Database& db_;
    PmtPostingHooks hooks_;
    int batchSize_ = 250;
};

QString arPmtLockMessage();
QString cBalanceLockMessage();

} // namespace kt7::receivables
