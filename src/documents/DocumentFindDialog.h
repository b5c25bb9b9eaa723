#pragma once
// The find dialog of a documents list (AP cheques, AR payments, AR invoices):
// moves the list to a document by party, by document number, or both,
// searching the list in its current order and under its current filter. The
// party is given by its number (an exact match) or chosen by name; Delete in
// the combo empties both. The number typed is a box read when left and by OK
// (TypedBoxes.h). Closing empties the dialog. One instance per list, found by
// name.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Table.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kt7::documents {

class DocumentFindDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* editParty = nullptr;
    ui::LookupCombo* cboParty = nullptr;
    QLineEdit* editNumber = nullptr;

    // Finds the document; true when the list moved or nothing was given,
    // false after the error when nothing matched.
    bool btnOKClick();
    // Takes the party number typed: a number that is no party's clears the
    // combo and raises the setup's message (kt7::UserError).
    void takeParty();

protected:
    struct Setup {
        QString windowName{}, caption{};
        bool fixedSize = false; // a fixed-size frame with only the close box
        // The party: its edit and combo, label, number length (0: any) and
        // edit width (0: ten "M"s).
        QString partyEditName{}, partyComboName{}, partyLabel{};
        int partyNoMaxLength = 0;
        int partyEditWidth = 0;
        // The parties, by name.
        QString partyTable{}, partyIdField{}, partyNameField{}, partyNoField{};
        QString partyNotFound{};   // "Customer no. '%1' not found"
        bool lookUpOnExit = false; // the number looked up again when left
        // The document number: its edit, label, length (0: any), whether its
        // edit is as wide as the party's, and its field in the list.
        QString numberEditName{}, numberLabel{};
        int numberMaxLength = 0;
        bool numberWidthAsParty = false;
        QString numberField{};
        // A whole number (trimmed; else refused with this message, '%1' the text);
        // empty: the text as typed.
        QString notANumber{};
        // "Cheque '%1' not found for '%2'", "Cheque '%1' not found", "No cheques found for '%1'".
        QString notFoundFor{}, notFound{}, noneFor{};
        bool closeWhenNothingGiven = true;
    };
    DocumentFindDialog(const Setup& setup, QWidget* parent);

    // The list searched and how it shows the row found.
    virtual db::Table& listTable() = 0;
    virtual void reloadList() = 0;

    // Fills the party combo afresh (every show, and once the list is known).
    void fill();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void lookUpNumber(const QString& text);
    Setup setup_;
};

} // namespace kt7::documents
