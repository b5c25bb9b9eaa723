/*
 * Creates or reuses the one find window for the payments list. It configures CustomerDocumentFind
 * to search the ChequeNo field, with cheque captions, lengths and not-found messages. Searching
 * and reloading go through listTable() and reloadList(), and both use the list the window was last
 * handed.
 */
#include "receivables/ARPaymentsFindForm.h"

#include "platform/ui/CursorGrid.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARPaymentsForm.h"

namespace kt7::receivables {

TfrmARPaymentsFind* TfrmARPaymentsFind::instance(TfrmARPayments* list)
{
    if (auto* f = ui::findWindow<TfrmARPaymentsFind>(QStringLiteral("frmARPaymentsFind"))) {
        // A reused window is pointed at the list passed now, so later searches and reloads act on
        // that list.
        f->list_ = list;
        return f;
    }
    return new TfrmARPaymentsFind(list);
}

TfrmARPaymentsFind::TfrmARPaymentsFind(TfrmARPayments* list)
    : CustomerDocumentFind({.windowName = QStringLiteral("frmARPaymentsFind"),
                            .caption = QStringLiteral("Find Payment"),
                            .partyNoMaxLength = 10,
                            .numberEditName = QStringLiteral("editCheque"),
                            .numberLabel = QStringLiteral("C&heque no.:"),
                            .numberMaxLength = 8,
                            .numberWidthAsParty = true,
                            .numberField = QStringLiteral("ChequeNo"),
                            .notFoundFor = QStringLiteral("Cheque '%1' not found for '%2'"),
                            .notFound = QStringLiteral("Cheque '%1' not found"),
                            .noneFor = QStringLiteral("No cheques found for '%1'")},
                           list),
      list_(list)
{
    fill();
}

// The table searched is the list's own, so a find follows the list's current order and filter.
db::Table& TfrmARPaymentsFind::listTable() { return list_->tblARPmt(); }

void TfrmARPaymentsFind::reloadList() { list_->grid->reload(); }

} // namespace kt7::receivables
