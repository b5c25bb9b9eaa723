#pragma once
#include "platform/ui/LookupCombo.h"
// The items list's filter dialog: an item type and the suspended choice.
// One instance ("frmItemsFilter"), centred on the list, modal.
#include "ledger/GLAccountRules.h"
#include "platform/ui/ChoiceFilterDialog.h"

namespace kt7::inventory {

class TfrmItemsFilter : public ui::ChoiceFilterDialog {
    Q_OBJECT
public:
    explicit TfrmItemsFilter(QWidget* parent = nullptr);
    static TfrmItemsFilter* instance(); // found by object name or created

    ui::LookupCombo* cboItemType = nullptr; // the item types by name; Delete empties it

    int GetItemTypeID() const { return choice(); } // 0 when none
    ledger::SuspendedChoice suspended() const { return ledger::SuspendedChoice(yesNoAll()); }

protected:
    // Applies the choice to the items list.
    void applyChoices() override;
    void showEvent(QShowEvent* event) override;

private:
};

} // namespace kt7::inventory
