#pragma once
// The taxes list: name, rate, code and description of every tax, by name,
// with New, Edit, Delete, Print and Refresh. One instance ("frmTaxes"),
// hidden on close and reused until the company is closed.
#include "records/SmallListForm.h"

namespace kt7::receivables {

class TfrmTaxes : public records::SmallListForm {
    Q_OBJECT
public:
    TfrmTaxes();

    db::Table& tblTax() { return table(); }
    bool LocateTaxID(int taxId) { return locateID(taxId); }

    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new tax
    void btnDeleteClick() override;
    void mnuPrintClick() override;
};

// Opens the list from another window (the customer form's tax buttons):
// checks the Taxes right, finds or creates the list, shows it and positions
// it on `taxId` (the first row when 0 or missing). nullptr when refused.
TfrmTaxes* showTaxes(int taxId = 0);

} // namespace kt7::receivables
