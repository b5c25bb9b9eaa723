#pragma once
// Post AP Invoices: the dialog that posts every unposted AP invoice through
// APInvoicePostingRun, with its count label and progress bar.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt7::payables {

class TfrmAPInvoicesPost : public QDialog {
    Q_OBJECT
public:
    // Counts the unposted invoices ("<n> invoice(s) to be posted").
    explicit TfrmAPInvoicesPost(db::Database& db, QWidget* parent = nullptr);

    int recordCount() const { return count_; }
    // OK: posts, then closes. Accepted once the table locks were held (also
    // when the run then failed), else Rejected.
    void btnOKClick();

private:
    db::Database& db_;
    int count_ = 0;
    QLabel* lblRecordCount_;
    QProgressBar* progressBar_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

// True while an AP invoice entry window is open.
bool apInvoiceEntryWindowOpen();

// How the list opens the dialog: closed unseen when nothing waits unless
// `showWhenEmpty`; else centred on `caller` and shown modally. When it returns
// OK, the ledger's Post Journal Vouchers dialog follows (when vouchers wait).
// True when the posting dialog returned OK.
bool postAPInvoices(QWidget* caller, bool showWhenEmpty);

} // namespace kt7::payables
