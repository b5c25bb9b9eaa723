#include "receivables/CustomersFilterForm.h"

#include "platform/ui/WindowRegistry.h"
#include "receivables/CustomersForm.h"

namespace kt7::receivables {

TfrmCustomersFilter::TfrmCustomersFilter(QWidget* parent)
    : PartyFilterForm(QStringLiteral("frmCustomersFilter"), QStringLiteral("Customers Filter"),
                      {{QStringLiteral("cboSalesman"), QStringLiteral("Salesman:"), 200, QStringLiteral("Salesman.DAT"),
                        QStringLiteral("FullName"), QStringLiteral("SalesmanID"),
                        [](const db::Table& t) {
                            return contactFullName(t.asString(QStringLiteral("FirstName")), t.asString(QStringLiteral("LastName")));
                        }},
                       {QStringLiteral("cboCustomerType"), QStringLiteral("Type:"), 200, QStringLiteral("CusType.DAT"),
                        QStringLiteral("TypeName1"), QStringLiteral("CustomerTypeID"), field(QStringLiteral("TypeName"))},
                       {QStringLiteral("cboCurrency"), QStringLiteral("Currency:"), 200, QStringLiteral("Currency.DAT"),
                        QStringLiteral("CurrencyName1"), QStringLiteral("CurrencyID"), field(QStringLiteral("CurrencyName"))}},
                      parent)
{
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
    if (auto* list = ui::findWindow<TfrmCustomers>(QStringLiteral("frmCustomers"))) {
        const db::Filter f = customersFilter(GetSalesmanID(), GetCustomerTypeID(), GetCurrencyID(), suspended());
        list->setCustomersFilter(f, !f.isEmpty());
        list->FormShow();
    }
}

} // namespace kt7::receivables
