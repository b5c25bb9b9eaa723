#include "receivables/ReceivablesWindows.h"

#include "database/CompanyDatabase.h"
#include "receivables/ARInvoiceForm.h"
#include "receivables/ARInvoicesFilterForm.h"
#include "receivables/ARInvoicesForm.h"
#include "receivables/ARPaymentForm.h"
#include "receivables/ARPaymentsFilterForm.h"
#include "receivables/ARPaymentsForm.h"
#include "receivables/ARReportsForm.h"
#include "receivables/CusTypesForm.h"
#include "receivables/CustomersFilterForm.h"
#include "receivables/CustomersForm.h"
#include "receivables/SalesmenForm.h"
#include "receivables/TaxesForm.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

namespace kt7::receivables {

// AR > Customers: the customers list, a single instance. The command refreshes
// a found list, resets the filter dialog and shows the list unfiltered.
// AR > Other > Salesmen, Customer Types and Taxes: their lists, single
// instances refreshed when found. The lookup, the filter and the edit forms
// are opened by the lists and by other windows.
void registerReceivablesWindows()
{
    shell::WindowFactory customers = shell::listFactory<TfrmCustomers>();
    customers.prepare = [](QWidget* w, bool) {
        auto* list = static_cast<TfrmCustomers*>(w);
        list->setCustomersFilter(list->customersFilter(), false);
    };
    customers.filterDialog = QStringLiteral("frmCustomersFilter");
    shell::registerWindowFactory(QStringLiteral("frmCustomers"), customers);

    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return TfrmCustomersFilter::instance(); };
    filter.reset = [](QWidget* w) { static_cast<TfrmCustomersFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmCustomersFilter"), filter);

    shell::registerWindowFactory(QStringLiteral("frmSalesmen"), shell::listFactory<TfrmSalesmen>());

    shell::registerWindowFactory(QStringLiteral("frmCusTypes"), shell::listFactory<TfrmCusTypes>());

    shell::registerWindowFactory(QStringLiteral("frmTaxes"), shell::listFactory<TfrmTaxes>());

    // AR > Payments: the payments list, all payments, unfiltered.
    shell::WindowFactory payments = shell::listFactory<TfrmARPayments>();
    payments.prepare = [](QWidget* w, bool) { static_cast<TfrmARPayments*>(w)->resetView(); };
    payments.filterDialog = QStringLiteral("frmARPaymentsFilter");
    // The customers list's Payments command: the customer's payments, unreconciled ones when Outstanding is ticked.
    payments.showOn = [](int customerId) {
        auto* list = ui::findWindow<TfrmARPayments>(QStringLiteral("frmARPayments"));
        if (!list) list = new TfrmARPayments;
        else list->mnuRefreshClick();
        TfrmARPaymentsFilter* filter = TfrmARPaymentsFilter::instance();
        filter->btnResetClick();
        filter->SetCustomerID(customerId);
        list->applyFilterChoice();
        list->showNormal();
        list->FormShow();
        list->raise();
        list->activateWindow();
    };
    shell::registerWindowFactory(QStringLiteral("frmARPayments"), payments);

    shell::WindowFactory paymentsFilter;
    paymentsFilter.kind = shell::WindowKind::SingleInstance;
    paymentsFilter.create = [] { return TfrmARPaymentsFilter::instance(); };
    paymentsFilter.reset = [](QWidget* w) { static_cast<TfrmARPaymentsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmARPaymentsFilter"), paymentsFilter);

    // A payment, opened by the drill-downs of GL History and the bank reconciliation.
    shell::WindowFactory payment;
    payment.kind = shell::WindowKind::PerUse;
    payment.create = [] { return new TfrmARPayment; };
    payment.locate = [](QWidget* w, int id) { return static_cast<TfrmARPayment*>(w)->locatePayment(id); };
    shell::registerWindowFactory(QStringLiteral("frmARPayment"), payment);

    // The AR invoice entry window, per use; drill-downs (ledger history, bank
    // reconciliation) open it on an invoice by its ARInvoiceID.
    shell::WindowFactory invoice;
    invoice.kind = shell::WindowKind::PerUse;
    invoice.create = [] { return new TfrmARInvoice(database::company()); };
    invoice.locate = [](QWidget* w, int id) { return static_cast<TfrmARInvoice*>(w)->openInvoice(id); };
    shell::registerWindowFactory(QStringLiteral("frmARInvoice"), invoice);

    // AR > Invoices: the invoices list, a single instance, shown outstanding.
    shell::WindowFactory invoices = shell::listFactory<TfrmARInvoices>();
    invoices.prepare = [](QWidget* w, bool) { static_cast<TfrmARInvoices*>(w)->setView(true, false); };
    invoices.filterDialog = QStringLiteral("frmARInvoicesFilter");
    // The customers list's Invoices command: the customer's invoices, outstanding ones when Outstanding is ticked.
    invoices.showOn = [](int customerId) {
        auto* list = ui::findWindow<TfrmARInvoices>(QStringLiteral("frmARInvoices"));
        if (!list) list = new TfrmARInvoices;
        else list->mnuRefreshClick();
        TfrmARInvoicesFilter* filter = TfrmARInvoicesFilter::instance();
        filter->btnResetClick();
        filter->SetCustomerID(customerId);
        list->setView(list->outstanding(), true);
        list->showNormal();
        list->FormShow();
        list->raise();
        list->activateWindow();
    };
    shell::registerWindowFactory(QStringLiteral("frmARInvoices"), invoices);

    shell::WindowFactory invoicesFilter;
    invoicesFilter.kind = shell::WindowKind::SingleInstance;
    invoicesFilter.create = [] { return TfrmARInvoicesFilter::instance(); };
    invoicesFilter.reset = [](QWidget* w) { static_cast<TfrmARInvoicesFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmARInvoicesFilter"), invoicesFilter);

    // AR > Reports: the reports wizard, a single instance that starts again
    // at its first page each time it is shown.
    shell::WindowFactory reports;
    reports.kind = shell::WindowKind::SingleInstance;
    reports.create = [] { return new TfrmARReports; };
    reports.formShow = [](QWidget* w) { static_cast<TfrmARReports*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmARReports"), reports);
}

} // namespace kt7::receivables
