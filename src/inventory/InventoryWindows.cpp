#include "inventory/InventoryWindows.h"

#include "inventory/ItemTypesForm.h"
#include "inventory/ItemsFilterForm.h"
#include "inventory/ItemsForm.h"
#include "inventory/WarehousesForm.h"
#include "shell/ModuleWindows.h"

namespace kt7::inventory {
namespace {

// A single-instance list: a found list is refreshed, a visible one shown again (first row).
template <class List> shell::WindowFactory listFactory()
{
    shell::WindowFactory f;
    f.kind = shell::WindowKind::SingleInstance;
    f.create = [] { return new List; };
    f.refresh = [](QWidget* w) { static_cast<List*>(w)->mnuRefreshClick(); };
    f.formShow = [](QWidget* w) { static_cast<List*>(w)->FormShow(); };
    return f;
}

} // namespace

// Inventory > Items (also on the AR menu and the toolbar): the items list,
// its filter dialog reset and its filter cleared; Item Types and Warehouses:
// their lists.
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
}

} // namespace kt7::inventory
