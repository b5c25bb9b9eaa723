#include "inventory/WarehousesForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/WarehouseForm.h"
#include "inventory/WarehousesReport.h"
#include "ledger/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/WindowRegistry.h"

namespace kt7::inventory {

TfrmWarehouses::TfrmWarehouses()
    : BankingListForm(QStringLiteral("frmWarehouses"), QStringLiteral("Warehouses"), QStringLiteral("Warehse.DAT"),
                      QStringLiteral("WarehouseName1"), QStringLiteral("WarehouseID"),
                      {{QStringLiteral("WarehouseName"), QStringLiteral("Name"), 200}}, 770,
                      QStringLiteral("Warehouses &Help"))
{
}

void TfrmWarehouses::btnNewClick()
{
    ledger::BusyCursor busy;
    auto* form = new TfrmWarehouse;
    form->newWarehouse();
    form->show();
}

void TfrmWarehouses::btnEditClick()
{
    if (table().isEmpty() || table().isNull(QStringLiteral("WarehouseID"))) {
        btnNewClick();
        return;
    }
    ledger::BusyCursor busy;
    auto* form = new TfrmWarehouse;
    form->openWarehouse(table().asInteger(QStringLiteral("WarehouseID")));
    form->show();
}

void TfrmWarehouses::btnDeleteClick()
{
    if (ledger::confirmAndDelete(table(), warehouseDelete(table()))) grid->reload();
}

void TfrmWarehouses::mnuPrintClick() { previewWarehouses(table().database()); }

TfrmWarehouses* showWarehouses(int warehouseId)
{
    if (!shell::commandAllowed(QStringLiteral("Warehouses"), QStringLiteral("Warehouses"))) return nullptr;
    ledger::BusyCursor busy;
    auto* list = ui::findWindow<TfrmWarehouses>(QStringLiteral("frmWarehouses"));
    if (!list) list = new TfrmWarehouses;
    if (list->isMinimized()) list->showNormal();
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    list->activateWindow();
    if (warehouseId == 0 || !list->LocateWarehouseID(warehouseId)) {
        list->table().first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::inventory
