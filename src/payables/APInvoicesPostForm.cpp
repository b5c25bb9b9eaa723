/*
 * Wraps the shared posting dialog around APInvoicePostingRun. The constructor counts unposted
 * invoices for its label, mayRun lets the run veto posting while an AP invoice entry window is
 * open, and post runs it with progress and retry hooks, turning its not-posted list into a
 * message. postAPInvoices opens it and, on OK, offers journal voucher posting.
 */
#include "payables/APInvoicesPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "payables/APInvoicePosting.h"
#include "platform/ui/WindowRegistry.h"

#include <QRegularExpression>

namespace kt7::payables {

bool apInvoiceEntryWindowOpen()
{
    // Matches "frmAPInvoice" and numbered copies such as "frmAPInvoice_2", but not the list
    // "frmAPInvoices".
    static const QRegularExpression name(QStringLiteral("^frmAPInvoice(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (name.match(w->objectName()).hasMatch()) return true;
    return false;
}

TfrmAPInvoicesPost::TfrmAPInvoicesPost(db::Database& db, QWidget* parent)
    : PostingDialog(db, QStringLiteral("frmAPInvoicesPost"), QStringLiteral("Post AP Invoices"), parent)
{
    const int count = APInvoicePostingRun::countUnposted(db_);
    setRecordCount(count, APInvoicePostingRun::countText(count));
}

Decision TfrmAPInvoicesPost::mayRun() { return APInvoicePostingRun::mayRun(apInvoiceEntryWindowOpen()); }

QString TfrmAPInvoicesPost::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    APInvoicePostingRun run(db_);
    return notPostedMessage(documents::runWithProgress<APInvPostingHooks>(run, progress, retry).notPosted);
}

bool postAPInvoices(QWidget* caller, bool showWhenEmpty)
{
    const bool ok = documents::execPostingDialog(std::make_unique<TfrmAPInvoicesPost>(database::company(), caller), caller, showWhenEmpty);
    if (ok) ledger::offerJournalVoucherPosting(caller);
    return ok;
}

} // namespace kt7::payables
