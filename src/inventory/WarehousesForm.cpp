/*
 * List window of warehouses, set up entirely through MasterListForm's constructor: the index
 * WarehouseName1, the key WarehouseID and one Name column 200 wide. The overrides supply
 * TfrmWarehouse as the edit form, warehouseDelete as the delete rule, and the report preview for
 * Print.
 */
#include "inventory/WarehousesForm.h"

#include "inventory/InventoryRules.h"
#include "inventory/WarehouseForm.h"
#include "inventory/WarehousesReport.h"

namespace kt7::inventory {

TfrmWarehouses::TfrmWarehouses()
    : MasterListForm(QStringLiteral("frmWarehouses"), QStringLiteral("Warehouses"), QStringLiteral("Warehse.DAT"),
                     QStringLiteral("WarehouseName1"), QStringLiteral("WarehouseID"),
                     {{QStringLiteral("WarehouseName"), QStringLiteral("Name"), 200}}, 770, QStringLiteral("Warehouses &Help"))
{
}

records::MasterRecordForm* TfrmWarehouses::newForm() { return new TfrmWarehouse; }

std::optional<records::MasterDelete> TfrmWarehouses::recordDelete(db::Table& warehouses) { return warehouseDelete(warehouses); }

void TfrmWarehouses::mnuPrintClick() { previewWarehouses(table().database()); }

TfrmWarehouses* showWarehouses(int warehouseId)
{
    // The cast relies on the factory, which only ever makes TfrmWarehouses for this window name.
    return static_cast<TfrmWarehouses*>(records::showMasterList(
        QStringLiteral("Warehouses"), QStringLiteral("Warehouses"), QStringLiteral("frmWarehouses"), [] { return new TfrmWarehouses; },
        warehouseId));
}

} // namespace kt7::inventory
