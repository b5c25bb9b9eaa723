/*
 * Adapts VendorDocumentFind to AP invoices: the configuration supplies the captions, the widths,
 * the InvoiceNo field and the not-found messages. The one instance is found by window name, and
 * each request points it at the caller's list. listTable searches that list's invoice table, and
 * reloadList moves the grid to the found row.
 */
#include "payables/APInvoicesFindForm.h"

#include "payables/APInvoicesForm.h"
#include "platform/ui/CursorGrid.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::payables {

TfrmAPInvoicesFind* TfrmAPInvoicesFind::instance(TfrmAPInvoices* list)
{
    if (auto* f = ui::findWindow<TfrmAPInvoicesFind>(QStringLiteral("frmAPInvoicesFind"))) {
        // The reused instance is pointed at the calling list, so searches follow whichever list
        // asked.
        f->list_ = list;
        return f;
    }
    return new TfrmAPInvoicesFind(list);
}

TfrmAPInvoicesFind::TfrmAPInvoicesFind(TfrmAPInvoices* list)
    : VendorDocumentFind({.windowName = QStringLiteral("frmAPInvoicesFind"),
                          .caption = QStringLiteral("Find Invoice"),
                          .partyLabel = QStringLiteral("Vendor:"),
                          .partyEditWidth = 90,
                          .numberEditName = QStringLiteral("editInvoice"),
                          .numberLabel = QStringLiteral("Invoice no.:"),
                          .numberMaxLength = 10,
                          .numberWidthAsParty = true,
                          .numberField = QStringLiteral("InvoiceNo"),
                          .notFoundFor = QStringLiteral("Invoice '%1' not found for '%2'"),
                          .notFound = QStringLiteral("Invoice '%1' not found"),
                          .noneFor = QStringLiteral("No invoices found for '%1'")},
                         nullptr),
      list_(list)
{
    // fill runs after list_ is set by the initializer list.
    fill();
}

// list_ must be non-null whenever a search runs.
db::Table& TfrmAPInvoicesFind::listTable() { return *list_->tblAPInv; }

void TfrmAPInvoicesFind::reloadList() { list_->grid->syncToCursor(); }

} // namespace kt7::payables
