#pragma once
// Post Journal Vouchers: the dialog that posts every unposted journal voucher
// through JVPostingRun, with its count label and progress bar (PostingDialog).
#include "documents/PostingDialog.h"

namespace kt7::ledger {

class TfrmJVsPost : public documents::PostingDialog {
    Q_OBJECT
public:
    // Counts the unposted vouchers of `db` (the label reads "<n> JV(s) to be posted").
    explicit TfrmJVsPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry) override;
};

// How the lists open the dialog on the current company: created; closed
// unseen when nothing waits, unless `showWhenEmpty` (the journal voucher
// list's Post command); else centred on `caller`, kept on the screen and shown
// modally. True when it returned OK, so that the caller refreshes its list.
bool postJournalVouchers(QWidget* caller, bool showWhenEmpty = false);

// After a sub-ledger's posting returned OK: the ledger's Post Journal
// Vouchers (unseen when no voucher waits), only for a user who holds the
// journal vouchers right (asked without a refusal box).
void offerJournalVoucherPosting(QWidget* caller);

} // namespace kt7::ledger
