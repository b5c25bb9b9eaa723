#pragma once
// The AR invoices filter (TfrmARInvoicesFilter): currency, customer and
// posted state of the invoices list. One instance, found by name. Cancel puts
// back the choices it had when shown, Reset clears them, OK hands them to the
// list.
#include "platform/db/Filter.h"
#include "receivables/CustomerDocumentsFilter.h"

namespace kt7::receivables {

using ARInvoicesFilterChoice = CustomerDocumentsChoice;

// The list's filter: with Filter ticked, the customer, the currency, the
// posted state and Outstanding (Owing not 0) joined; without it, Outstanding
// alone, or no filter.
db::Filter arInvoicesFilter(const ARInvoicesFilterChoice& choice, bool filtered, bool outstanding);

class TfrmARInvoicesFilter : public CustomerDocumentsFilter {
    Q_OBJECT
public:
    static TfrmARInvoicesFilter* instance();

private:
    TfrmARInvoicesFilter();
};

} // namespace kt7::receivables
