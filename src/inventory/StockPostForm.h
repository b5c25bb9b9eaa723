#pragma once
// Post Inventory Receipts / Post Inventory Adjustments: the dialog that posts
// every unposted document of its kind through InvPostingRun, with its count
// label and progress bar. TfrmInvReceiptsPost ("frmInvReceiptsPost") and
// TfrmInvAdjustmentsPost ("frmInvAdjustmentsPost") are this dialog for
// their kind; created per use, modal.
#include "inventory/InvPosting.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt7::inventory {

class StockPostForm : public QDialog {
    Q_OBJECT
public:
    // Counts the unposted documents ("<n> receipt(s) to be posted").
    StockPostForm(db::Database& db, StockDocumentKind kind, QWidget* parent = nullptr);

    int recordCount() const { return count_; }
    // The OK button: posts, then closes. Accepted once every table lock was
    // held (also when the run then failed), else Rejected.
    void btnOKClick();

    QLabel* lblRecordCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    db::Database& db_;
    StockDocumentKind kind_;
    int count_ = 0;
};

class TfrmInvReceiptsPost : public StockPostForm {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsPost(db::Database& db, QWidget* parent = nullptr)
        : StockPostForm(db, StockDocumentKind::Receipt, parent) {}
};

class TfrmInvAdjustmentsPost : public StockPostForm {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsPost(db::Database& db, QWidget* parent = nullptr)
        : StockPostForm(db, StockDocumentKind::Adjustment, parent) {}
};

// How the lists open the dialog: closed unseen when nothing waits unless
// `showWhenEmpty` (the Post command), else centred on `caller` and shown
// modally. True when it returned OK, so that the caller refreshes its list.
bool postStockDocuments(QWidget* caller, StockDocumentKind kind, bool showWhenEmpty);

} // namespace kt7::inventory
