#pragma once
// The vendor lookup: a pick-list of vendors searched by number or name as the
// user types, narrowed by vendor type. One instance ("frmVendorSearch"),
// hidden between uses; its table position, filter, index and base filter
// persist, so every caller sets them first (pickVendor and findVendor below do
// the whole calling sequence). AP invoices, cheques and inventory receipts pick
// their vendor through it; the vendors list finds with it.
#include "platform/ui/LookupCombo.h"
#include "parties/PartySearchForm.h"

namespace kt7::payables {

class TfrmVendorSearch : public parties::PartySearchForm {
    Q_OBJECT
public:
    explicit TfrmVendorSearch(QWidget* parent = nullptr);
    // The live instance, created when missing.
    static TfrmVendorSearch* instance();

    db::Table& tblVendor() { return table(); }
    // On the vendor with this ID; on the first row when 0 or not found.
    void LocateVendorID(int vendorId) { LocatePartyID(vendorId); }
    // The vendor under the cursor; 0 when the list is empty.
    int GetVendorID() const { return GetPartyID(); }

    // OK, Enter or a click refuses a suspended vendor unless AllowSuspended
    // ("Vendor '<no>: <name>' has been suspended"), the dialog staying open.

    // The find boxes and the type combo (the same controls as the base's).
    QLineEdit* editVendorNo = nullptr;
    QLineEdit* editVendorName = nullptr;
    ui::LookupCombo* cboVendorType = nullptr;

protected:
    Decision mayChoose(db::Database& db, int vendorId, bool allowSuspended) override;
};

// Picking for a document: the lookup opens as a tool window just below
// `anchor`, unfiltered, by number when `byNumber` (the caller's number edit
// has the focus) else by name, on `currentId`, replaying `key` (0 for none).
// Returns the chosen ID (0 for an empty list), or nothing when cancelled.
std::optional<int> pickVendor(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended);
// Finding in the vendors list: "Find Vendor" centred on `caller`, with the
// list's filter as base filter, by name, any vendor allowed, replaying `key`.
std::optional<int> findVendor(QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::payables
