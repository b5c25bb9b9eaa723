#pragma once
// Posting AP cheques: each printed, unposted cheque is marked posted, its
// payments and the early-payment discounts they earn are applied to the
// invoices, the vendor's running balance (VBalance) is lowered by the amount
// and the discounts, and one unposted journal voucher (source "AP", type
// "Chq") is written: payables against the bank, the discounts and the
// exchange difference. A void cheque is only marked posted. The ledger's
// Post Journal Vouchers run posts the vouchers later. A plain class used by
// the posting dialog (TfrmAPChequesPost) and the tests.
#include "documents/PostingFrame.h"
#include "ledger/JournalVoucher.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kt7::payables {

// A cheque the run left unposted, and why.
struct ChqNotPosted {
    enum class Reason {
        AmountMismatch,
        BankMissing,
        CurrencyMissing,
        RateBelowZero,
        PeriodInvalid,
        VendorMissing,
        OutOfRange,
        VoucherRefused
    };
    int chequeId = 0;
    int chequeNo = 0;
    Reason reason = Reason::AmountMismatch;
    QString currency;       // the vendor's currency (named for RateBelowZero)
    QString voucherRefusal; // VoucherRefused: why the voucher writer refused its voucher
};

using ChqPostingResult = documents::PostingResult<ChqNotPosted>;

// The message naming the cheques left unposted; empty when there are none.
QString chequesNotPostedMessage(const QList<ChqNotPosted>& cheques);

struct ChqPostingHooks {
    std::function<void(int total)> started;                       // the locks are held
    std::function<void(int done)> stepped;                        // after each cheque
    std::function<void(int chequeId)> beforeWrite;                // inside the cheque's transaction, after its flag is set
    std::function<void(ledger::JournalVoucher& voucher)> voucher; // the voucher built, before the writer checks its balance
};

class ChequePostingRun {
public:
    explicit ChequePostingRun(db::Database& db);
    ~ChequePostingRun();

    // Printed (numbered) cheques not yet posted.
    static int countToPost(db::Database& db);
    // "<n> printed cheque(s) to be posted".
    static QString countText(int count);
    // May a run start now? Refused while an AP cheque entry window is open
    // (the caller says; the run looks at no window).
    static Decision mayRun(bool entryWindowOpen);

    void setHooks(ChqPostingHooks hooks) { hooks_ = std::move(hooks); }
    // Cheques committed together (each its own savepoint inside).
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // The whole run: locks JVCtl, APCheq, then VBalance, asking `retry` with
    // the lock's message while one is refused (false gives up: the lock error
    // is rethrown and nothing is written); posts; releases the locks. Each
    // cheque is posted in its own transaction (a savepoint inside a batch):
    // its flag, the invoices, the balance and the voucher land together or
    // not at all. An error stops the run and is rethrown; the cheques before
    // it stay posted.
    ChqPostingResult run(const std::function<bool(const QString& text)>& retry);
    // The posting step of run(), for callers that hold the locks themselves.
    ChqPostingResult postNumbered();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    db::Database& db_;
    ChqPostingHooks hooks_;
    int batchSize_ = 250;
};

QString apCheqLockMessage();
QString chqVBalanceLockMessage();

} // namespace kt7::payables
