#include "inventory/WarehousesForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/ListDelete.h"
#include "inventory/WarehouseForm.h"
#include "inventory/WarehousesReport.h"
#include "ledger/GLAccountsForm.h"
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

bool deleteWarehouse(db::Table& warehouses)
{
    if (warehouses.isEmpty() || warehouses.isNull(QStringLiteral("WarehouseID"))) return false;
    const int id = warehouses.asInteger(QStringLiteral("WarehouseID"));
    const QString name = warehouses.asString(QStringLiteral("WarehouseName"));
    db::Database& db = warehouses.database();
    return deleteCurrentRow(warehouses,
                            {QStringLiteral("tblWarehse"), QStringLiteral("Delete '") + name + QStringLiteral("'?"),
                             QStringLiteral("Unable to delete '") + name + QLatin1Char('\''),
                             [&] { return warehouseInUse(db, id); }, [&] { deleteWarehouseBalances(db, id); }});
}

void TfrmWarehouses::btnDeleteClick()
{
    if (deleteWarehouse(table())) grid->reload();
}

void TfrmWarehouses::mnuPrintClick() { previewWarehouses(table().database()); }

TfrmWarehouses* showWarehouses(int warehouseId)
{
    if (!ledger::checkAccess(QStringLiteral("Warehouses"), QStringLiteral("Warehouses"))) return nullptr;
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
