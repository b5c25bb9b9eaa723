#pragma once
// The item types list: every type by name, with New, Edit, Delete, Print and
// Refresh. One instance ("frmItemTypes"), hidden on close and reused.
#include "parties/PartyTypeForm.h"

namespace kt7::inventory {

class TfrmItemTypes : public parties::PartyTypesForm {
    Q_OBJECT
public:
    TfrmItemTypes();

    db::Table& tblItemType() { return table(); }
    bool LocateItemTypeID(int itemTypeId) { return locateID(itemTypeId); }

    void mnuPrintClick() override;

protected:
    records::MasterRecordForm* newForm() override;
    void startNew(records::MasterRecordForm& form) override; // with the new type's defaults
    std::optional<records::MasterDelete> recordDelete(db::Table& types) override;
};

// Opens the list from another window (the item form's type button): checks
// the ItemTypes right, shows the list and positions it on `itemTypeId` (first
// row when 0 or missing). nullptr when refused.
TfrmItemTypes* showItemTypes(int itemTypeId = 0);

} // namespace kt7::inventory
