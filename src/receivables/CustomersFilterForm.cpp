/*
 * Builds the customers filter dialog from three lookup combos and, on apply, turns the choice into
 * a filter on the customers list.
 */
#include "receivables/CustomersFilterForm.h"
#include "database/LookupSources.h"

#include "platform/ui/WindowRegistry.h"
#include "receivables/CustomersForm.h"

namespace kt7::receivables {

TfrmCustomersFilter::TfrmCustomersFilter(QWidget* parent)
    : PartyFilterForm(QStringLiteral("frmCustomersFilter"), QStringLiteral("Customers Filter"),
                      {{QStringLiteral("cboSalesman"), QStringLiteral("Salesman:"), 200, database::lookups::salesmen()},
                       {QStringLiteral("cboCustomerType"), QStringLiteral("Type:"), 200, database::lookups::customerTypes()},
                       {QStringLiteral("cboCurrency"), QStringLiteral("Currency:"), 200, database::lookups::currencies()}},
                      parent)
{
    // Combos are read back by declaration order, the same indices 0, 1 and 2 that the
    // GetSalesmanID, GetCustomerTypeID and GetCurrencyID getters pass to choiceAt.
    cboSalesman = comboAt(0);
    cboCustomerType = comboAt(1);
    cboCurrency = comboAt(2);
}

TfrmCustomersFilter* TfrmCustomersFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmCustomersFilter>(QStringLiteral("frmCustomersFilter"))) return w;
    return new TfrmCustomersFilter;
}

void TfrmCustomersFilter::applyChoices()
{
    // Does nothing when the list is not open. Otherwise the filter is switched on only when some
    // part was chosen, then FormShow refreshes the list.
    if (auto* list = ui::findWindow<TfrmCustomers>(QStringLiteral("frmCustomers"))) {
        const db::Filter f = customersFilter(GetSalesmanID(), GetCustomerTypeID(), GetCurrencyID(), suspended());
        list->setCustomersFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

} // namespace kt7::receivables
