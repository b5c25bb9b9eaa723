/*
 * Fills in the shared party list's description for customers and builds the list from it. The
 * list's edit form, lookup, filter dialog and print preview are all reached through factories or
 * function pointers in that description.
 */
#include "receivables/CustomersForm.h"

#include "receivables/CustomerForm.h"
#include "receivables/CustomerRules.h"
#include "receivables/CustomerSearchForm.h"
#include "receivables/CustomersFilterForm.h"
#include "receivables/CustomersReport.h"

namespace kt7::receivables {
namespace {

parties::PartyListForm::Description customersList()
{
    parties::PartyListForm::Description d;
    d.windowName = QStringLiteral("frmCustomers");
    d.title = QStringLiteral("Customers");
    d.kind = &customerKind();
    d.nameIndex = QStringLiteral("CustomerName1");
    d.numberIndex = QStringLiteral("CustomerNo");
    // Fields, captions and widths are matched by position, so a column added or moved must change
    // all three lists together.
    d.fields = {QStringLiteral("CustomerNo"), QStringLiteral("CustomerName"), QStringLiteral("Contact"), QStringLiteral("Phone"),
                d.kind->idField};
    d.captions = {QStringLiteral("Customer no."), QStringLiteral("Name"), QStringLiteral("Contact"), QStringLiteral("Phone"),
                  QStringLiteral("Balance")};
    d.widths = {76, 191, 85, 85, 67}; // number, name, contact, phone, balance
    d.sortNumberName = QStringLiteral("mnuSortCustomerNo");
    d.sortNumberCaption = QStringLiteral("C&ustomer no.");
    d.invoices = {QStringLiteral("mnuInvoices"), QStringLiteral("popInvoices"), QStringLiteral("&Invoices"),
                  QStringLiteral("ARInvoices"),  QStringLiteral("AR Invoices"), QStringLiteral("frmARInvoices")};
    d.payments = {QStringLiteral("mnuPayments"), QStringLiteral("popPayments"), QStringLiteral("&Payments"),
                  QStringLiteral("ARPayments"),  QStringLiteral("AR Payments"), QStringLiteral("frmARPayments")};
    d.helpCaption = QStringLiteral("Customers &Help");
    d.helpContext = 210;
    // These are factories, not objects: the edit form is created new each time, while the search
    // and filter dialogs come back as their single instances.
    d.newForm = [] { return new TfrmCustomer; };
    d.search = [] { return TfrmCustomerSearch::instance(); };
    d.filterDialog = [] { return TfrmCustomersFilter::instance(); };
    d.filterName = QStringLiteral("frmCustomersFilter");
    d.preview = previewCustomers;
    return d;
}

} // namespace

TfrmCustomers::TfrmCustomers(QWidget* parent) : PartyListForm(customersList(), parent) {}

TfrmCustomers::~TfrmCustomers() = default;

TfrmCustomers* showCustomers(int customerId)
{
    // The cast holds because this factory creates the window under frmCustomers as a
    // TfrmCustomers; a nullptr from a refused right passes through unchanged.
    return static_cast<TfrmCustomers*>(parties::showPartyList(
        QStringLiteral("Customers"), QStringLiteral("frmCustomers"), [] { return new TfrmCustomers; }, customerId));
}

} // namespace kt7::receivables
