#pragma once
// Post Journal Vouchers: the dialog that posts every unposted journal voucher
// through JVPostingRun, with its count label and progress bar.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt7::ledger {

class TfrmJVsPost : public QDialog {
    Q_OBJECT
public:
    // Counts the unposted vouchers of `db` (the label reads "<n> JV(s) to be posted").
    explicit TfrmJVsPost(db::Database& db, QWidget* parent = nullptr);

    int recordCount() const { return count_; }

    // The OK button: posts, then closes. The result is Accepted once both
    // table locks were held (also when the run then failed), else Rejected.
    void btnOKClick();

private:
    db::Database& db_;
    int count_ = 0;
    QLabel* lblRecordCount_;
    QProgressBar* progressBar_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

// How the lists open the dialog on the current company: created; closed
// unseen when nothing waits, unless `showWhenEmpty` (the journal voucher
// list's Post command); else centred on `caller`, kept on the screen and shown
// modally. True when it returned OK, so that the caller refreshes its list.
bool postJournalVouchers(QWidget* caller, bool showWhenEmpty = false);

} // namespace kt7::ledger
