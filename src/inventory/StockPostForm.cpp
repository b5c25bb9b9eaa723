/*
 * Posts every unposted inventory receipt or adjustment, depending on the kind it is given. The
 * constructor takes the window name and title from the kind, then counts the waiting documents and
 * shows that count in the base dialog's label. mayRun lets InvPostingRun decide whether posting
 * may start. post does the run under the dialog's progress and retry callbacks. postStockDocuments
 * builds the dialog on the company database and gives it to the shared posting-dialog runner.
 */
#include "inventory/StockPostForm.h"

#include "database/CompanyDatabase.h"
#include "inventory/StockEntryForm.h"

#include <QLabel>

namespace kt7::inventory {

StockPostForm::StockPostForm(db::Database& db, StockDocumentKind kind, QWidget* parent)
    : PostingDialog(db, kind == StockDocumentKind::Receipt ? QStringLiteral("frmInvReceiptsPost") : QStringLiteral("frmInvAdjustmentsPost"),
                    kind == StockDocumentKind::Receipt ? QStringLiteral("Post Inventory Receipts")
                                                       : QStringLiteral("Post Inventory Adjustments"),
                    parent),
      kind_(kind)
{
    // Wide enough for four-digit counts too.
    lblRecordCount->setMinimumWidth(
        std::max(lblRecordCount->minimumWidth(),
                 lblRecordCount->fontMetrics().horizontalAdvance(QStringLiteral("0000 adjustment(s) to be posted")) + 120));
    // Counted once, when the dialog is built. For example, 3 waiting receipts read "3 receipt(s)
    // to be posted".
    const int count = InvPostingRun::countUnposted(db_, kind_);
    setRecordCount(count, QString::number(count)
                              + (kind == StockDocumentKind::Receipt ? QStringLiteral(" receipt(s) to be posted")
                                                                    : QStringLiteral(" adjustment(s) to be posted")));
}

// InvPostingRun makes the decision. It is told whether the entry window of the same kind is open.
Decision StockPostForm::mayRun() { return InvPostingRun::mayRun(kind_, stockEntryWindowOpen(kind_)); }

QString StockPostForm::post(const documents::PostingProgress& progress, const documents::RetryQuestion& retry)
{
    InvPostingRun run(db_, kind_);
    // Only the run's notPosted result is used here. notPostedMessage turns it into the text for
    // this kind.
    return notPostedMessage(kind_, documents::runWithProgress<StockPostingHooks>(run, progress, retry).notPosted);
}

bool postStockDocuments(QWidget* caller, StockDocumentKind kind, bool showWhenEmpty)
{
    // The dialog is handed over in a unique_ptr and is always built on the company database,
    // whichever window calls it.
    return documents::execPostingDialog(std::make_unique<StockPostForm>(database::company(), kind, caller), caller, showWhenEmpty);
}

} // namespace kt7::inventory
