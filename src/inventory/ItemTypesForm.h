#pragma once
// The item types list: every type by name, with New, Edit, Delete, Print and
// Refresh. One instance ("frmItemTypes"), hidden on close and reused.
#include "parties/PartyTypeForm.h"

namespace kt7::inventory {

class TfrmItemTypes : public ledger::PartyTypesForm {
    Q_OBJECT
public:
    TfrmItemTypes();

    db::Table& tblItemType() { return table(); }
    bool LocateItemTypeID(int itemTypeId) { return locateID(itemTypeId); }

    void mnuPrintClick() override;

protected:
    ledger::MasterRecordForm* newForm() override;
    void startNew(ledger::MasterRecordForm& form) override; // with the new type's defaults
    std::optional<ledger::MasterDelete> recordDelete(db::Table& types) override;
};

// Opens the list from another window (the item form's type button): checks
// the ItemTypes right, shows the list and positions it on `itemTypeId` (first
// row when 0 or missing). nullptr when refused.
TfrmItemTypes* showItemTypes(int itemTypeId = 0);

} // namespace kt7::inventory
