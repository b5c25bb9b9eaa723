/*
 * Sets up Find Cheque on the shared VendorDocumentFind, giving it the cheque number field,
 * captions and messages. It is tied to an AP cheques list: the base searches that list's table and
 * asks it to reload its grid through the two overrides.
 */
#include "payables/APChequesFindForm.h"

#include "platform/ui/CursorGrid.h"
#include "platform/ui/WindowRegistry.h"
#include "payables/APChequesForm.h"

namespace kt7::payables {

// A dialog that already exists is pointed at the list passed in before it is returned, so its
// searches act on the caller's list.
TfrmAPChequesFind* TfrmAPChequesFind::instance(TfrmAPCheques* list)
{
    if (auto* f = ui::findWindow<TfrmAPChequesFind>(QStringLiteral("frmAPChequesFind"))) {
        f->list_ = list;
        return f;
    }
    return new TfrmAPChequesFind(list);
}

TfrmAPChequesFind::TfrmAPChequesFind(TfrmAPCheques* list)
    : VendorDocumentFind({.windowName = QStringLiteral("frmAPChequesFind"),
                          .caption = QStringLiteral("Find Cheque"),
                          .fixedSize = true,
                          .partyLabel = QStringLiteral("&Vendor:"),
                          .numberEditName = QStringLiteral("editCheque"),
                          .numberLabel = QStringLiteral("&Cheque no.:"),
                          .numberMaxLength = 10,
                          .numberWidthAsParty = true,
                          .numberField = QStringLiteral("ChequeNo"),
                          .notANumber = QStringLiteral("'%1' is not a valid cheque no"),
                          .notFoundFor = QStringLiteral("Cheque '%1' not found for '%2'"),
                          .notFound = QStringLiteral("Cheque '%1' not found"),
                          .noneFor = QStringLiteral("No cheques found for '%1'")},
                         list),
      list_(list)
{
    fill();
}

// The table searched is the list's own, with the filter and order the list currently has.
db::Table& TfrmAPChequesFind::listTable() { return list_->tblAPCheq(); }

// After the base moves the table, the list's grid must reload to show the new row.
void TfrmAPChequesFind::reloadList() { list_->grid->reload(); }

} // namespace kt7::payables
