#pragma once
// What the AR invoices and AR payments filters choose: a currency, a customer
// and the posted state, read from the shared documents filter dialog.
#include "documents/DocumentFilterDialog.h"
#include "receivables/CustomerFields.h"

#include <optional>

namespace kt7::receivables {

struct CustomerDocumentsChoice {
    using Posted = documents::DocumentFilterDialog::Posted;
    std::optional<int> currencyId, customerId;
    Posted posted = Posted::All;

    bool choosesNothing() const { return !currencyId && !customerId && posted == Posted::All; }
    bool operator==(const CustomerDocumentsChoice&) const = default;
};

class CustomerDocumentsFilter : public documents::DocumentFilterDialog {
    Q_OBJECT
public:
    CustomerDocumentsChoice choice() const { return {chosenCurrency(), chosenParty(), chosenPosted()}; }
    int GetCurrencyID() const { return choice().currencyId.value_or(0); }
    int GetCustomerID() const { return choice().customerId.value_or(0); }
    void SetCustomerID(int customerId) { setPartyID(customerId); }

protected:
    // The setup with the customer's combo ("cboCustomer", "&Customer:", "Name  (No)").
    explicit CustomerDocumentsFilter(Setup setup) : DocumentFilterDialog(withCustomerFields(std::move(setup))) {}
};

} // namespace kt7::receivables
