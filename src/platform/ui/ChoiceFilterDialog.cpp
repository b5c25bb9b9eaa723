/*
 * Builds the dialog from its Setup: one LookupCombo for the first combo and one for each of
 * moreCombos, a Yes/No/All group that starts at All, and a Reset/OK/Cancel row. Each combo has a
 * slot of the same index in savedChoices_, starting at 0. OK runs the subclass's applyChoices and
 * then takes a snapshot of every combo and of the radio group. Cancel, Esc and the close box
 * choose that snapshot again before closing.
 */
#include "platform/ui/ChoiceFilterDialog.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::ui {

ChoiceFilterDialog::ChoiceFilterDialog(const Setup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    registerWindow(this, setup.windowName);
    setWindowTitle(setup.caption);
    // The first combo goes at index 0, so combo, choice() and savedChoices_[0] all refer to the
    // same box.
    QList<Combo> all{{setup.comboName, setup.comboLabel, setup.comboMinimumWidth}};
    all.append(setup.moreCombos);
    for (const Combo& c : all) {
        auto* box = new LookupCombo(this);
        box->setObjectName(c.name);
        if (c.minimumWidth > 0) box->setMinimumWidth(c.minimumWidth);
        box->setNoneByDelete(true);
        combos_.append(box);
        savedChoices_.append(0);
    }
    combo = combos_.first();
    auto* group = new QGroupBox(setup.groupCaption, this);
    group->setObjectName(setup.groupName);
    rbYes = new QRadioButton(QStringLiteral("Yes"), group);
    rbYes->setObjectName(setup.yesName);
    rbNo = new QRadioButton(QStringLiteral("No"), group);
    rbNo->setObjectName(setup.noName);
    rbAll = new QRadioButton(QStringLiteral("All"), group);
    rbAll->setObjectName(setup.allName);
    rbAll->setChecked(true);
    auto* g = new QHBoxLayout(group);
    g->addWidget(rbYes);
    g->addWidget(rbNo);
    g->addWidget(rbAll);

    QHBoxLayout* buttons = resetOkCancelRow(this, btnReset, btnOK, btnCancel);
    auto* layout = new QVBoxLayout(this);
    if (setup.look == Look::FormRow) {
        auto* form = new QFormLayout;
        // FormRow pairs each label with its combo in a form; the other look gives each its own
        // row, where the combo takes the spare width.
        for (int i = 0; i < all.size(); ++i) form->addRow(all[i].label, combos_[i]);
        layout->addLayout(form);
    } else {
        for (int i = 0; i < all.size(); ++i) {
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(all[i].label, this);
            label->setBuddy(combos_[i]);
            row->addWidget(label);
            row->addWidget(combos_[i], 1);
            layout->addLayout(row);
        }
    }
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Only the form look keeps the dialog at its fitted size.
    if (setup.look == Look::FormRow) layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnReset, &QPushButton::clicked, this, &ChoiceFilterDialog::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &ChoiceFilterDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ChoiceFilterDialog::btnCancelClick);
}

int ChoiceFilterDialog::choiceAt(int i) const
{
    return combos_[i]->chosenKey().toInt();
}

void ChoiceFilterDialog::setChoiceAt(int i, int choice)
{
    combos_[i]->chooseKey(choice);
}

YesNoAll ChoiceFilterDialog::yesNoAll() const
{
    return rbYes->isChecked() ? YesNoAll::Yes : rbNo->isChecked() ? YesNoAll::No : YesNoAll::All;
}

void ChoiceFilterDialog::setChoices(int choice, YesNoAll yesNoAll)
{
    setChoiceAt(0, choice);
    (yesNoAll == YesNoAll::Yes ? rbYes : yesNoAll == YesNoAll::No ? rbNo : rbAll)->setChecked(true);
}

void ChoiceFilterDialog::rememberChoices()
{
    // choiceAt gives 0 for a combo with nothing chosen, so an empty combo is remembered as 0.
    for (int i = 0; i < combos_.size(); ++i) savedChoices_[i] = choiceAt(i);
    savedYesNoAll_ = yesNoAll();
}

void ChoiceFilterDialog::btnResetClick()
{
    for (LookupCombo* box : combos_) box->chooseNone();
    rbAll->setChecked(true);
    // Focus is moved only while the dialog is on screen.
    if (isVisible()) combo->setFocus();
}

void ChoiceFilterDialog::btnOKClick()
{
    // applyChoices runs first, so if it throws, rememberChoices is skipped and Cancel still
    // restores the earlier snapshot.
    applyChoices();
    rememberChoices();
    combo->setFocus();
    accept();
}

void ChoiceFilterDialog::btnCancelClick()
{
    // The combos after the first are restored here; setChoices restores the first one and the
    // radio group.
    for (int i = 1; i < combos_.size(); ++i) setChoiceAt(i, savedChoices_[i]);
    setChoices(savedChoices_[0], savedYesNoAll_);
    combo->setFocus();
    // Calls the base reject directly, because this class's reject() calls this method and would
    // loop back into it.
    QDialog::reject();
}

// Esc and the close box put back the remembered choices, as Cancel does.
void ChoiceFilterDialog::reject() { btnCancelClick(); }

void ChoiceFilterDialog::execOver(QWidget* list)
{
    // The size is fitted before centring, so the position is worked out from the final size.
    adjustSize();
    if (list) centreOver(this, list);
    exec();
}

} // namespace kt7::ui
