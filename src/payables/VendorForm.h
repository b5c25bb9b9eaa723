#pragma once
// The vendor edit form: address, terms, contacts and notes of one vendor. Per
// use, modeless, freed on close. A new vendor takes its number and ID from the
// counter row before the form is shown.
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

namespace kt7::payables {

class TfrmVendor : public ledger::MasterRecordForm {
    Q_OBJECT
public:
    explicit TfrmVendor(QWidget* parent = nullptr);
    ~TfrmVendor() override;

    // A new vendor with the next number and ID, the home currency and not
    // suspended. False, after saying so, when no number could be allocated
    // (nothing was started; the caller frees the form).
    bool newVendor();
    // The vendor with this ID; false when missing.
    bool openVendor(int vendorId);
    int vendorId() const;

    QTabWidget* PageControl1 = nullptr;
    // Address.
    QLineEdit* editVendorNo = nullptr;
    QLineEdit* editVendorName = nullptr;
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
    QToolButton* btnEMail = nullptr;
    QToolButton* btnWebPage = nullptr;
    // Terms, etc.
    QLineEdit* editDiscPC = nullptr;
    QLineEdit* editDiscDays = nullptr;
    QLineEdit* editNetDays = nullptr;
    QLineEdit* editDelayDays = nullptr;
    QComboBox* cboCurrency = nullptr;
    QComboBox* cboVendorType = nullptr;
    QToolButton* btnCurrency = nullptr;
    QToolButton* btnVendorType = nullptr;
    QLineEdit* editDefaultInvDescription = nullptr;
    QLineEdit* editTaxNo = nullptr;
    // Contacts.
    ledger::CursorGrid* gridContacts = nullptr;
    QPushButton* btnNewContact = nullptr;
    QPushButton* btnEditContact = nullptr;
    QPushButton* btnDeleteContact = nullptr;
    QAction* popContactPhone = nullptr;
    QAction* popContactEMail = nullptr;
    db::Table& tblVContact() { return *contacts_; }
    // Notes.
    QPlainTextEdit* memoNotes = nullptr;
    QAction* mnuWordWrap = nullptr;

    // The web page as typed: stored without a leading "http://".
    void editWebPageChange(const QString& text);
    // A currency (null to clear) chosen for the vendor: refused while the vendor has AP invoices.
    void setCurrency(const QVariant& currencyId);
    void setVendorType(const QVariant& vendorTypeId);
    void btnPhoneClick();
    void btnEMailClick();
    void btnWebPageClick();
    void btnCurrencyClick();
    void btnVendorTypeClick();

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
    void focusField(const QString& field);
    void showCombos();
    void fillCombos();
    void showNumbers();
    void numberEdited(QLineEdit* edit, const QString& field, bool integer, const QString& text);
    void contactsChanged();
    std::unique_ptr<db::Table> contacts_;
    QList<QPair<QLineEdit*, QString>> numbers_;
    bool typing_ = false;
    bool firstShow_ = true;
};

// The "Vendor" command of a document list (AP invoices, AP cheques): with the
// Vendors right, a vendor form on the document's vendor, shown only when that
// vendor is found. nullptr when there is no vendor, the right was refused or
// the vendor is gone.
TfrmVendor* showVendor(int vendorId);

} // namespace kt7::payables
