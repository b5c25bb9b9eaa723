#pragma once
// The AR payments filter (TfrmARPaymentsFilter): currency, customer and
// posted state of the payments list. One instance, found by name. Cancel puts
// back the choices it had when shown, Reset clears them, OK hands them to the
// list.
#include "platform/db/Database.h"
#include "platform/db/Filter.h"
#include "receivables/CustomerDocumentsFilter.h"

namespace kt7::receivables {

using PaymentsFilterChoice = CustomerDocumentsChoice;

// The list's filter: with Filter ticked, the customer, the posted state and
// Outstanding joined, and the currency as the customers' current currency;
// without it, Outstanding alone (unreconciled payments), or no filter.
db::Filter paymentsFilter(const db::Database& db, const PaymentsFilterChoice& choice, bool filtered, bool outstanding);

class TfrmARPaymentsFilter : public CustomerDocumentsFilter {
    Q_OBJECT
public:
    static TfrmARPaymentsFilter* instance();

private:
    TfrmARPaymentsFilter();
};

} // namespace kt7::receivables
