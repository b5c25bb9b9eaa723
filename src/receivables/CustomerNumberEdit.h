#pragma once
// The customer field of documents (AR invoice, AR payment): a customer-number edit beside a customer
// combo and a button that opens the customers list on the customer
// (parties/PartyNumberEdit.h has the behaviour).
#include "parties/PartyNumberEdit.h"

namespace kt7::receivables {

class CustomerNumberEdit : public parties::PartyNumberEdit {
    Q_OBJECT
public:
    explicit CustomerNumberEdit(QWidget* parent = nullptr);

    // (AR invoices) setAllowSuspended(false) refuses a suspended customer.
    // Delete: the customer is cleared.
    void clearCustomer() { clearParty(); }
    // The button: the customers list, unfiltered, on the document's customer.
    void btnCustomerClick() { showPartyList(); }

signals:
    // Enter in the edit while it shows a customer (the form moves on to its next field).
    void enterWithCustomer();

protected:
    std::optional<int> pick(QWidget* anchor, int currentId, QChar key, bool byNumber, bool allowSuspended) override;
    Decision mayChoose(db::Database& db, int customerId, bool allowSuspended) override;
    void showList(int customerId) override;
};

} // namespace kt7::receivables
