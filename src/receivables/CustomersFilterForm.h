#pragma once
// The customers list's filter dialog: a salesman, a customer type, a currency
// and the suspended choice. One instance ("frmCustomersFilter"), centred on
// the list, modal; it keeps its choice between uses until reset.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyFilterForm.h"
#include "receivables/CustomerRules.h"

namespace kt7::receivables {

class TfrmCustomersFilter : public parties::PartyFilterForm {
    Q_OBJECT
public:
    explicit TfrmCustomersFilter(QWidget* parent = nullptr);
    static TfrmCustomersFilter* instance(); // found by object name or created

    ui::LookupCombo* cboSalesman = nullptr;     // salesmen by name; Delete empties it
    ui::LookupCombo* cboCustomerType = nullptr; // customer types by name; Delete empties it
    ui::LookupCombo* cboCurrency = nullptr;     // currencies by name; Delete empties it

    int GetSalesmanID() const { return choiceAt(0); }     // 0 when none
    int GetCustomerTypeID() const { return choiceAt(1); } // 0 when none
    int GetCurrencyID() const { return choiceAt(2); }     // 0 when none

protected:
    // Applies the choice to the customers list.
    void applyChoices() override;
};

} // namespace kt7::receivables
