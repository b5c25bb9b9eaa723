#pragma once
// Posting AP invoices: each unposted invoice is marked posted, its amount
// added to the vendor's balance (VBalance, in the invoice's own currency)
// and one unposted journal voucher (source "AP", type "Inv") written that
// distributes it over its accounts against the payables account of its
// currency. The ledger's Post Journal Vouchers run posts those vouchers
// later. The run is a plain class used by the posting dialog, the tests and
// the bench.
#include "documents/PostingFrame.h"
#include "ledger/JournalVoucher.h"
#include "payables/APInvoice.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kt7::payables {

// An invoice the run left unposted, and why.
struct APInvNotPosted {
    enum class Reason { OutOfBalance, NoLines, CurrencyMissing, RateBelowZero, PeriodInvalid, OutOfRange, VoucherRefused };
    int apInvoiceId = 0;
    QString invoiceNo;
    Reason reason = Reason::OutOfBalance;
    QString currency;       // the invoice's currency (named for RateBelowZero)
    QString voucherRefusal; // VoucherRefused: why the voucher writer refused its voucher
};

using APInvPostingResult = documents::PostingResult<APInvNotPosted>;

// The message naming the invoices left unposted; empty when there are none.
QString notPostedMessage(const QList<APInvNotPosted>& invoices);

struct APInvPostingHooks {
    std::function<void(int total)> started;                       // the locks are held
    std::function<void(int done)> stepped;                        // after each invoice
    std::function<void(const APInvoice& invoice)> beforeWrite;    // inside the invoice's transaction, after its flag is set
    std::function<void(ledger::JournalVoucher& voucher)> voucher; // the voucher built, before the writer checks its balance
};

class APInvoicePostingRun {
public:
    explicit APInvoicePostingRun(db::Database& db);
    ~APInvoicePostingRun();

    static int countUnposted(db::Database& db);
    // "0 invoice(s) to be posted".
    static QString countText(int count);
    // May a run start now? Refused while an AP invoice entry window is open
    // (the caller says; the run looks at no window).
    static Decision mayRun(bool entryWindowOpen);

    void setHooks(APInvPostingHooks hooks) { hooks_ = std::move(hooks); }
    // Invoices committed together; each invoice is its own savepoint inside.
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // The whole run: locks JVCtl, APInv, then VBalance, asking `retry` with
    // the lock's message while one is refused (false gives up: the lock error
    // is rethrown and nothing is written); posts; releases the locks.
    // Each invoice is posted in its own transaction: its flag, the vendor's
    // balance, the voucher header and lines land together or not at all. An
    // error stops the run and is rethrown; the invoices before it stay posted.
    APInvPostingResult run(const std::function<bool(const QString& text)>& retry);
    // The posting step of run(), for callers that hold the locks themselves.
    APInvPostingResult postUnposted();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    db::Database& db_;
    APInvPostingHooks hooks_;
    int batchSize_ = 250;
};

QString apInvLockMessage();
QString vBalanceLockMessage();

} // namespace kt7::payables
