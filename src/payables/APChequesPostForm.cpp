/*
 * Runs ChequePostingRun inside the shared PostingDialog: the count is taken on construction,
 * mayRun refuses while a cheque entry window is open, and post drives the run with progress and
 * retry and turns the cheques left unposted into its message. postCheques shows the dialog and
 * then offers journal voucher posting.
 */
#include "payables/APChequesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "payables/APChequeForm.h"
#include "payables/APChequePosting.h"

namespace kt7::payables {

TfrmAPChequesPost::TfrmAPChequesPost(db::Database& db, QWidget* parent)
    : PostingDialog(db, QStringLiteral("frmAPChequesPost"), QStringLiteral("Post AP Cheques"), parent)
{
    // The count is taken once, when the dialog is built.
    const int count = ChequePostingRun::countToPost(db_);
    setRecordCount(count, ChequePostingRun::countText(count));
}

Decision TfrmAPChequesPost::mayRun() { return ChequePostingRun::mayRun(chequeEntryWindowOpen()); }

QString TfrmAPChequesPost::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    ChequePostingRun run(db_);
    return chequesNotPostedMessage(documents::runWithProgress<ChqPostingHooks>(run, progress, retry).notPosted);
}

bool postCheques(QWidget* caller, bool showWhenEmpty)
{
    // When the dialog is not run or not accepted, journal voucher posting is not offered and false
    // is returned.
    if (!documents::execPostingDialog(std::make_unique<TfrmAPChequesPost>(database::company(), caller), caller, showWhenEmpty))
        return false;
    ledger::offerJournalVoucherPosting(caller);
    return true;
}

} // namespace kt7::payables
