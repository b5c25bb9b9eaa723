#pragma once
// The accounts list's filter dialog: an account type and the suspended choice.
// One instance ("frmGLAccountsFilter"), centred on the list, modal.
#include "ledger/GLAccountRules.h"
#include "platform/ui/ChoiceFilterDialog.h"

namespace kt7::ledger {

static_assert(int(SuspendedChoice::Yes) == int(ui::YesNoAll::Yes) && int(SuspendedChoice::No) == int(ui::YesNoAll::No)
              && int(SuspendedChoice::All) == int(ui::YesNoAll::All));

// The look of the master lists' filters: a combo box ("Type:" unless named)
// over the "Suspended" group (rbYes, rbNo, rbAll); the dialog of fixed size,
// Esc as Cancel.
ui::ChoiceFilterDialog::Setup suspendedFilterSetup(const QString& windowName, const QString& caption, const QString& comboName,
                                                   const QString& comboLabel = QStringLiteral("Type:"));

class TfrmGLAccountsFilter : public ui::ChoiceFilterDialog {
    Q_OBJECT
public:
    explicit TfrmGLAccountsFilter(QWidget* parent = nullptr);
    static TfrmGLAccountsFilter* instance(); // found by object name or created

    ui::LookupCombo* cboType = nullptr; // the five type names; Delete empties it

    int accountType() const { return choice(); } // 0 when none
    SuspendedChoice suspended() const { return SuspendedChoice(yesNoAll()); }

protected:
    // Applies the choice to the accounts list.
    void applyChoices() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::ledger
