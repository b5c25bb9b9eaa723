#pragma once
// The warehouses list: every warehouse by name, with New, Edit, Delete, Print
// and Refresh. One instance ("frmWarehouses"), hidden on close and reused.
#include "records/MasterListForm.h"

namespace kt7::inventory {

class TfrmWarehouses : public records::MasterListForm {
    Q_OBJECT
public:
    TfrmWarehouses();

    db::Table& tblWarehse() { return table(); }
    bool LocateWarehouseID(int warehouseId) { return locateID(warehouseId); }

    void mnuPrintClick() override;

protected:
    records::MasterRecordForm* newForm() override;
    std::optional<records::MasterDelete> recordDelete(db::Table& warehouses) override;
};

// Opens the list from another window (the warehouse buttons of receipts and
// adjustments): checks the Warehouses right, shows the list and positions it
// on `warehouseId` (first row when 0 or missing). nullptr when refused.
TfrmWarehouses* showWarehouses(int warehouseId = 0);

} // namespace kt7::inventory
