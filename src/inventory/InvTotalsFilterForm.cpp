#include "inventory/InvTotalsFilterForm.h"

#include "inventory/InvTotalsForm.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QLineEdit>

namespace kt7::inventory {

TfrmInvTotalsFilter::TfrmInvTotalsFilter(QWidget* parent)
    : InvFilterDialog(QStringLiteral("frmInvTotalsFilter"), QStringLiteral("Inventory Totals Filter"), parent)
{
    finishLayout();
}

TfrmInvTotalsFilter* TfrmInvTotalsFilter::instance()
{
    if (auto* w = ui::findWindow<TfrmInvTotalsFilter>(QStringLiteral("frmInvTotalsFilter"))) return w;
    return new TfrmInvTotalsFilter;
}

InvTotalsChoice TfrmInvTotalsFilter::choice()
{
    takeTypedItem();
    InvTotalsChoice c;
    c.itemId = GetItemID();
    c.warehouseId = GetWarehouseID();
    return c;
}

void TfrmInvTotalsFilter::showEvent(QShowEvent* event)
{
    fillLists();
    remember();
    InvFilterDialog::showEvent(event);
}

void TfrmInvTotalsFilter::btnOKClick()
{
    const InvTotalsChoice c = choice(); // raises with the dialog still open
    ui::BusyCursor busy;
    TfrmInvTotals* w = TfrmInvTotals::instance();
    w->applyFilter(c.itemId, c.warehouseId);
    editItem->setFocus();
    // The dialog goes first, so the window is placed on the screen as every list is, not around it.
    accept();
    if (w->isMinimized()) w->showNormal();
    if (w->isVisible()) w->FormShow();
    w->show();
    w->raise();
}

} // namespace kt7::inventory
