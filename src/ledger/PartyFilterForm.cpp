/*
 * Builds and runs the party filter dialog. The constructor makes one combo per Choice, the
 * Suspended radio group and the Reset, OK and Cancel buttons, then fills the combos. Each show
 * refills every combo from its table, keeping the chosen IDs, and remembers the current choice. OK
 * applies the choice through the subclass's apply() and remembers it again; Cancel and Esc put
 * back what was remembered. choices_, combos_ and saved_ are parallel lists indexed alike.
 */
#include "ledger/PartyFilterForm.h"

#include "database/CompanyDatabase.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

// An ID of 0 or below clears the combo to index -1. findData returns -1 for an ID no longer
// listed, so a vanished record also clears it.
void choose(QComboBox* combo, int id) { combo->setCurrentIndex(id > 0 ? combo->findData(id) : -1); }

// No selection reads as 0, the same value choose() treats as nothing.
int chosen(const QComboBox* combo) { return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0; }

} // namespace

std::function<QString(const db::Table&)> PartyFilterForm::field(const QString& name)
{
    return [name](const db::Table& t) { return t.asString(name); };
}

PartyFilterForm::PartyFilterForm(const QString& windowName, const QString& title, QList<Choice> choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices))
{
    ui::registerWindow(this, windowName);
    setWindowTitle(title);
    auto* form = new QFormLayout;
    for (const Choice& c : choices_) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(c.name);
        if (c.minimumWidth > 0) combo->setMinimumWidth(c.minimumWidth);
        // The dialog watches each combo so Delete can empty it in eventFilter.
        combo->installEventFilter(this);
        form->addRow(c.label, combo);
        combos_.append(combo);
        // saved_ grows with combos_ so their indexes match.
        saved_.append(0);
    }
    auto* group = new QGroupBox(QStringLiteral("Suspended"), this);
    group->setObjectName(QStringLiteral("rgSuspended"));
    rbYes = new QRadioButton(QStringLiteral("Yes"), group);
    rbYes->setObjectName(QStringLiteral("rbYes"));
    rbNo = new QRadioButton(QStringLiteral("No"), group);
    rbNo->setObjectName(QStringLiteral("rbNo"));
    rbAll = new QRadioButton(QStringLiteral("All"), group);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbAll->setChecked(true);
    auto* g = new QHBoxLayout(group);
    g->addWidget(rbYes);
    g->addWidget(rbNo);
    g->addWidget(rbAll);

    btnReset = new QPushButton(QStringLiteral("&Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    ui::createOkCancel(this, btnOK, btnCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnReset, &QPushButton::clicked, this, &PartyFilterForm::btnResetClick);
    connect(btnOK, &QPushButton::clicked, this, &PartyFilterForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &PartyFilterForm::btnCancelClick);
    fillAll();
}

void PartyFilterForm::fillAll()
{
    for (int i = 0; i < combos_.size(); ++i) {
        const Choice& c = choices_[i];
        QComboBox* combo = combos_[i];
        // The chosen ID is read before the clear and restored by ID after the refill, so a change
        // in row order does not move the choice.
        const int was = chosen(combo);
        db::Table t(database::company(), c.table);
        t.setIndex(c.index);
        t.open();
        combo->clear();
        // Each item's data is the row's idField value, and its text comes from the Choice's text
        // function.
        for (t.first(); !t.eof(); t.next()) combo->addItem(c.text(t), t.asInteger(c.idField));
        choose(combo, was);
    }
}

int PartyFilterForm::chosenId(int i) const { return chosen(combos_[i]); }

SuspendedChoice PartyFilterForm::suspended() const
{
    return rbYes->isChecked() ? SuspendedChoice::Yes : rbNo->isChecked() ? SuspendedChoice::No : SuspendedChoice::All;
}

void PartyFilterForm::remember()
{
    for (int i = 0; i < combos_.size(); ++i) saved_[i] = chosenId(i);
    savedSuspended_ = suspended();
}

void PartyFilterForm::btnResetClick()
{
    for (QComboBox* combo : combos_) combo->setCurrentIndex(-1);
    rbAll->setChecked(true);
    // Focus moves only when the dialog is shown. Like OK and Cancel, this needs at least one
    // Choice, because it uses first().
    if (isVisible()) combos_.first()->setFocus();
}

void PartyFilterForm::btnOKClick()
{
    // apply() runs before remember(), so a later Cancel restores the choice just applied.
    apply();
    remember();
    combos_.first()->setFocus();
    accept();
}

void PartyFilterForm::btnCancelClick()
{
    for (int i = 0; i < combos_.size(); ++i) choose(combos_[i], saved_[i]);
    // Setting all three radio buttons leaves exactly the remembered one checked.
    rbYes->setChecked(savedSuspended_ == SuspendedChoice::Yes);
    rbNo->setChecked(savedSuspended_ == SuspendedChoice::No);
    rbAll->setChecked(savedSuspended_ == SuspendedChoice::All);
    combos_.first()->setFocus();
    // Calls the base class directly, because the overridden reject() calls this function and would
    // recurse.
    QDialog::reject();
}

void PartyFilterForm::reject() { btnCancelClick(); }

void PartyFilterForm::showEvent(QShowEvent* event)
{
    fillAll(); // records added since the last use are offered too
    // Remembering after the refill makes Cancel return to the state the dialog was shown with.
    remember();
    QDialog::showEvent(event);
}

bool PartyFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Only the dialog's own combos react to Delete; returning true consumes the key.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combos_.contains(combo)) {
            combo->setCurrentIndex(-1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt7::ledger
