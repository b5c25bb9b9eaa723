#pragma once
// Post AR Payments (TfrmARPaymentsPost): posts every unposted AR payment
// through ARPaymentPostingRun, with its count label and progress bar (the
// ledger's PostingDialog).
#include "documents/PostingDialog.h"

namespace kt7::receivables {

class TfrmARPaymentsPost : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the unposted payments ("<n> payment(s) to be posted").
    explicit TfrmARPaymentsPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;
};

// The list's Post command (and its closing): shows the dialog (unless nothing
// waits and `showWhenEmpty` is false), then, when it returned OK, Post
// Journal Vouchers for a user who holds the journal vouchers right. True when
// the list should refresh.
bool postPayments(QWidget* caller, bool showWhenEmpty);

// True while an AR payment entry window is open (posting refuses to run).
bool paymentEntryWindowOpen();

} // namespace kt7::receivables
