/*
 * Builds the party filter dialog from a list of choices. The first choice is the base combo of the
 * suspended-filter setup and the rest become extra combos. Each combo is filled from its lookup
 * and starts on its first entry. Each show refills the combos before the dialog remembers its
 * choice.
 */
#include "parties/PartyFilterForm.h"
#include "platform/ui/LookupCombo.h"

#include "database/CompanyDatabase.h"

#include <QComboBox>

namespace kt7::parties {
namespace {

ui::ChoiceFilterDialog::Setup partyFilter(const QString& windowName, const QString& title, const QList<PartyFilterForm::Choice>& choices)
{
    // The choices list must not be empty, because first() is read for the base combo.
    ui::ChoiceFilterDialog::Setup s = ledger::suspendedFilterSetup(windowName, title, choices.first().name, choices.first().label);
    s.comboMinimumWidth = choices.first().minimumWidth;
    for (int i = 1; i < choices.size(); ++i) s.moreCombos.append({choices[i].name, choices[i].label, choices[i].minimumWidth});
    return s;
}

} // namespace


PartyFilterForm::PartyFilterForm(const QString& windowName, const QString& title, QList<Choice> choices, QWidget* parent)
    : ChoiceFilterDialog(partyFilter(windowName, title, choices), parent), choices_(std::move(choices))
{
    for (int i = 0; i < choices_.size(); ++i) {
        ui::LookupCombo* box = comboAt(i);
        ui::fillLookup(box, database::company(), choices_[i].source);
        // Each combo starts on the entry at index 0.
        setChoiceAt(i, 0);
    }
}

void PartyFilterForm::showEvent(QShowEvent* event)
{
    // The combos are refilled before rememberChoices runs, so the remembered choice is taken from
    // the refilled lists.
    for (int i = 0; i < choices_.size(); ++i) ui::refillLookup(comboAt(i));
    rememberChoices();
    ChoiceFilterDialog::showEvent(event);
}

} // namespace kt7::parties
