/*
 * Plugs item types into the shared party types list. It supplies the edit form, the defaults for a
 * new record, the delete rule and the print preview, plus a helper that opens the single list
 * window from elsewhere.
 */
#include "inventory/ItemTypesForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/ItemTypeForm.h"
#include "inventory/ItemTypesReport.h"

namespace kt7::inventory {

TfrmItemTypes::TfrmItemTypes()
    : PartyTypesForm(
        {QStringLiteral("frmItemTypes"), QStringLiteral("Item Types"), QStringLiteral("ItemType.DAT"), QStringLiteral("ItemTypeID"), 760})
{
}

records::MasterRecordForm* TfrmItemTypes::newForm() { return new TfrmItemType; }

// The cast holds because newForm always creates a TfrmItemType.
void TfrmItemTypes::startNew(records::MasterRecordForm& form) { static_cast<TfrmItemType&>(form).newItemType(); }

std::optional<records::MasterDelete> TfrmItemTypes::recordDelete(db::Table& types) { return itemTypeDelete(types); }

void TfrmItemTypes::mnuPrintClick() { previewItemTypes(table().database()); }

TfrmItemTypes* showItemTypes(int itemTypeId)
{
    return static_cast<TfrmItemTypes*>(records::showMasterList(
        QStringLiteral("ItemTypes"), QStringLiteral("Item Types"), QStringLiteral("frmItemTypes"), [] { return new TfrmItemTypes; },
        itemTypeId));
}

} // namespace kt7::inventory
