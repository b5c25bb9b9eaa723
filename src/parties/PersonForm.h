#pragma once
// The edit form of one person (a vendor or customer contact, a salesman):
// names, title, phones with their dial buttons and e-mail ("General") and
// notes ("Notes"). Per use, modeless, freed on close. Subclasses name the
// table and set the checks, the save and the caption.
#include "records/MasterRecordForm.h"

#include <QList>
#include <QPair>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kt7::parties {

// A notes page: a memo with a Word Wrap menu (on at first).
void buildNotesPage(QWidget* owner, QWidget* page, QPlainTextEdit*& memo, QAction*& wordWrap);

class PersonForm : public records::MasterRecordForm {
    Q_OBJECT
public:
    struct Description {
        QString table, dataset; // "VContact.DAT", "tblVContact"
        QString windowName;     // "frmVContact"
        QString title{};        // the caption until the first row shows ("" for none)
        // Stacked: fax and home phone each on a row of their own. Paired: the
        // fax beside the cellular, the home phone beside the pager, and the
        // e-mail box wide enough for a whole address.
        enum class Layout { Stacked, Paired } layout = Layout::Stacked;
        int helpContext = 0; // 0: no Help button
    };

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editFirstName = nullptr;
    QLineEdit* editLastName = nullptr;
    QLineEdit* editJobTitle = nullptr;
    QLineEdit* editBusinessPhone = nullptr;
    QLineEdit* editBusinessPhoneExt = nullptr;
    QLineEdit* editBusinessPhone2 = nullptr;
    QLineEdit* editBusinessPhone2Ext = nullptr;
    QLineEdit* editFax = nullptr;
    QLineEdit* editCellular = nullptr;
    QLineEdit* editPager = nullptr;
    QLineEdit* editHomePhone = nullptr;
    QLineEdit* editEMail = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    QAction* mnuWordWrap = nullptr;
    // The dial buttons by field ("BusinessPhone" ...), and the e-mail button.
    QToolButton* dialButton(const QString& field) const;
    QToolButton* btnEMail = nullptr;

    // The person's first and last name as one.
    QString fullName();

protected:
    PersonForm(const Description& description, QWidget* parent);

    // The dial and e-mail buttons, on when their field holds something.
    void showButtons();

    void showEvent(QShowEvent* event) override;

private:
    QList<QPair<QString, QToolButton*>> dials_;
};

} // namespace kt7::parties
