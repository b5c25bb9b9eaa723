#pragma once
// The vendors list: number, name, phone, contact and balance of every vendor,
// by name or number, with New, Edit, Delete, Find, Filter, Print, Refresh, the
// vendor's invoices and cheques, and the phone and e-mail conveniences. One
// instance ("frmVendors"), hidden on close and reused until the company is closed.
#include "parties/PartyListForm.h"

namespace kt7::payables {

class TfrmVendors : public parties::PartyListForm {
    Q_OBJECT
public:
    explicit TfrmVendors(QWidget* parent = nullptr);
    ~TfrmVendors() override;

    // The vendor names of the shared list's parts.
    std::unique_ptr<db::Table>& tblVendor{tblParty};
    QAction*& mnuSortVendorNo{mnuSortNumber};
    QAction*& mnuCheques{mnuPayments};

    // Caption "Vendors (Filtered)" while filtered.
    void setVendorsFilter(const db::Filter& filter, bool on) { setPartyFilter(filter, on); }
    const db::Filter& vendorsFilter() const { return partyFilter(); }
    bool LocateVendorID(int vendorId) { return locateParty(vendorId); }
    void mnuChequesClick() { mnuPaymentsClick(); }
};

// Opens the list from another window (the vendor buttons of AP invoices,
// cheques and inventory receipts): checks the Vendors right, finds and
// refreshes or creates the list, resets its filter dialog, clears the filter,
// shows it and positions it on `vendorId` (the first row when 0 or missing).
// nullptr when the right was refused.
TfrmVendors* showVendors(int vendorId = 0);

} // namespace kt7::payables
