#pragma once
#include "platform/ui/LookupCombo.h"
// What the vendor and customer edit forms share: the pages (the address page
// with its phone, e-mail and web-page buttons, the contacts page with its
// grid, buttons and menu, the notes page), the terms every party has
// (discount, days, currency), the web page as typed, the phone and mail
// commands, the contacts' commands, the first show's size, and the party's
// numbering, checks, save and currency rule (its PartyKind). Subclasses add
// their own pages between address and contacts, their own fields and lookups,
// and open their contact form.
#include "platform/ui/CursorGrid.h"
#include "records/MasterRecordForm.h"
#include "parties/PartyRules.h"
#include "parties/PersonForm.h"

#include "platform/ui/TypedNumber.h"

#include <QList>
#include <array>
#include <QMap>
#include <QPair>
#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QValidator;

namespace kt7::parties {

// The contact form of a party (a person at a vendor or customer): created
// by the party's form, which sets the party's name (in the caption) and ID
// (given to a new contact) first.
class PartyContactForm : public PersonForm {
    Q_OBJECT
public:
    struct Description {
        PersonForm::Description person;
        QString idField;       // "VendorID"
        QString partyFormName; // "frmVendor": its forms on the party follow a saved contact
    };

    QString partyName;
    int partyId = 0;

    void newContact();
    bool openContact(int contactId); // false when missing

protected:
    PartyContactForm(const Description& description, QWidget* parent);

private:
    QString idField_;
};

class PartyForm : public records::MasterRecordForm {
    Q_OBJECT
public:
    struct Description {
        const PartyKind* kind = nullptr;      // the party's table, fields, numbering and rules
        QString windowName, title;            // "frmVendor", "Vendor"
        QString numberEditName, nameEditName; // "editVendorNo", "editVendorName"
        QString numberCaption;                // "Vendor no.:"
        int numberMaxLength = 0;              // 0: as the field allows
        QString mailButtonName;               // "btnEMail"
        QList<QPair<QString, QString>> pages; // objectName and caption of every page, in order
        // Contacts.
        QString contactIndex;      // "VendorIDFullName", over the kind's contact table
        QString contactGridName;   // "gridContacts"
        QList<int> contactWidths;  // last name, first name, job title, phone
        QString saveFirstQuestion; // asked before the contacts of a new party
        int helpContext = 0;
        QString listName;                 // "frmVendors": positioned on a saved party
        bool refillOnSaveRefusal = false; // the combos are refilled before a refused save shows its field
        QVariantMap newDefaults;          // the fields a new party starts with, beside its number, ID and currency
    };

    ~PartyForm() override;

    int partyId() const;
    // A new party with the next number and ID from the counter row, the
    // company's home currency, the description's defaults and no contacts.
    // False, after saying the kind's allocation message, when no number could
    // be allocated (nothing was started; the caller frees the form).
    bool newParty();
    // The party with this ID, its contacts on the contacts page; false when missing.
    bool openParty(int partyId);

    // A lookup (currency, type, salesman...) chosen or cleared (null or 0);
    // the currency only while the party has no invoices.
    void setLookup(const QString& field, const QVariant& id);
    void setCurrency(const QVariant& currencyId);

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
    // Terms, etc.
    QLineEdit* editDiscPC = nullptr;
    QLineEdit* editDiscDays = nullptr;
    QLineEdit* editNetDays = nullptr;
    ui::LookupCombo* cboCurrency = nullptr;
    QToolButton* btnCurrency = nullptr;
    QLineEdit* editTaxNo = nullptr;
    // Contacts.
    ui::CursorGrid* gridContacts = nullptr;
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
    void btnWebPageClick();  // only a web address opens
    void btnCurrencyClick(); // the currencies list on the party's currency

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

    // The discount %, discount days and net days edits, `width` wide, under
    // `parent` with these hints (in that order), as rows of `rows`; typed
    // values go to DiscPC, DiscDays and NetDays.
    void addTermsRows(QWidget* parent, QFormLayout* rows, const QStringList& hints, int width);
    // An edit `width` wide for a whole number of days, typed into `field`
    // (a refusal names `caption`).
    QLineEdit* newDaysEdit(QWidget* parent, const char* name, const QString& hint, const QString& field, const QString& caption, int width);
    // The currency combo and its button under `parent`, on CurrencyID.
    void addCurrencyLookup(QWidget* parent);

    // A lookup combo over a table's rows (ui/LookupCombo.h), its ID written
    // to `field`; Delete clears it.
    void addLookup(ui::LookupCombo* combo, const QString& field, const ui::LookupSource& source);
    // Refills every lookup from its table (what was added meanwhile shows), then shows the party's choices.
    void fillCombos();
    void showCombos();
    // A number typed into `edit` is written to `field` as it is typed, read as
    // `typed` says; a text it refuses leaves the field alone and is refused on
    // saving, with the focus on `edit`.
    void addNumber(QLineEdit* edit, const QString& field, const ui::NumberField& typed);
    void showNumbers();
    // Shows the control of a refused field, on its page.
    void focusRefused(const QString& field) override;

    // The party's contact form on this contact, or on a new one for 0; false
    // when the contact is gone.
    bool openContactForm(int contactId);
    virtual PartyContactForm* newContactForm() = 0;

    // Controls for the subclass's pages.
    static QLineEdit* newEdit(QWidget* parent, const char* name, const QString& hint);
    // The edits of an address under `parent`, named `prefix` + "AddressLine1",
    // "AddressLine2", "City", "StateProv", "ZipCode" (typed letters become
    // capitals) and "Country", made in that order into `edits`.
    static void newAddressEdits(QWidget* parent, const QString& prefix, const std::array<QLineEdit**, 6>& edits);
    static QToolButton* sideButton(QWidget* parent, const char* name, const QString& text, const QString& hint);
    static QWidget* withButton(QWidget* control, QToolButton* button);
    static QValidator* upperCase(QObject* parent); // letters typed become capitals
    // Runs a command, showing its failure like the default handler.
    static void guarded(const std::function<void()>& fn);

    void showEvent(QShowEvent* event) override;

    bool typing_ = false; // a field is being typed: its control is not refilled

private:
    struct Lookup {
        ui::LookupCombo* combo;
        QString field;
    };
    struct Number {
        QLineEdit* edit;
        QString field;
        ui::NumberField typed;
    };
    void contactsChanged();
    // The kind's required fields and save; a refusal shows its field.
    void setRules();
    void numberEdited(const Number& number, const QString& text);
    QList<Lookup> lookups_;
    QList<Number> numbers_;
    QMap<QString, QString> refusedNumbers_; // field -> why its typed text was refused
    Description d_;
    std::unique_ptr<db::Table> contacts_;
    bool firstShow_ = true;
};

// The "Vendor" or "Customer" command of a document list: with the list's
// `right`, a party form made by `create` on the party, shown only when that
// party is found. nullptr when there is no party, the right was refused or
// the party is gone.
PartyForm* showPartyForm(const QString& right, int partyId, const std::function<PartyForm*()>& create);

} // namespace kt7::parties
