#pragma once
// What the small master-record edit forms share (account, sub-account, and
// any other form over one row of a small master table): controls bound to
// fields of the form's cursor, the row put into edit on the first change
// (its record lock taken, a conflict going to the shared edit-error handler),
// OK and Cancel, Escape that undoes the typing in an edit and never closes the
// form, and the close question "Do you want to save changes?".
#include "records/MasterRecordRules.h"
#include "platform/db/Table.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kt7::records {

// The delete command of a small master list (accounts, sub-accounts, banks,
// currencies): asks "Delete '<what>'?" (OK/Cancel), then deletes unless the
// row is in use (deleteUnlessInUse); the refusal "Unable to delete
// '<what>'...\n<reason>" is raised (UserError) for the window's handler to
// show. Lock conflicts go to the shared edit-error handler of the dataset,
// which may ask to try again. False when there was no row, the user did not
// confirm or the row was not deleted.
bool confirmAndDelete(db::Table& table, const std::optional<MasterDelete>& request);

class MasterRecordForm : public QWidget {
    Q_OBJECT
public:
    ~MasterRecordForm() override;

    db::Table& table() { return *table_; }
    // Opens the table in insert for a new row.
    void startInsert();
    // Positions the table on the row whose `field` equals `value`; false when not found.
    bool locate(const QString& field, const QVariant& value);

    // OK: every box still showing typed text not taken is taken (an account
    // number) or refused again (a number that does not read); then, when the
    // row is being edited, the form's checks and the save; then the close. A
    // refusal focuses its control and is shown, and the form stays open (false).
    bool btnOKClick();
    // Cancel: discards the changes and closes.
    void btnCancelClick();
    // True while the row is being edited or inserted with a change.
    bool hasChanges() const;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QWidget* panelButtons = nullptr;

protected:
    MasterRecordForm(const QString& tableName, const QString& datasetName, QWidget* parent);

    // Binding of controls to fields; the control shows the field and writes it when the user changes it.
    void bindText(QLineEdit* edit, const QString& field);
    void bindMemo(QPlainTextEdit* memo, const QString& field);
    void bindCheck(QCheckBox* check, const QString& field);
    // A ledger-account control (edit, combo and button) named after `name`
    // (acc<name>; edit<name>, cbo<name>, btn<name> for its parts) and bound to
    // `field`; a refusal of the field focuses its edit.
    template <class AccountControl>
    void bindAccount(AccountControl* account, const QString& name, const QString& field)
    {
        account->setObjectName(QStringLiteral("acc") + name);
        account->edit->setObjectName(QStringLiteral("edit") + name);
        account->combo->setObjectName(QStringLiteral("cbo") + name);
        account->button->setObjectName(QStringLiteral("btn") + name);
        account->bind([this, field] { return table().value(field); }, [this, field](const QVariant& id) { return setField(field, id); },
                      [this] { return QVariant(table().rowId()); });
        setFieldControl(field, account->edit);
    }
    // A number typed into `edit` for `field`. `read` gives the value of the
    // text (null for none) or raises UserError with its refusal. Text that
    // reads is written at once; text that does not is kept as typed, the record
    // left as it is, and saving refuses it with that message (before the
    // form's checks), focusing the edit. `show` refills the edit from the
    // record whenever the record changes, except while the edit is being typed
    // into or holds refused text.
    void bindNumber(QLineEdit* edit, const QString& field, std::function<QVariant(const QString&)> read, std::function<void()> show);
    // True while the typed text of `field` is refused.
    bool numberRefused(const QString& field) const;
    // Forgets refused typed text (before another record is shown).
    void forgetRefusedNumbers() { refusedNumbers_.clear(); }
    // Writes a field on behalf of the user (enters edit first); false when the row could not be edited.
    bool setField(const QString& field, const QVariant& value);
    // Refills every bound control from the row and runs recordChanged.
    void loadControls();
    QWidget* controlOf(const QString& field) const { return controls_.value(field); }
    // The control that takes the focus when a refusal names `field` (for a field no control is bound to).
    void setFieldControl(const QString& field, QWidget* control) { controls_.insert(field, control); }
    // Shows a rule's decision: a refusal focuses the control of its field (see
    // focusRefused) and shows its message. True when allowed.
    bool acceptDecision(const Decision& decision);
    // Puts the focus on the control of a refused field.
    virtual void focusRefused(const QString& field);
    // Focuses `w` (none: nothing), bringing forward the page that holds it.
    void focusControl(QWidget* w);

    // Set by each form: the rule's checks and its save (which gives the row's ID).
    std::function<Decision()> checkRule;
    std::function<Decision(qint64& id)> saveRule;
    std::function<void(qint64)> afterSave; // positions the list on the saved row
    std::function<void()> recordChanged;   // caption and dependent controls
    // The bottom panel with OK, Cancel and Help; a double-click on it restores the remembered size.
    QWidget* makeButtons();
    // The form's pages: the tab control "PageControl1" with a page for each
    // (objectName, caption), in order. A refusal brings forward the page that
    // holds the control it focuses.
    QTabWidget* makePages(const QList<std::pair<QString, QString>>& pages);
    // Lays out the form: its pages over the OK, Cancel and Help panel, Help
    // opening the help topic `helpContext`.
    void layOutPages(QTabWidget* pages, int helpContext);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Enter moves to the next control
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool save();
    // Takes every box still showing text not taken (TypedBoxes.h), then refuses
    // typed numbers that do not read; a refusal is shown (false).
    bool takeTyped();
    // A box shows text the form has not taken.
    bool holdsTyped() const;
    // takeTyped, then the save of a row being edited or inserted.
    bool commit();
    bool enterEdit();
    void showNumbers();
    std::unique_ptr<db::Table> table_;
    QString dataset_;
    QHash<QString, QWidget*> controls_;
    QList<std::function<void()>> loaders_;
    QTabWidget* pages_ = nullptr;
    struct TypedNumberField {
        QString field;
        std::function<void()> show;
    };
    QList<TypedNumberField> numbers_;        // in the order bound
    QHash<QString, QString> refusedNumbers_; // field -> why its typed text does not read
    bool typingNumber_ = false;
    bool loading_ = false;
    bool changed_ = false;
    bool shown_ = false;
    bool discarding_ = false; // Cancel: the changes and the typing go
};

} // namespace kt7::records
