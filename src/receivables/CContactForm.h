#pragma once
// The customer contact edit form: names, title, phones and e-mail ("General")
// and notes ("Notes") of one person at a customer. Per use, modeless, freed on
// close; created by the customer form, which sets CustomerName and CustomerID first.
#include "ledger/MasterRecordForm.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kt7::receivables {

class TfrmCContact : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmCContact(QWidget* parent = nullptr);

    // Set by the customer form: the customer's name (in the caption) and ID (given to a new contact).
    QString CustomerName;
    int CustomerID = 0;

    void newContact();
    bool openContact(int contactId); // false when missing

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QPair<QString, QToolButton*>> dials_;
};

} // namespace kt7::receivables
