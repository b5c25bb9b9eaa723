#include "inventory/ItemTypesForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/ItemTypeForm.h"
#include "inventory/ItemTypesReport.h"
#include "ledger/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::inventory {

TfrmItemTypes::TfrmItemTypes()
    : BankingListForm(QStringLiteral("frmItemTypes"), QStringLiteral("Item Types"), QStringLiteral("ItemType.DAT"),
                      QStringLiteral("TypeName1"), QStringLiteral("ItemTypeID"),
                      {{QStringLiteral("TypeName"), QStringLiteral("Name"), 250}}, 760, QStringLiteral("Item Types &Help"))
{
}

void TfrmItemTypes::btnNewClick()
{
    ledger::BusyCursor busy;
    auto* form = new TfrmItemType;
    form->newItemType();
    form->show();
}

void TfrmItemTypes::btnEditClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("ItemTypeID"))) {
        btnNewClick();
        return;
    }
    ledger::BusyCursor busy;
    auto* form = new TfrmItemType;
    form->openItemType(table().asInteger(QStringLiteral("ItemTypeID")));
    form->show();
}

void TfrmItemTypes::btnDeleteClick()
{
    if (ledger::confirmAndDelete(table(), itemTypeDelete(table()))) grid->reload();
}

void TfrmItemTypes::mnuPrintClick() { previewItemTypes(table().database()); }

TfrmItemTypes* showItemTypes(int itemTypeId)
{
    if (!shell::commandAllowed(QStringLiteral("ItemTypes"), QStringLiteral("Item Types"))) return nullptr;
    ledger::BusyCursor busy;
    auto* list = ui::findWindow<TfrmItemTypes>(QStringLiteral("frmItemTypes"));
    if (!list) list = new TfrmItemTypes;
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    if (itemTypeId == 0 || !list->LocateItemTypeID(itemTypeId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::inventory
