#pragma once
// Post Inventory Receipts / Post Inventory Adjustments: the dialog that posts
// every unposted document of its kind through InvPostingRun, with its count
// label and progress bar (the ledger's PostingDialog). TfrmInvReceiptsPost
// ("frmInvReceiptsPost") and TfrmInvAdjustmentsPost ("frmInvAdjustmentsPost")
// are this dialog for their kind; created per use, modal.
#include "inventory/InvPosting.h"
#include "documents/PostingDialog.h"

namespace kt7::inventory {

class StockPostForm : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the unposted documents ("<n> receipt(s) to be posted").
    StockPostForm(db::Database& db, StockDocumentKind kind, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;

private:
    StockDocumentKind kind_;
};

class TfrmInvReceiptsPost : public StockPostForm {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsPost(db::Database& db, QWidget* parent = nullptr) : StockPostForm(db, StockDocumentKind::Receipt, parent) {}
};

class TfrmInvAdjustmentsPost : public StockPostForm {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsPost(db::Database& db, QWidget* parent = nullptr) : StockPostForm(db, StockDocumentKind::Adjustment, parent)
    {
    }
};

// How the lists open the dialog: closed unseen when nothing waits unless
// `showWhenEmpty` (the Post command), else centred on `caller` and shown
// modally. True when it returned OK, so that the caller refreshes its list.
bool postStockDocuments(QWidget* caller, StockDocumentKind kind, bool showWhenEmpty);

} // namespace kt7::inventory
