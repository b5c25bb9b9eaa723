#pragma once
// Post Journal Vouchers: the dialog that posts every unposted journal voucher
// through JVPostingRun, with its count label and progress bar (PostingDialog).
#include "ledger/PostingDialog.h"

namespace kt7::ledger {

class TfrmJVsPost : public PostingDialog {
    Q_OBJECT
public:
    // Counts the unposted vouchers of `db` (the label reads "<n> JV(s) to be posted").
    explicit TfrmJVsPost(db::Database& db, QWidget* parent = nullptr);

protected:
    Decision mayRun() override;
    QString post(const PostingProgress& progress, const RetryQuestion& retry) override;
};

// How the lists open the dialog on the current company: created; closed
// unseen when nothing waits, unless `showWhenEmpty` (the journal voucher
// list's Post command); else centred on `caller`, kept on the screen and shown
// modally. True when it returned OK, so that the caller refreshes its list.
bool postJournalVouchers(QWidget* caller, bool showWhenEmpty = false);

} // namespace kt7::ledger
