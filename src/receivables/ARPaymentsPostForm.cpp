/*
 * Connects the posting dialog to ARPaymentPostingRun. The constructor shows the count of payments
 * to post, and mayRun refuses while a payment entry window is visible. post drives a run through
 * runWithProgress and turns the payments left unposted into the dialog's message. postPayments
 * shows the dialog and, when it returned OK, offers journal voucher posting.
 */
#include "receivables/ARPaymentsPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVsPostForm.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentPosting.h"

#include <QRegularExpression>

namespace kt7::receivables {

bool paymentEntryWindowOpen()
{
    // Matches "frmARPayment" alone or followed by "_" and digits, so every numbered entry window
    // counts, while the list "frmARPayments" does not.
    static const QRegularExpression name(QStringLiteral("^frmARPayment(_\\d+)?$"));
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w->isVisible() && name.match(w->objectName()).hasMatch()) return true; // a closed one may await deletion
    return false;
}

TfrmARPaymentsPost::TfrmARPaymentsPost(db::Database& db, QWidget* parent)
    : PostingDialog(db, QStringLiteral("frmARPaymentsPost"), QStringLiteral("Post AR Payments"), parent)
{
    const int count = ARPaymentPostingRun::countToPost(db_);
    setRecordCount(count, ARPaymentPostingRun::countText(count));
}

Decision TfrmARPaymentsPost::mayRun() { return ARPaymentPostingRun::mayRun(paymentEntryWindowOpen()); }

QString TfrmARPaymentsPost::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    ARPaymentPostingRun run(db_);
    // The run's result is reduced to its unposted payments; the message is empty when every
    // payment was posted.
    return paymentsNotPostedMessage(documents::runWithProgress<PmtPostingHooks>(run, progress, retry).notPosted);
}

bool postPayments(QWidget* caller, bool showWhenEmpty)
{
    // A false return from the dialog skips the voucher offer and tells the caller there is nothing
    // to refresh.
    if (!documents::execPostingDialog(std::make_unique<TfrmARPaymentsPost>(database::company(), caller), caller, showWhenEmpty))
        return false;
    ledger::offerJournalVoucherPosting(caller);
    return true;
}

} // namespace kt7::receivables
