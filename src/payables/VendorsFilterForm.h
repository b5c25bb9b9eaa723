#pragma once
// The vendors list's filter dialog: a vendor type, a currency and the
// suspended choice. One instance ("frmVendorsFilter"), centred on the list,
// modal; it keeps its choice between uses until reset.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyFilterForm.h"
#include "payables/VendorRules.h"

namespace kt7::payables {

class TfrmVendorsFilter : public parties::PartyFilterForm {
    Q_OBJECT
public:
    explicit TfrmVendorsFilter(QWidget* parent = nullptr);
    static TfrmVendorsFilter* instance(); // found by object name or created

    ui::LookupCombo* cboType = nullptr;     // vendor types by name; Delete empties it
    ui::LookupCombo* cboCurrency = nullptr; // currencies by name; Delete empties it

    int GetVendorTypeID() const { return choiceAt(0); } // 0 when none
    int GetCurrencyID() const { return choiceAt(1); }   // 0 when none

protected:
    // Applies the choice to the vendors list.
    void applyChoices() override;
};

} // namespace kt7::payables
