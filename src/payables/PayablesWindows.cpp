#include "payables/PayablesWindows.h"

#include "payables/APInvoiceForm.h"
#include "payables/APInvoicesForm.h"
#include "payables/APReportsForm.h"
#include "payables/APChequeForm.h"
#include "payables/APChequesForm.h"
#include "payables/VendorTypesForm.h"
#include "payables/VendorsFilterForm.h"
#include "payables/VendorsForm.h"
#include "database/CompanyDatabase.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

namespace kt7::payables {

// AP > Vendors: the vendors list, a single instance. The command refreshes a
// found list, resets the filter dialog and shows the list unfiltered.
// AP > Other > Vendor Types: the vendor types list. The lookup, the filter
// and the edit forms are opened by the lists and by other windows.
void registerPayablesWindows()
{
    shell::WindowFactory vendors = shell::listFactory<TfrmVendors>();
    vendors.prepare = [](QWidget* w, bool) {
        auto* list = static_cast<TfrmVendors*>(w);
        list->setVendorsFilter(list->vendorsFilter(), false);
    };
    vendors.filterDialog = QStringLiteral("frmVendorsFilter");
    shell::registerWindowFactory(QStringLiteral("frmVendors"), vendors);

    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return TfrmVendorsFilter::instance(); };
    filter.reset = [](QWidget* w) { static_cast<TfrmVendorsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmVendorsFilter"), filter);

    shell::registerWindowFactory(QStringLiteral("frmVendorTypes"), shell::listFactory<TfrmVendorTypes>());

    // AP > Invoices: the AP invoices list, outstanding invoices, unfiltered.
    shell::WindowFactory invoices = shell::listFactory<TfrmAPInvoices>();
    invoices.prepare = [](QWidget* w, bool) { static_cast<TfrmAPInvoices*>(w)->setView(true, false, {}); };
    invoices.filterDialog = QStringLiteral("frmAPInvoicesFilter");
    // The vendors list's Invoices command: the vendor's invoices, outstanding when so ticked.
    invoices.showOn = [](int vendorId) {
        auto* list = ui::findWindow<TfrmAPInvoices>(QStringLiteral("frmAPInvoices"));
        if (!list) list = new TfrmAPInvoices;
        else list->mnuRefreshClick();
        TfrmAPInvoicesFilter* filter = TfrmAPInvoicesFilter::instance();
        filter->btnResetClick();
        filter->SetVendorID(vendorId);
        list->setView(list->outstanding(), true, filter->choice());
        list->showNormal();
        list->FormShow();
        list->raise();
        list->activateWindow();
    };
    shell::registerWindowFactory(QStringLiteral("frmAPInvoices"), invoices);

    shell::WindowFactory invoicesFilter;
    invoicesFilter.kind = shell::WindowKind::SingleInstance;
    invoicesFilter.create = [] { return TfrmAPInvoicesFilter::instance(); };
    invoicesFilter.reset = [](QWidget* w) { static_cast<TfrmAPInvoicesFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmAPInvoicesFilter"), invoicesFilter);

    // The entry window, reached by the drill-downs of ledger history and bank reconciliation.
    shell::WindowFactory invoice;
    invoice.kind = shell::WindowKind::PerUse;
    invoice.create = [] { return new TfrmAPInvoice(database::company()); };
    invoice.locate = [](QWidget* w, int id) { return static_cast<TfrmAPInvoice*>(w)->openInvoice(id); };
    shell::registerWindowFactory(QStringLiteral("frmAPInvoice"), invoice);

    // AP > Reports: the reports wizard, a single instance shown modeless.
    shell::WindowFactory reports;
    reports.kind = shell::WindowKind::SingleInstance;
    reports.create = [] { return new TfrmAPReports; };
    reports.formShow = [](QWidget* w) { static_cast<TfrmAPReports*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmAPReports"), reports);

    // AP > Cheques: the cheques list, all cheques, unfiltered.
    shell::WindowFactory cheques = shell::listFactory<TfrmAPCheques>();
    cheques.prepare = [](QWidget* w, bool) { static_cast<TfrmAPCheques*>(w)->resetView(); };
    // The vendors list's Cheques: the list narrowed to the vendor.
    cheques.showOn = [](int vendorId) {
        auto* list = ui::findWindow<TfrmAPCheques>(QStringLiteral("frmAPCheques"));
        if (!list) list = new TfrmAPCheques;
        list->showVendorCheques(vendorId);
        if (list->isMinimized()) list->showNormal();
        list->show();
        list->raise();
        list->activateWindow();
    };
    shell::registerWindowFactory(QStringLiteral("frmAPCheques"), cheques);

    // A cheque, opened by the drill-downs of GL History and the bank reconciliation.
    shell::WindowFactory cheque;
    cheque.kind = shell::WindowKind::PerUse;
    cheque.create = [] { return new TfrmAPCheque; };
    cheque.locate = [](QWidget* w, int id) { return static_cast<TfrmAPCheque*>(w)->locateCheque(id); };
    shell::registerWindowFactory(QStringLiteral("frmAPCheque"), cheque);
}

} // namespace kt7::payables
