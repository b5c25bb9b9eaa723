#include "inventory/InventoryWindows.h"

#include "inventory/InvHistoryFilterForm.h"
#include "inventory/InvHistoryForm.h"
#include "inventory/InvTotalsFilterForm.h"
#include "inventory/InvTotalsForm.h"
#include "inventory/InvReportsForm.h"
#include "database/CompanyDatabase.h"
#include "inventory/InvAdjustmentForm.h"
#include "inventory/InvReceiptForm.h"
#include "inventory/ItemTypesForm.h"
#include "inventory/StockDocumentsForm.h"
#include "inventory/ItemsFilterForm.h"
#include "inventory/ItemsForm.h"
#include "inventory/WarehousesForm.h"
#include "platform/ui/Placement.h"
#include "shell/ModuleWindows.h"

namespace kt7::inventory {
namespace {

using shell::listFactory;

// The receipts or adjustments list: a found list is refreshed; the command
// resets its filter dialog and clears its filter.
void registerDocuments(StockDocumentKind kind, const QString& list, const QString& filterDialog, const QString& entry)
{
    shell::WindowFactory f;
    f.kind = shell::WindowKind::SingleInstance;
    f.create = [kind]() -> QWidget* {
        if (kind == StockDocumentKind::Receipt) return new TfrmInvReceipts;
        return new TfrmInvAdjustments;
    };
    f.refresh = [](QWidget* w) { static_cast<StockDocumentsForm*>(w)->mnuRefreshClick(); };
    f.prepare = [](QWidget* w, bool) { static_cast<StockDocumentsForm*>(w)->setDocumentsFilter({}, false); };
    f.formShow = [](QWidget* w) { static_cast<StockDocumentsForm*>(w)->FormShow(); };
    f.filterDialog = filterDialog;
    shell::registerWindowFactory(list, f);

    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [kind] { return StockDocumentsFilter::instance(kind); };
    filter.reset = [](QWidget* w) { static_cast<StockDocumentsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(filterDialog, filter);

    // The entry window, also reached by a drill-down to a document (inventory history).
    shell::WindowFactory doc;
    doc.kind = shell::WindowKind::PerUse;
    doc.create = [kind]() -> QWidget* {
        if (kind == StockDocumentKind::Receipt) return new TfrmInvReceipt(database::company());
        return new TfrmInvAdjustment(database::company());
    };
    doc.locate = [](QWidget* w, int id) { return static_cast<StockEntryForm*>(w)->openDocument(id); };
    shell::registerWindowFactory(entry, doc);
}

} // namespace

// Inventory > Items (also on the AR menu and the toolbar): the items list,
// its filter dialog reset and its filter cleared; Item Types and Warehouses:
// their lists; Receipts and Adjustments: their lists, unfiltered.
void registerInventoryWindows()
{
    shell::WindowFactory items;
    items.kind = shell::WindowKind::SingleInstance;
    items.create = [] { return new TfrmItems; };
    items.prepare = [](QWidget* w, bool) {
        auto* list = static_cast<TfrmItems*>(w);
        list->setItemsFilter(list->itemsFilter(), false);
    };
    items.formShow = [](QWidget* w) { static_cast<TfrmItems*>(w)->FormShow(); };
    items.filterDialog = QStringLiteral("frmItemsFilter");
    shell::registerWindowFactory(QStringLiteral("frmItems"), items);
    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return TfrmItemsFilter::instance(); };
    filter.reset = [](QWidget* w) { static_cast<TfrmItemsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmItemsFilter"), filter);

    shell::registerWindowFactory(QStringLiteral("frmItemTypes"), listFactory<TfrmItemTypes>());
    shell::registerWindowFactory(QStringLiteral("frmWarehouses"), listFactory<TfrmWarehouses>());

    // Inventory > Totals: the filter dialog, modal in front of the totals window.
    shell::WindowFactory totalsFilter;
    totalsFilter.kind = shell::WindowKind::SingleInstance;
    totalsFilter.create = [] { return TfrmInvTotalsFilter::instance(); };
    totalsFilter.reset = [](QWidget* w) { static_cast<TfrmInvTotalsFilter*>(w)->btnResetClick(); };
    totalsFilter.browser = QStringLiteral("frmInvTotals");
    shell::registerWindowFactory(QStringLiteral("frmInvTotalsFilter"), totalsFilter);

    // Inventory > History: the whole history, unfiltered.
    shell::WindowFactory history = listFactory<TfrmInvHistory>();
    history.refresh = [](QWidget* w) { static_cast<TfrmInvHistory*>(w)->mnuRefreshClick(); };
    history.prepare = [](QWidget* w, bool) { prepareInvHistory(static_cast<TfrmInvHistory*>(w)); };
    // The items list's History jump: the history of one item.
    history.showOn = [](int itemId) { showInvHistoryFor(itemId); };
    shell::registerWindowFactory(QStringLiteral("frmInvHistory"), history);

    // Inventory > Reports: the wizard, shown again from its first page.
    shell::WindowFactory reports;
    reports.kind = shell::WindowKind::SingleInstance;
    reports.create = [] { return TfrmInvReports::instance(); };
    reports.formShow = [](QWidget* w) { static_cast<TfrmInvReports*>(w)->FormShow(); };
    reports.prepare = [](QWidget* w, bool created) {
        if (created) ui::centreOnScreen(w);
    };
    shell::registerWindowFactory(QStringLiteral("frmInvReports"), reports);

    // The items list's Totals jump: the totals window on one item.
    shell::WindowFactory totals;
    totals.showOn = [](int itemId) { showInvTotalsFor(itemId); };
    shell::registerWindowFactory(QStringLiteral("frmInvTotals"), totals);
    // Inventory > Receipts and Adjustments, and their entry windows.
    registerDocuments(StockDocumentKind::Receipt, QStringLiteral("frmInvReceipts"), QStringLiteral("frmInvReceiptsFilter"),
                      QStringLiteral("frmInvReceipt"));
    registerDocuments(StockDocumentKind::Adjustment, QStringLiteral("frmInvAdjustments"), QStringLiteral("frmInvAdjustmentsFilter"),
                      QStringLiteral("frmInvAdjustment"));
}

} // namespace kt7::inventory
