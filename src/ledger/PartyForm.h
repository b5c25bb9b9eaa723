#pragma once
// What the vendor and customer edit forms share: the pages (the address page
// with its phone, e-mail and web-page buttons, the contacts page with its
// grid, buttons and menu, the notes page), the web page as typed, the phone
// and mail commands, the contacts' commands and the first show's size.
// Subclasses add their own pages between address and contacts, their fields,
// lookups and rules, and open their contact form.
#include "ledger/CursorGrid.h"
#include "ledger/MasterRecordForm.h"

#include <QList>
#include <QPair>
#include <QVariant>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QValidator;

namespace kt7::ledger {

class PartyForm : public MasterRecordForm {
    Q_OBJECT
public:
    struct Description {
        QString table, dataset;   // "Vendor.DAT", "tblVendor"
        QString windowName, title; // "frmVendor", "Vendor"
        QString idField, numberField, nameField; // "VendorID", "VendorNo", "VendorName"
        QString numberEditName, nameEditName;    // "editVendorNo", "editVendorName"
        QString numberCaption;    // "Vendor no.:"
        int numberMaxLength = 0;  // 0: as the field allows
        QString mailButtonName;   // "btnEMail"
        QList<QPair<QString, QString>> pages; // objectName and caption of every page, in order
        // Contacts.
        QString contactTable, contactIndex, contactDataset; // "VContact.DAT", "VendorIDFullName", "tblVContact"
        QString contactGridName;  // "gridContacts"
        QList<int> contactWidths; // last name, first name, job title, phone
        QString saveFirstQuestion; // asked before the contacts of a new party
        int helpContext = 0;
    };

    ~PartyForm() override;

    int partyId() const;

    QTabWidget* PageControl1 = nullptr;
    // Address.
    QLineEdit* editPartyNo = nullptr;
    QLineEdit* editPartyName = nullptr;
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
    // Contacts.
    CursorGrid* gridContacts = nullptr;
    QPushButton* btnNewContact = nullptr;
    QPushButton* btnEditContact = nullptr;
    QPushButton* btnDeleteContact = nullptr;
    QAction* popContactPhone = nullptr;
    QAction* popContactEMail = nullptr;
    db::Table& contactsTable() { return *contacts_; }
    // Notes.
    QPlainTextEdit* memoNotes = nullptr;
    QAction* mnuWordWrap = nullptr;

    // The web page as typed: stored without a leading "http://".
    void editWebPageChange(const QString& text);
    void btnPhoneClick();
    void btnEMailClick();
    void btnWebPageClick(); // only a web address opens

    // The contacts page.
    void btnNewContactClick();
    void btnEditContactClick();
    void btnDeleteContactClick();
    void popContactPhoneClick();
    void popContactEMailClick();
    // Re-reads the contacts and stands on this one (first row when missing).
    void locateContact(int contactId);
    // After a contact form saved: every party form of this window name
    // ("frmVendor", and its numbered instances) showing the contact's party
    // moves its contacts grid to the contact.
    static void showSavedContact(const QString& windowName, int partyId, int contactId);

protected:
    PartyForm(Description description, QWidget* parent);

    // The page of this objectName.
    QWidget* page(const QString& name) const;
    // The pages' parts, built in the order the subclass calls them (which is
    // the order of the controls for the Tab key).
    void buildAddressPage();
    void buildContactsPage();
    void buildNotesPage();
    // The pages over the OK, Cancel and Help buttons.
    void finishLayout();
    // Binds the address page's fields, Suspended and the notes.
    void bindAddress();
    // The address page's buttons, on when their field holds something; the web
    // page's text unless it is being typed.
    void showAddress();

    // The party's contact form on this contact, or on a new one for 0; false
    // when the contact is gone.
    virtual bool openContactForm(int contactId) = 0;

    // Controls for the subclass's pages.
    static QLineEdit* newEdit(QWidget* parent, const char* name, const QString& hint);
    static QToolButton* sideButton(QWidget* parent, const char* name, const QString& text, const QString& hint);
    static QWidget* withButton(QWidget* control, QToolButton* button);
    static QValidator* upperCase(QObject* parent); // letters typed become capitals
    // Runs a command, showing its failure like the default handler.
    static void guarded(const std::function<void()>& fn);

    void showEvent(QShowEvent* event) override;

    bool typing_ = false; // a field is being typed: its control is not refilled

private:
    void contactsChanged();
    Description d_;
    std::unique_ptr<db::Table> contacts_;
    bool firstShow_ = true;
};

} // namespace kt7::ledger
