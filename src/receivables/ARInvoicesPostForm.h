#pragma once
// Post AR Invoices: the dialog that posts every printed, unposted AR invoice
// through ARInvoicePostingRun, with its count label and progress bar.
#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt7::receivables {

class TfrmARInvoicesPost : public QDialog {
    Q_OBJECT
public:
    // Counts the printed unposted invoices ("<n> printed invoice(s) to be posted").
    explicit TfrmARInvoicesPost(db::Database& db, QWidget* parent = nullptr);

    int recordCount() const { return count_; }
    // OK: posts, then closes. Accepted once the table locks were held (also
    // when the run then failed), else Rejected.
    void btnOKClick();

    QLabel* lblRecordCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    db::Database& db_;
    int count_ = 0;
};

// The list's Post command: the dialog centred on `caller`, shown modally;
// when it returned OK, the ledger's Post Journal Vouchers dialog follows for a
// user who holds the journal vouchers right. True when the posting ran.
bool postARInvoices(QWidget* caller);

} // namespace kt7::receivables
