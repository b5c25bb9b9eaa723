#pragma once
// The journal voucher list's filter dialog: a source and a posted choice.
// One instance ("frmJVsFilter"), hidden between uses; Cancel puts back the
// choices it had when it opened.
#include "ledger/JVsForm.h"
#include "platform/ui/ChoiceFilterDialog.h"

namespace kt7::ledger {

static_assert(int(JVPostedChoice::Yes) == int(ui::YesNoAll::Yes) && int(JVPostedChoice::No) == int(ui::YesNoAll::No)
              && int(JVPostedChoice::All) == int(ui::YesNoAll::All));

class TfrmJVsFilter : public ui::ChoiceFilterDialog {
    Q_OBJECT
public:
    explicit TfrmJVsFilter(QWidget* parent = nullptr);
    // The live instance, created when missing.
    static TfrmJVsFilter* instance();

    JVSourceChoice source() const { return JVSourceChoice(choice()); }
    JVPostedChoice posted() const { return JVPostedChoice(yesNoAll()); }
    void setChoices(JVSourceChoice source, JVPostedChoice posted) { ChoiceFilterDialog::setChoices(int(source), ui::YesNoAll(posted)); }

    // Shows the dialog modally for `list`, centred on it; OK filters the list.
    void showFor(TfrmJVs* list);
    // What showFor does before it shows: remembers the list and the choices Cancel puts back.
    void prepareFor(TfrmJVs* list);

    ui::LookupCombo* cboSource = nullptr; // "" then the five sources

protected:
    // OK: filters the list (switching the filter off for no source and "All").
    void applyChoices() override;

private:
    TfrmJVs* list_ = nullptr;
};

} // namespace kt7::ledger
