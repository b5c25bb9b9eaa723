#pragma once
// Posting AR invoices: each printed, unposted invoice is marked posted with
// the exchange rate of its currency, added to its customer's balance, turned
// into one unposted journal voucher (sales, taxes, cost of goods, inventory,
// receivables and exchange difference), and its stocked lines get their unit
// cost and move stock out of the invoice's warehouse (InventoryMovement).
// A plain class: the Post AR Invoices dialog, the tests and the bench all post
// through it.
#include "ledger/JournalVoucher.h"
#include "documents/PostingFrame.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/system/Decision.h"
#include "receivables/ARInvoice.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kt7::receivables {

// An invoice the run left unposted, and why.
struct ARInvoiceNotPosted {
    int arInvoiceId = 0;
    QString invoiceNo;
    QString reason;
};

using ARInvoicePostingResult = documents::PostingResult<ARInvoiceNotPosted>;

// The message naming the invoices left unposted; empty when there are none.
QString notPostedMessage(const QList<ARInvoiceNotPosted>& invoices);

// What the voucher of an invoice would be, or why it cannot be posted.
struct ARInvoiceVoucher {
    ledger::JournalVoucher voucher; // lines numbered 1, 2, ... (JVID and number not yet taken)
    double exchangeRate = 0;        // the currency's rate stamped on the invoice
    QString refusal;                // not empty: the invoice cannot be posted soundly
};

struct ARPostingHooks {
    std::function<void(int total)> started;
    std::function<void(int done)> stepped;
    // Inside an invoice's transaction, after its voucher is written and before
    // its stock moves (tests stop a run there).
    std::function<void(int arInvoiceId)> midInvoice;
    // The voucher built for an invoice, before the writer checks its balance.
    std::function<void(ledger::JournalVoucher& voucher)> voucher;
};

class ARInvoicePostingRun {
public:
    explicit ARInvoicePostingRun(db::Database& db);
    ~ARInvoicePostingRun();

    // Printed, unposted invoices.
    static int countPostable(db::Database& db);
    // May a run start now? The caller says whether an AR invoice entry window
    // is open on this workstation: refused while one is.
    static Decision mayRun(bool entryWindowOpen);

    void setHooks(ARPostingHooks hooks) { hooks_ = std::move(hooks); }
    // Invoices committed together; each is its own savepoint inside.
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // Locks ARInv, CBalance, IBalance and Item (asking `retry` with the lock
    // message while one is refused; false gives up and the error is rethrown),
    // re-selects the printed unposted invoices in ARInvoiceID order and posts
    // each in its own transaction, guarded by its Posted flag.
    ARInvoicePostingResult run(const std::function<bool(const QString& text)>& retry);

    // The voucher an invoice makes (read from the tables as they are now).
    ARInvoiceVoucher voucherFor(const ARInvoice& invoice);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    db::Database& db_;
    ARPostingHooks hooks_;
    int batchSize_ = 100;
};

// Messages of the lock questions.
QString arInvoicesLockMessage();
QString customerBalanceLockMessage();
QString itemBalanceLockMessage();

} // namespace kt7::receivables
