#pragma once
// The customer edit form: address, ship-to address, terms, sales taxes,
// salesman and type, contacts and notes of one customer. Per use, modeless,
// freed on close. A new customer takes its number and ID from the counter row
// before the form is shown.
#include "ledger/CursorGrid.h"
#include "ledger/MasterRecordForm.h"

#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kt7::receivables {

class TfrmCustomer : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
    ~TfrmCustomer() override;

    // A new customer with the next number and ID, the home currency, printed
    // on statements, back orders allowed, not suspended and not C.O.D. False,
    // after saying so, when no number could be allocated (nothing was
    // started; the caller frees the form).
    bool newCustomer();
    // The customer with this ID; false when missing.
    bool openCustomer(int customerId);
    int customerId() const;

    QTabWidget* PageControl1 = nullptr;
    // Address.
    QLineEdit* editCustomerNo = nullptr;
    QLineEdit* editCustomerName = nullptr;
    QLineEdit* editAddressLine1 = nullptr;
    QLineEdit* editAddressLine2 = nullptr;
    QLineEdit* editCity = nullptr;
    QLineEdit* editStateProv = nullptr;
    QLineEdit* editZipCode = nullptr;
    QLineEdit* editCountry = nullptr;
    QLineEdit* editPhone = nullptr;
    QLineEdit* editFax = nullptr;
    QLineEdit* editContact = nullptr;
    QLineEdit* editEMail = nullptr;
    QLineEdit* editWebPage = nullptr;
    QCheckBox* chkSuspended = nullptr;
    QToolButton* btnPhone = nullptr;
    QToolButton* btnEmail = nullptr;
    QToolButton* btnWebPage = nullptr;
    // Ship-to.
    QLineEdit* editShipToName = nullptr;
    QLineEdit* editShipToAddressLine1 = nullptr;
    QLineEdit* editShipToAddressLine2 = nullptr;
    QLineEdit* editShipToCity = nullptr;
    QLineEdit* editShipToStateProv = nullptr;
    QLineEdit* editShipToZipCode = nullptr;
    QLineEdit* editShipToCountry = nullptr;
    // Terms, etc.
    QLineEdit* editDiscPC = nullptr;
    QLineEdit* editDiscDays = nullptr;
    QLineEdit* editNetDays = nullptr;
    QCheckBox* chkCOD = nullptr;
    QLineEdit* editCreditLimit = nullptr;
    QComboBox* cboCurrency = nullptr;
    QToolButton* btnCurrency = nullptr;
    QPlainTextEdit* memoCustomerMessage = nullptr;
    QCheckBox* chkPrintStatement = nullptr;
    // Sales.
    QComboBox* cboTax1 = nullptr;
    QComboBox* cboTax2 = nullptr;
    QToolButton* btnTax1 = nullptr;
    QToolButton* btnTax2 = nullptr;
    QLineEdit* editTax1ExemptionNo = nullptr;
    QLineEdit* editTax2ExemptionNo = nullptr;
    QLineEdit* editTaxNo = nullptr;
    QComboBox* cboSalesman = nullptr;
    QComboBox* cboCustomerType = nullptr;
    QToolButton* btnSalesman = nullptr;
    QToolButton* btnCustomerType = nullptr;
    QCheckBox* chkAllowBackorders = nullptr;
    // Contacts.
    ledger::CursorGrid* DBGrid1 = nullptr;
    QPushButton* btnNewContact = nullptr;
    QPushButton* btnEditContact = nullptr;
    QPushButton* btnDeleteContact = nullptr;
    QAction* popContactPhone = nullptr;
    QAction* popContactEMail = nullptr;
    db::Table& tblCContact() { return *contacts_; }
    // Notes.
    QPlainTextEdit* memoNotes = nullptr;
    QAction* mnuWordWrap = nullptr;

    // The web page as typed: stored without a leading "http://".
    void editWebPageChange(const QString& text);
    // A currency (null to clear) chosen for the customer: refused while the
    // customer has AR invoices.
    void setCurrency(const QVariant& currencyId);
    // A lookup field (Tax1ID, Tax2ID, SalesmanID, CustomerTypeID) chosen or cleared.
    void setLookup(const QString& field, const QVariant& id);
    void btnPhoneClick();
    void btnEmailClick();
    void btnWebPageClick();
    void btnCurrencyClick();
    void btnTax1Click();
    void btnTax2Click();
    void btnSalesmanClick();
    void btnCustomerTypeClick();

    // The contacts page.
    void btnNewContactClick();
    void btnEditContactClick();
    void btnDeleteContactClick();
    void popContactPhoneClick();
    void popContactEMailClick();
    // Re-reads the contacts and stands on this one (first row when missing).
    void locateContact(int contactId);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // Delete in a combo clears it

private:
    struct Lookup {
        QComboBox* combo;
        QString field;
    };
    void focusField(const QString& field);
    void showCombos();
    void fillCombos();
    void showNumbers();
    void numberEdited(const QString& field, int kind, const QString& text);
    void contactsChanged();
    std::unique_ptr<db::Table> contacts_;
    QList<Lookup> lookups_;
    QList<QPair<QLineEdit*, QString>> numbers_;
    bool typing_ = false;
    bool firstShow_ = true;
};

// The "Customer" command of a document list (AR invoices, AR payments): with
// the Customers right, a customer form on the document's customer, shown only
// when that customer is found. nullptr when there is no customer, the right
// was refused or the customer is gone.
TfrmCustomer* showCustomer(int customerId);

} // namespace kt7::receivables
