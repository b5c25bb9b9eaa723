/*
 * Connects the journal voucher posting run to the shared posting dialog. The constructor counts
 * the unposted vouchers for the label. mayRun lets the run decide, given whether a voucher entry
 * window is open, whether posting may start. post runs JVPostingRun with progress and lock retries
 * and turns the vouchers left unposted into the closing message.
 */
#include "ledger/JVsPostForm.h"

#include "database/CompanyDatabase.h"
#include "ledger/JVForm.h"
#include "ledger/JVPosting.h"
#include "shell/ModuleWindows.h"

namespace kt7::ledger {

TfrmJVsPost::TfrmJVsPost(db::Database& db, QWidget* parent)
    : PostingDialog(db, QStringLiteral("frmJVsPost"), QStringLiteral("Post Journal Vouchers"), parent)
{
    const int count = JVPostingRun::countUnposted(db_);
    setRecordCount(count, QString::number(count) + QStringLiteral(" JV(s) to be posted"));
}

Decision TfrmJVsPost::mayRun() { return JVPostingRun::mayRun(jvEntryWindowOpen()); }

QString TfrmJVsPost::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    JVPostingRun run(db_);
    return notPostedMessage(documents::runWithProgress<JVPostingHooks>(run, progress, retry).notPosted);
}

bool postJournalVouchers(QWidget* caller, bool showWhenEmpty)
{
    return documents::execPostingDialog(std::make_unique<TfrmJVsPost>(database::company(), caller), caller, showWhenEmpty);
}

void offerJournalVoucherPosting(QWidget* caller)
{
    // A user without the journal vouchers right sees no dialog and no refusal message.
    if (!shell::rightHeld(QStringLiteral("JVs"))) return;
    postJournalVouchers(caller);
}

} // namespace kt7::ledger
