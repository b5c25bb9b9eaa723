#pragma once
// The customer lookup: a pick-list of customers searched by number or name as the
// user types, narrowed by customer type. One instance ("frmCustomerSearch"),
// hidden between uses; its table position, filter, index and base filter
// persist, so every caller sets them first (pickCustomer and findCustomer below do
// the whole calling sequence). AR invoices and AR payments pick
// their customer through it; the customers list finds with it.
#include "platform/ui/LookupCombo.h"
#include "parties/PartySearchForm.h"

namespace kt7::receivables {

class TfrmCustomerSearch : public parties::PartySearchForm {
    Q_OBJECT
public:
    explicit TfrmCustomerSearch(QWidget* parent = nullptr);
    // The live instance, created when missing.
    static TfrmCustomerSearch* instance();

    db::Table& tblCustomer() { return table(); }
    // On the customer with this ID; on the first row when 0 or not found.
    void LocateCustomerID(int customerId) { LocatePartyID(customerId); }
    // The customer under the cursor; 0 when the list is empty.
    int GetCustomerID() const { return GetPartyID(); }

    // OK, Enter or a click refuses a suspended customer unless AllowSuspended
    // ("Customer '<no>: <name>' has been suspended"), the dialog staying open.

    // The find boxes and the type combo (the same controls as the base's).
    QLineEdit* editFindCustomerNo = nullptr;
    QLineEdit* editFindCustomerName = nullptr;
    ui::LookupCombo* cboCustomerType = nullptr;

protected:
    Decision mayChoose(db::Database& db, int customerId, bool allowSuspended) override;
};

// Picking for a document: the lookup opens as a tool window just below
// `anchor`, unfiltered, by number when `byNumber` (the caller's number edit
// has the focus) else by name, on `currentId`, replaying `key` (0 for none).
// Returns the chosen ID (0 for an empty list), or nothing when cancelled.
std::optional<int> pickCustomer(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended);
// Finding in the customers list: "Find Customer" centred on `caller`, with the
// list's filter as base filter, by name, any customer allowed, replaying `key`.
std::optional<int> findCustomer(QWidget* caller, const db::Filter& baseFilter, QChar key);

} // namespace kt7::receivables
