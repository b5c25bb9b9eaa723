/*
 * Describes the vendors list to the shared party list form: its window name, columns, sort
 * indexes, invoice and cheque menus, and the factories for the new-vendor, search, filter and
 * print windows. showVendors then opens the list through showPartyList with a factory for this
 * class.
 */
#include "payables/VendorsForm.h"

#include "payables/VendorForm.h"
#include "payables/VendorRules.h"
#include "payables/VendorSearchForm.h"
#include "payables/VendorsFilterForm.h"
#include "payables/VendorsReport.h"

namespace kt7::payables {
namespace {

parties::PartyListForm::Description vendorsList()
{
    parties::PartyListForm::Description d;
    d.windowName = QStringLiteral("frmVendors");
    d.title = QStringLiteral("Vendors");
    d.kind = &vendorKind();
    d.nameIndex = QStringLiteral("VendorName1");
    d.numberIndex = QStringLiteral("VendorNo");
    d.fields = {QStringLiteral("VendorNo"), QStringLiteral("VendorName"), QStringLiteral("Phone"), QStringLiteral("Contact"),
                d.kind->idField};
    d.captions = {QStringLiteral("Vendor no."), QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Contact"),
                  QStringLiteral("Balance")};
    d.widths = {69, 200, 120, 140, 90}; // number, name, phone, contact, balance
    d.sortNumberName = QStringLiteral("mnuSortVendorNo");
    d.sortNumberCaption = QStringLiteral("&Vendor no.");
    // The invoice and cheque entries give their six names in the same order, so the shared form
    // can build both menus the same way.
    d.invoices = {QStringLiteral("mnuInvoices"), QStringLiteral("popInvoices"), QStringLiteral("&Invoices"),
                  QStringLiteral("APInvoices"),  QStringLiteral("AP Invoices"), QStringLiteral("frmAPInvoices")};
    d.payments = {QStringLiteral("mnuCheques"), QStringLiteral("popCheques"), QStringLiteral("&Cheques"),
                  QStringLiteral("APCheques"),  QStringLiteral("AP Cheques"), QStringLiteral("frmAPCheques")};
    d.helpCaption = QStringLiteral("Vendors &Help");
    d.helpContext = 110;
    // Each New makes a fresh vendor window, while search and filter go through instance(), which
    // returns the window already registered under its name when there is one.
    d.newForm = [] { return new TfrmVendor; };
    d.search = [] { return TfrmVendorSearch::instance(); };
    d.filterDialog = [] { return TfrmVendorsFilter::instance(); };
    // Matches the object name under which TfrmVendorsFilter creates itself and is found.
    d.filterName = QStringLiteral("frmVendorsFilter");
    d.preview = previewVendors;
    return d;
}

} // namespace

TfrmVendors::TfrmVendors(QWidget* parent) : PartyListForm(vendorsList(), parent) {}

TfrmVendors::~TfrmVendors() = default;

TfrmVendors* showVendors(int vendorId)
{
    // The static_cast relies on the window named "frmVendors" being a TfrmVendors, which the
    // factory passed here creates; the name must agree with the description's windowName.
    return static_cast<TfrmVendors*>(parties::showPartyList(
        QStringLiteral("Vendors"), QStringLiteral("frmVendors"), [] { return new TfrmVendors; }, vendorId));
}

} // namespace kt7::payables
