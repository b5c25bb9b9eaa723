#pragma once
// The customer edit form: address, ship-to address, terms, sales taxes,
// salesman and type, contacts and notes of one customer. Per use, modeless,
// freed on close. A new customer takes its number and ID from the counter row
// before the form is shown.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyForm.h"

#include <QVariant>

namespace kt7::receivables {

class TfrmCustomer : public parties::PartyForm {
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
    ~TfrmCustomer() override;

    // A new customer (the party form's new party), printed on statements,
    // back orders allowed, not suspended and not C.O.D.
    bool newCustomer() { return newParty(); }
    // The customer with this ID; false when missing.
    bool openCustomer(int customerId) { return openParty(customerId); }
    int customerId() const { return partyId(); }

    // The customer names of the shared form's parts (the address page, the
    // contacts page and the notes page are the shared form's).
    QLineEdit*& editCustomerNo{editPartyNo};
    QLineEdit*& editCustomerName{editPartyName};
    QToolButton*& btnEmail{btnEMail};
    // Ship-to.
    QLineEdit* editShipToName = nullptr;
    QLineEdit* editShipToAddressLine1 = nullptr;
    QLineEdit* editShipToAddressLine2 = nullptr;
    QLineEdit* editShipToCity = nullptr;
    QLineEdit* editShipToStateProv = nullptr;
    QLineEdit* editShipToZipCode = nullptr;
    QLineEdit* editShipToCountry = nullptr;
    // Terms, etc. (beside the shared discount, days and currency).
    QCheckBox* chkCOD = nullptr;
    QLineEdit* editCreditLimit = nullptr;
    QPlainTextEdit* memoCustomerMessage = nullptr;
    QCheckBox* chkPrintStatement = nullptr;
    // Sales.
    ui::LookupCombo* cboTax1 = nullptr;
    ui::LookupCombo* cboTax2 = nullptr;
    QToolButton* btnTax1 = nullptr;
    QToolButton* btnTax2 = nullptr;
    QLineEdit* editTax1ExemptionNo = nullptr;
    QLineEdit* editTax2ExemptionNo = nullptr;
    ui::LookupCombo* cboSalesman = nullptr;
    ui::LookupCombo* cboCustomerType = nullptr;
    QToolButton* btnSalesman = nullptr;
    QToolButton* btnCustomerType = nullptr;
    QCheckBox* chkAllowBackorders = nullptr;
    // Contacts.
    ui::CursorGrid*& DBGrid1{gridContacts};
    db::Table& tblCContact() { return contactsTable(); }

    void btnEmailClick() { btnEMailClick(); }
    void btnTax1Click();
    void btnTax2Click();
    void btnSalesmanClick();
    void btnCustomerTypeClick();

protected:
    parties::PartyContactForm* newContactForm() override;
};

// The "Customer" command of a document list (AR invoices, AR payments): with
// the Customers right, a customer form on the document's customer, shown only
// when that customer is found. nullptr when there is no customer, the right
// was refused or the customer is gone.
TfrmCustomer* showCustomer(int customerId);

} // namespace kt7::receivables
