/*
 * Posts the printed, unposted AR invoices through ARInvoicePostingRun inside the shared posting
 * dialog. The constructor counts them for the label. mayRun tells the run whether an AR invoice
 * entry window is open. post drives the run with the dialog's progress and retry callbacks.
 * postARInvoices shows the dialog modally and follows a run with the journal voucher offer.
 */
#include "receivables/ARInvoicesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoicePosting.h"

namespace kt7::receivables {

TfrmARInvoicesPost::TfrmARInvoicesPost(db::Database& db, QWidget* parent)
    : PostingDialog(db, QStringLiteral("frmARInvoicesPost"), QStringLiteral("Post AR Invoices"), parent)
{
    const int count = ARInvoicePostingRun::countPostable(db_);
    setRecordCount(count, QString::number(count) + QStringLiteral(" printed invoice(s) to be posted"));
}

Decision TfrmARInvoicesPost::mayRun() { return ARInvoicePostingRun::mayRun(arInvoiceEntryWindowOpen()); }

QString TfrmARInvoicesPost::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    ARInvoicePostingRun run(db_);
    // Invoices the run could not post come back in notPosted and become the message the dialog
    // shows.
    return notPostedMessage(documents::runWithProgress<ARPostingHooks>(run, progress, retry).notPosted);
}

bool postARInvoices(QWidget* caller)
{
    const bool ran = documents::execPostingDialog(std::make_unique<TfrmARInvoicesPost>(database::company(), caller), caller, true);
    // The vouchers wait for the ledger's posting, offered to a user who may post them.
    if (ran) ledger::offerJournalVoucherPosting(caller);
    return ran;
}

} // namespace kt7::receivables
