#include "platform/ui/ChoiceFilterDialog.h"

#include "platform/ui/DialogButtons.h"
#include "platform/ui/Placement.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::ui {

ChoiceFilterDialog::ChoiceFilterDialog(const Setup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    registerWindow(this, setup.windowName);
    setWindowTitle(setup.caption);
    combo = new QComboBox(this);
    combo->setObjectName(setup.comboName);
    combo->installEventFilter(this);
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
        form->addRow(setup.comboLabel, combo);
        layout->addLayout(form);
    } else {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(setup.comboLabel, this);
        label->setBuddy(combo);
        row->addWidget(label);
        row->addWidget(combo, 1);
        layout->addLayout(row);
    }
    layout->addWidget(group);
    layout->addLayout(buttons);
    if (setup.look == Look::FormRow) layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnReset, &QPushButton::clicked, this, &ChoiceFilterDialog::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &ChoiceFilterDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &ChoiceFilterDialog::btnCancelClick);
}

int ChoiceFilterDialog::choice() const { return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt(); }

YesNoAll ChoiceFilterDialog::yesNoAll() const
{
    return rbYes->isChecked() ? YesNoAll::Yes : rbNo->isChecked() ? YesNoAll::No : YesNoAll::All;
}

void ChoiceFilterDialog::setChoices(int choice, YesNoAll yesNoAll)
{
    const int at = combo->findData(choice);
    combo->setCurrentIndex(at < 0 ? setup_.noneIndex : at);
    (yesNoAll == YesNoAll::Yes ? rbYes : yesNoAll == YesNoAll::No ? rbNo : rbAll)->setChecked(true);
}

void ChoiceFilterDialog::rememberChoices()
{
    savedChoice_ = choice();
    savedYesNoAll_ = yesNoAll();
}

void ChoiceFilterDialog::btnResetClick()
{
    combo->setCurrentIndex(setup_.noneIndex);
    rbAll->setChecked(true);
    if (isVisible()) combo->setFocus();
}

void ChoiceFilterDialog::btnOKClick()
{
    applyChoices();
    combo->setFocus();
    accept();
}

void ChoiceFilterDialog::btnCancelClick()
{
    setChoices(savedChoice_, savedYesNoAll_);
    QDialog::reject();
}

// Esc and the close box put back the remembered choices, as Cancel does.
void ChoiceFilterDialog::reject() { btnCancelClick(); }

void ChoiceFilterDialog::execOver(QWidget* list)
{
    adjustSize();
    if (list) centreOver(this, list);
    exec();
}

bool ChoiceFilterDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == combo && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        combo->setCurrentIndex(setup_.noneIndex);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::ui
