#pragma once
// The customers list: number, name, contact, phone and balance of every customer,
// by name or number, with New, Edit, Delete, Find, Filter, Print, Refresh, the
// customer's invoices and payments, and the phone and e-mail conveniences. One
// instance ("frmCustomers"), hidden on close and reused until the company is closed.
#include "parties/PartyListForm.h"

namespace kt7::receivables {

class TfrmCustomers : public parties::PartyListForm {
    Q_OBJECT
public:
    explicit TfrmCustomers(QWidget* parent = nullptr);
    ~TfrmCustomers() override;

    // The customer names of the shared list's parts.
    std::unique_ptr<db::Table>& tblCustomer{tblParty};
    QAction*& mnuSortCustomerNo{mnuSortNumber};

    // Caption "Customers (Filtered)" while filtered.
    void setCustomersFilter(const db::Filter& filter, bool on) { setPartyFilter(filter, on); }
    const db::Filter& customersFilter() const { return partyFilter(); }
    bool LocateCustomerID(int customerId) { return locateParty(customerId); }
};

// Opens the list from another window (the customer buttons of AR invoices
// and payments): checks the Customers right, finds and
// refreshes or creates the list, resets its filter dialog, clears the filter,
// shows it and positions it on `customerId` (the first row when 0 or missing).
// nullptr when the right was refused.
TfrmCustomers* showCustomers(int customerId = 0);

} // namespace kt7::receivables
