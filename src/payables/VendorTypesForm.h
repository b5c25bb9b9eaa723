#pragma once
// The vendor types list: the name of every type, by name, with New, Edit,
// Delete, Print and Refresh. One instance ("frmVendorTypes"), hidden on close
// and reused until the company is closed.
#include "parties/PartyTypeForm.h"

namespace kt7::payables {

class TfrmVendorTypes : public parties::PartyTypesForm {
    Q_OBJECT
public:
    TfrmVendorTypes();

    db::Table& tblVendType() { return table(); }
    bool LocateVendorTypeID(int vendorTypeId) { return locateID(vendorTypeId); }

    void mnuPrintClick() override;

protected:
    records::MasterRecordForm* newForm() override;
    std::optional<records::MasterDelete> recordDelete(db::Table& types) override;
};

// Opens the list from the vendor form's type button: checks the VendorTypes
// right, finds or creates the list, restores and shows it and positions it on
// `vendorTypeId` (the first row when 0 or missing). nullptr when refused.
TfrmVendorTypes* showVendorTypes(int vendorTypeId = 0);

} // namespace kt7::payables
