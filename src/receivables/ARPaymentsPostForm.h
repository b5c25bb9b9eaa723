#pragma once
// Post AR Payments (TfrmARPaymentsPost): posts every unposted AR payment
// through ARPaymentPostingRun, with its count label and progress bar.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kt7::receivables {

class TfrmARPaymentsPost : public QDialog {
    Q_OBJECT
public:
    explicit TfrmARPaymentsPost(db::Database& db, QWidget* parent = nullptr);
    int recordCount() const { return count_; }
    // Posts, then closes: Accepted once the locks were held (also when the run then failed).
    void btnOKClick();

private:
    db::Database& db_;
    int count_ = 0;
    QLabel* lblRecordCount_;
    QProgressBar* progressBar_;
};

// The list's Post command (and its closing): shows the dialog (unless nothing
// waits and `showWhenEmpty` is false), then, when it returned OK, Post
// Journal Vouchers for a user who holds the journal vouchers right. True when
// the list should refresh.
bool postPayments(QWidget* caller, bool showWhenEmpty);

// True while an AR payment entry window is open (posting refuses to run).
bool paymentEntryWindowOpen();

} // namespace kt7::receivables
