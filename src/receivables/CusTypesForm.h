#pragma once
// The customer types list: the name of every type, by name, with New, Edit,
// Delete, Print and Refresh. One instance ("frmCusTypes"), hidden on close
// and reused until the company is closed.
#include "parties/PartyTypeForm.h"

namespace kt7::receivables {

class TfrmCusTypes : public parties::PartyTypesForm {
    Q_OBJECT
public:
    TfrmCusTypes();

    db::Table& tblCusType() { return table(); }
    bool LocateCustomerTypeID(int cusTypeId) { return locateID(cusTypeId); }

    void mnuPrintClick() override;

protected:
    records::MasterRecordForm* newForm() override;
    std::optional<records::MasterDelete> recordDelete(db::Table& types) override;
};

// Opens the list from the customer form's type button: checks the CusTypes
// right, finds or creates the list, restores and shows it and positions it on
// `cusTypeId` (the first row when 0 or missing). nullptr when refused.
TfrmCusTypes* showCusTypes(int cusTypeId = 0);

} // namespace kt7::receivables
