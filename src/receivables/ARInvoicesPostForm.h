#pragma once
// Post AR Invoices: the dialog that posts every printed, unposted AR invoice
// through ARInvoicePostingRun, with its count label and progress bar (the
// ledger's PostingDialog).
#include "documents/PostingDialog.h"

namespace kt7::receivables {

class TfrmARInvoicesPost : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the printed unposted invoices ("<n> printed invoice(s) to be posted").
    explicit TfrmARInvoicesPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;
};

// The list's Post command: the dialog centred on `caller`, shown modally;
// when it returned OK, the ledger's Post Journal Vouchers dialog follows for a
// user who holds the journal vouchers right. True when the posting ran.
bool postARInvoices(QWidget* caller);

} // namespace kt7::receivables
