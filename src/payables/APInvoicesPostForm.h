#pragma once
// Post AP Invoices: the dialog that posts every unposted AP invoice through
// APInvoicePostingRun, with its count label and progress bar (the ledger's
// PostingDialog).
#include "documents/PostingDialog.h"

namespace kt7::payables {

class TfrmAPInvoicesPost : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the unposted invoices ("<n> invoice(s) to be posted").
    explicit TfrmAPInvoicesPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;
};

// True while an AP invoice entry window is open.
bool apInvoiceEntryWindowOpen();

// How the list opens the dialog: closed unseen when nothing waits unless
// `showWhenEmpty`; else centred on `caller` and shown modally. When it returns
// OK, the ledger's Post Journal Vouchers dialog follows (when vouchers wait).
// True when the posting dialog returned OK.
bool postAPInvoices(QWidget* caller, bool showWhenEmpty);

} // namespace kt7::payables
