#pragma once
// The vendor field of documents (AP invoice, AP cheque, inventory receipt): a vendor-number edit beside a vendor
// combo and a button that opens the vendors list on the vendor
// (parties/PartyNumberEdit.h has the behaviour).
#include "parties/PartyNumberEdit.h"

namespace kt7::payables {

class VendorNumberEdit : public parties::PartyNumberEdit {
    Q_OBJECT
public:
    explicit VendorNumberEdit(QWidget* parent = nullptr);

    // (AP invoices, receipts) setAllowSuspended(false) refuses a suspended vendor.
    // Delete: the vendor is cleared.
    void clearVendor() { clearParty(); }
    // The button: the vendors list, unfiltered, on the document's vendor.
    void btnVendorClick() { showPartyList(); }

signals:
    // Enter in the edit while it shows a vendor (the form moves on to its next field).
    void enterWithVendor();

protected:
    std::optional<int> pick(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended) override;
    Decision mayChoose(db::Database& db, int vendorId, bool allowSuspended) override;
    void showList(int vendorId) override;
};

} // namespace kt7::payables
