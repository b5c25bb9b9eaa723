#pragma once
// The currencies list: name and exchange rate of every currency, by name, with
// New, Edit, Delete, Print and Refresh. One instance ("frmCurrencies"), hidden
// on close and reused until the company is closed.
#include "records/SmallListForm.h"

namespace kt7::ledger {

class TfrmCurrencies : public records::SmallListForm {
    Q_OBJECT
public:
    TfrmCurrencies();

    db::Table& tblCurrency() { return table(); }
    bool LocateCurrencyID(int currencyId) { return locateID(currencyId); }

    void btnNewClick() override;
    void btnEditClick() override; // an empty list opens a new currency
    void btnDeleteClick() override;
    void mnuPrintClick() override;
};

// Opens the list from another window (the currency buttons of the bank,
// vendor, customer and company forms): checks the Currencies right, finds or
// creates the list, restores and shows it and positions it on `currencyId`
// (the first row when 0 or missing). nullptr when the right was refused.
TfrmCurrencies* showCurrencies(int currencyId = 0);

} // namespace kt7::ledger
