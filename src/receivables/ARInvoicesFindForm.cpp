/*
 * Adapts the shared customer-document find dialog to the AR invoices list by pointing it at that
 * list's table and grid.
 */
#include "receivables/ARInvoicesFindForm.h"

#include "platform/ui/CursorGrid.h"
#include "platform/ui/WindowRegistry.h"
#include "receivables/ARInvoicesForm.h"

namespace kt7::receivables {

// An existing dialog is re-pointed to the calling list, so it always searches and reloads the list
// that opened it.
TfrmARInvoicesFind* TfrmARInvoicesFind::instance(TfrmARInvoices* list)
{
    if (auto* f = ui::findWindow<TfrmARInvoicesFind>(QStringLiteral("frmARInvoicesFind"))) {
        f->list_ = list;
        return f;
    }
    return new TfrmARInvoicesFind(list);
}

TfrmARInvoicesFind::TfrmARInvoicesFind(TfrmARInvoices* list)
    : CustomerDocumentFind({.windowName = QStringLiteral("frmARInvoicesFind"),
                            .caption = QStringLiteral("Find Invoice"),
                            .partyEditWidth = 110,
                            .numberEditName = QStringLiteral("editInvoice"),
                            .numberLabel = QStringLiteral("&Invoice no.:"),
                            .numberField = QStringLiteral("InvoiceNo"),
                            .notFoundFor = QStringLiteral("Invoice '%1' not found for '%2'"),
                            .notFound = QStringLiteral("Invoice '%1' not found"),
                            .noneFor = QStringLiteral("No invoices found for '%1'"),
                            .closeWhenNothingGiven = false},
                           nullptr),
      list_(list)
{
    // fill runs once, after the base and list_ are both set up.
    fill();
}

// The search runs on the list's own table, so it follows that table's current index and filter.
db::Table& TfrmARInvoicesFind::listTable() { return *list_->tblARInv; }

void TfrmARInvoicesFind::reloadList() { list_->DBGrid1->reload(); }

} // namespace kt7::receivables
