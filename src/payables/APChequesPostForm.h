#pragma once
// Post AP Cheques (TfrmAPChequesPost): posts every printed, unposted cheque
// through ChequePostingRun, with its count label and progress bar (the
// ledger's PostingDialog).
#include "documents/PostingDialog.h"

namespace kt7::payables {

class TfrmAPChequesPost : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the printed cheques not yet posted ("<n> printed cheque(s) to be posted").
    explicit TfrmAPChequesPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;
};

// The list's Post command (and its closing): shows the dialog (unless nothing
// waits and `showWhenEmpty` is false), then Post Journal Vouchers when it
// returned OK. True when the list should refresh.
bool postCheques(QWidget* caller, bool showWhenEmpty);

} // namespace kt7::payables
