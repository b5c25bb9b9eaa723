/*
 * Builds a find dialog from a Setup: a party number edit beside a party combo, a document number
 * edit, and OK and Cancel. Typing a number chooses the party whose second column equals it, and
 * choosing a party writes its number into the edit. takeParty runs when the party edit is left and
 * through takeTypedBoxes on OK; it raises UserError for a number that is no party's. btnOKClick
 * builds a filter from the number, the party or both, and finds the row with locateRow on the
 * subclass's listTable, then calls its reloadList. Hiding the dialog empties all three boxes.
 */
#include "documents/DocumentFindDialog.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"
#include "documents/DocumentList.h"

#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Decision.h"
#include "platform/ui/Decision.h"
#include "platform/ui/InputNames.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/TypedBoxes.h"
#include "platform/ui/TypedNumber.h"
#include "platform/ui/FieldWidth.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kt7::documents {

DocumentFindDialog::DocumentFindDialog(const Setup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    setUpListDialog(this, setup.windowName, setup.caption, setup.fixedSize);
    editParty = new QLineEdit(this);
    editParty->setObjectName(setup.partyEditName);
    if (setup.partyNoMaxLength > 0) ui::limitToWidth(editParty, setup.partyNoMaxLength);
    // Without a set width, the edit is ten "M" widths plus 12 pixels wide; with a 9-pixel M that
    // is 102 pixels.
    editParty->setMaximumWidth(setup.partyEditWidth > 0 ? setup.partyEditWidth
                                                        : editParty->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 10 + 12);
    cboParty = new ui::LookupCombo(this);
    cboParty->setObjectName(setup.partyComboName);
    cboParty->setMinimumWidth(240);
    editNumber = new QLineEdit(this);
    editNumber->setObjectName(setup.numberEditName);
    if (setup.numberMaxLength > 0) ui::limitToWidth(editNumber, setup.numberMaxLength);
    // This must follow the party edit's sizing, since it copies that maximum width.
    if (setup.numberWidthAsParty) editNumber->setMaximumWidth(editParty->maximumWidth());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(editParty);
    partyRow->addWidget(cboParty, 1);
    auto* form = new QFormLayout(this);
    auto* partyLabel = new QLabel(setup.partyLabel, this);
    partyLabel->setBuddy(editParty);
    // The combo has no label of its own, so it is named after the party label with " name" added.
    cboParty->setAccessibleName(ui::labelName(partyLabel) + QStringLiteral(" name"));
    form->addRow(partyLabel, partyRow);
    auto* numberLabel = new QLabel(setup.numberLabel, this);
    numberLabel->setBuddy(editNumber);
    form->addRow(numberLabel, editNumber);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The number typed finds its party; the party chosen shows its number.
    connect(editParty, &QLineEdit::textEdited, this, &DocumentFindDialog::lookUpNumber);
    // Column 1 of the chosen item holds the party number, so choosing a name fills the number edit
    // to match.
    connect(cboParty, &ui::LookupCombo::keyChosen, this, [this] { editParty->setText(cboParty->textOfKey(cboParty->chosenKey(), 1)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &DocumentFindDialog::btnOKClick);
    // The party number is read when left and by OK.
    ui::takeWhenLeft(editParty, [this] { takeParty(); });
}

void DocumentFindDialog::fill()
{
    // The chosen key is kept across the refill so an open choice survives each show.
    const QVariant keep = cboParty->chosenKey();
    // The names, with each party's number as its second column (Qt::UserRole + 1).
    ui::fillLookup(cboParty, listTable().database(), database::lookups::partiesWithNumber(setup_.partyTable), ui::EmptyFirst{});
    cboParty->chooseKey(keep);
}

void DocumentFindDialog::lookUpNumber(const QString& text)
{
    // Exact match of the party number, looked up in the table.
    if (text.isEmpty()) cboParty->chooseNone();
    else cboParty->chooseByText(1, text);
}

void DocumentFindDialog::takeParty()
{
    const QString no = editParty->text();
    // An empty edit means no party was given by number, so nothing is checked.
    if (no.isEmpty()) return;
    if (setup_.lookUpOnExit) lookUpNumber(no);
    // If the combo still has no choice, the typed number matched no party.
    if (!cboParty->noneChosen()) return;
    cboParty->chooseNone();
    throw UserError(setup_.partyNotFound.arg(no));
}

bool DocumentFindDialog::btnOKClick()
{
    // An open drop-down list is accepted first, and a typed number resolved.
    if (cboParty->popupShown()) cboParty->hidePopup();
    try {
        // A failing typed box, such as an unknown party number from takeParty, shows its error and
        // keeps the dialog open with false.
        ui::takeTypedBoxes(this);
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return false;
    }
    // Whether the number is numeric is decided only by whether notANumber is set.
    const bool numeric = !setup_.notANumber.isEmpty();
    const QString text = numeric ? editNumber->text().trimmed() : editNumber->text();
    QVariant number;
    if (!text.isEmpty()) {
        number = text;
        if (numeric) {
            // Read as a typed whole number; the list's own message refuses anything else.
            const ui::TypedNumber<int> typed = ui::readWholeNumber(text, {.caption = {}, .kind = ui::NumberKind::WholeNumber});
            // In numeric mode " 42 " is trimmed and stored as the int 42. In text mode the typed
            // text is compared as it stands.
            if (typed.value) number = *typed.value;
            if (!typed.value) {
                // The refusal is shown for the number edit, whose text is then selected for
                // retyping, and the dialog stays open.
                ui::accept(Decision::refuse(setup_.notANumber.arg(text), editNumber->objectName()), this);
                editNumber->selectAll();
                return false;
            }
        }
    }
    // A number is given exactly when the edit had text.
    const bool byNumber = number.isValid();
    const QVariant party = cboParty->chosenKey();
    const QString partyField = setup_.partyIdField;
    db::Filter match;
    if (byNumber && party.isValid()) match = db::Filter::eq(partyField, party) && db::Filter::eq(setup_.numberField, number);
    else if (byNumber) match = db::Filter::eq(setup_.numberField, number);
    else if (party.isValid()) match = db::Filter::eq(partyField, party);
    else {
        // With neither a number nor a party, the dialog closes only if closeWhenNothingGiven is
        // set; true is returned either way.
        if (setup_.closeWhenNothingGiven) accept(); // nothing given: nothing to find
        return true;
    }
    // The search follows the list's current order and filter. On a match, the list is shown again
    // on that row and the dialog closes.
    if (ui::locateRow(listTable(), match)) {
        reloadList();
        accept();
        return true;
    }
    QString message;
    // Each message fills its %1 (and %2) with the typed text or with the party name shown in the
    // combo.
    if (byNumber && party.isValid()) message = setup_.notFoundFor.arg(text, cboParty->currentText());
    else if (byNumber) message = setup_.notFound.arg(text);
    else message = setup_.noneFor.arg(cboParty->currentText());
    // Whenever a number was given, the number edit is marked, even when a party was given too.
    QLineEdit* offending = byNumber ? editNumber : editParty;
    ui::accept(Decision::refuse(message, offending->objectName()), this);
    offending->selectAll();
    return false;
}

void DocumentFindDialog::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

void DocumentFindDialog::hideEvent(QHideEvent* event)
{
    // Closing empties the combo and both edits and puts the focus on the party number.
    cboParty->chooseNone();
    // Emptying the edits and the combo here means each show starts blank; fill keeps only the
    // combo's choice, which is now none.
    editParty->setText(QString());
    editNumber->clear();
    editParty->setFocus();
    QDialog::hideEvent(event);
}

} // namespace kt7::documents
