#pragma once
// Post AP Cheques (TfrmAPChequesPost): posts every printed, unposted cheque
// through ChequePostingRun, with its count label and progress bar.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kt7::payables {

class TfrmAPChequesPost : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAPChequesPost(db::Database& db, QWidget* parent = nullptr);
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
// waits and `showWhenEmpty` is false), then Post Journal Vouchers when it
// returned OK. True when the list should refresh.
bool postCheques(QWidget* caller, bool showWhenEmpty);

} // namespace kt7::payables
