#pragma once
// The vendor edit form: address, terms, contacts and notes of one vendor. Per
// use, modeless, freed on close. A new vendor takes its number and ID from the
// counter row before the form is shown.
#include "platform/ui/LookupCombo.h"
#include "parties/PartyForm.h"

#include <QVariant>

namespace kt7::payables {

class TfrmVendor : public parties::PartyForm {
    Q_OBJECT
public:
    explicit TfrmVendor(QWidget* parent = nullptr);
    ~TfrmVendor() override;

    // A new vendor (the party form's new party), not suspended.
    bool newVendor() { return newParty(); }
    // The vendor with this ID; false when missing.
    bool openVendor(int vendorId) { return openParty(vendorId); }
    int vendorId() const { return partyId(); }

    // The vendor names of the shared form's parts (the address page, the
    // contacts page and the notes page are the shared form's).
    QLineEdit*& editVendorNo{editPartyNo};
    QLineEdit*& editVendorName{editPartyName};
    // Terms, etc. (beside the shared discount, days, currency and tax no.).
    QLineEdit* editDelayDays = nullptr;
    ui::LookupCombo* cboVendorType = nullptr;
    QToolButton* btnVendorType = nullptr;
    QLineEdit* editDefaultInvDescription = nullptr;
    // Contacts.
    db::Table& tblVContact() { return contactsTable(); }

    void setVendorType(const QVariant& vendorTypeId) { setLookup(QStringLiteral("VendorTypeID"), vendorTypeId); }
    void btnVendorTypeClick();

protected:
    parties::PartyContactForm* newContactForm() override;
};

// The "Vendor" command of a document list (AP invoices, AP cheques): with the
// Vendors right, a vendor form on the document's vendor, shown only when that
// vendor is found. nullptr when there is no vendor, the right was refused or
// the vendor is gone.
TfrmVendor* showVendor(int vendorId);

} // namespace kt7::payables
