#pragma once
// The ledger-account field of master forms: an account-number edit beside an
// account-name combo and a button that opens the chart of accounts on the
// account. Leaving the edit looks the number up exactly; an empty edit clears
// the account; Esc puts the shown number back; Delete in the combo clears the
// account. An unknown number is refused once when the edit is left, stays in
// the edit, and is refused again by the form's OK. The control reads and writes the record through two functions, so
// any form (currency, bank, item, tax, company) can bind it to its own field.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Table.h"
#include "platform/db/TableModel.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace kt7::ui {
class TypedBox;
}

namespace kt7::ledger {

// The account number and name of a window that chooses an account for itself
// (not a record's field): the edit "editGLAccount" (ten characters, twelve
// digits wide) beside the combo "cboGLAccount" (`nameChars` characters at
// the least), in a row the combo widens.
QHBoxLayout* accountNumberNameRow(QWidget* window, QLineEdit*& number, ui::LookupCombo*& name, int nameChars);

class AccountNumberEdit : public QWidget {
    Q_OBJECT
public:
    // The record's account (null or 0 for none), and a setter that writes it
    // (putting the record into edit first); the setter returns false when the
    // record could not be changed.
    using Reader = std::function<QVariant()>;
    using Writer = std::function<bool(const QVariant& glAccountId)>;

    explicit AccountNumberEdit(QWidget* parent = nullptr);
    ~AccountNumberEdit() override;

    // `row` gives the identity of the record the form shows (none: always
    // the same record).
    void bind(Reader read, Writer write, Reader row = {});
    // Leaving the edit towards this button (the form's Cancel) reads nothing.
    void setCancelButton(QWidget* cancel);
    // Refills the edit and the combo from the record (whenever the record
    // changes); a number typed and not yet taken stays while the form shows
    // the same record, whatever its account has become meanwhile (another
    // field taken, the record read again as it is put into edit): it is read
    // when the edit is left or by the form's OK.
    void refresh();

    // Leaving the edit: raises "GL Account '<text>' not found...\nEnter a
    // different account number or press Esc to undo" for an unknown number
    // (the edit keeps the focus), else writes the account or clears it.
    void editExit();
    // Esc in the edit: the record's number comes back.
    void undoEdit();
    // Delete in the combo (none), or a name chosen there (its key).
    void clearAccount();
    void chooseName(const QVariant& key);
    // The button: the chart of accounts positioned on the account.
    void btnAccountClick();

    // The account number of a GLAccountID ("" when none or missing).
    QString numberOf(const QVariant& glAccountId) const;

    QLineEdit* edit = nullptr;
    ui::LookupCombo* combo = nullptr;
    QToolButton* button = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool write(const QVariant& id);
    void fill(bool keepTyping);
    db::Database* db_ = nullptr;
    Reader read_;
    Writer write_;
    Reader row_;
    ui::TypedBox* typedBox_ = nullptr; // the edit, read when left and by the form's OK
    bool refreshing_ = false;
    QVariant shownRow_; // the record the edit last showed
};

// Raises "GL Account not found" unless the account exists (a field set to a non-null account).
void checkAccountExists(db::Database& db, int glAccountId);

} // namespace kt7::ledger
