/*
 * Items list window: a grid bound to a private Item.DAT cursor, sorted by ItemNo or
 * ItemDescription1, with a button panel and menus that route to the command methods. Edit, New and
 * Copy each create a fresh TfrmItem. The list keeps its own filter_ and applies it to the cursor
 * only while mnuFilter is ticked, and Find and Print receive that same effective filter.
 * currentItemId gives the selected id, or 0 on an empty list, to Edit, Copy, Totals and History.
 */
#include "inventory/ItemsForm.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"

#include "inventory/ItemForm.h"
#include "inventory/ItemRules.h"
#include "inventory/ItemSearchForm.h"
#include "inventory/ItemsFilterForm.h"
#include "inventory/ItemsReport.h"
#include "database/CompanyDatabase.h"
#include "ledger/GLAccountSearchForm.h"
#include "records/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kt7::inventory {
namespace {

// Designed widths: number, description, price, weighted-average and standard cost.
const int kColumns[] = {90, 220, 95, 95, 95};

// Display hook for the grid. Only UnitPrice, WgtAvgCost and StandardCost are formatted, with the
// debit/credit format. A null amount shows as empty text rather than a number, and every other
// field passes through unchanged.
QVariant showMoney(const QString& field, const QVariant& v)
{
    if (field != QLatin1String("UnitPrice") && field != QLatin1String("WgtAvgCost") && field != QLatin1String("StandardCost")) return v;
    return v.isNull() ? QVariant(QString()) : QVariant(report::formatFloat(report::DebitCreditFormat, report::toMoney(v)));
}

} // namespace

TfrmItems::TfrmItems(QWidget* parent) : QMainWindow(parent)
{
    // Registered as "frmItems" so that the filter dialog and the item type windows can find it
    // with findWindow.
    ui::registerWindow(this, QStringLiteral("frmItems"));
    setWindowTitle(QStringLiteral("Items"));
    tblItem = std::make_unique<db::Table>(database::company(), QStringLiteral("Item.DAT"));
    // The index is set before open, so the first read is already in item number order.
    tblItem->setIndex(QStringLiteral("ItemNo"));
    tblItem->open();

    auto* central = new QWidget(this);
    auto* panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("panelButtons"));
    grid = new ui::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    grid->bind(tblItem.get(),
               {QStringLiteral("ItemNo"), QStringLiteral("ItemDescription"), QStringLiteral("UnitPrice"), QStringLiteral("WgtAvgCost"),
                QStringLiteral("StandardCost")},
               {QStringLiteral("Item no."), QStringLiteral("Description"), QStringLiteral("Unit Price"), QStringLiteral("Wgt Avg Cost"),
                QStringLiteral("Standard Cost")},
               showMoney);
    // Columns 2 to 4 are the three money fields bound above.
    for (int c = 2; c <= 4; ++c) grid->setColumnAlignment(c, Qt::AlignRight); // amounts, under centred titles
    ui::setPanelOverGrid(this, central, panel, grid);
    buildMenus(panel);
    firstShowSize_ = new ui::FirstShowSize(this, panel);

    // Activating a row runs Edit, and a typed key opens Find with that character, both through
    // ui::runCommand.
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { ui::runCommand([this] { btnEditClick(); }); });
    connect(grid, &ui::CursorGrid::keyTyped, this, [this](QChar key) { ui::runCommand([this, key] { btnFindClick(key); }); });

    // Columns scaled by the screen factor; the client width fits them.
    const double s = shell::ScaleFactor();
    const QList<int> columns(std::begin(kColumns), std::end(kColumns));
    // Only the width is set, from the scaled column widths. At a factor of 1.0 the five columns
    // total 90+220+95+95+95 = 595 before listClientWidth adds its allowance for five columns. The
    // height is kept.
    resize(ui::listClientWidth(ui::setScaledColumnWidths(grid, columns, s), int(columns.size()), s), height());
}

TfrmItems::~TfrmItems() = default;

void TfrmItems::buildMenus(QWidget* panel)
{
    ui::addPanelButtons(panel, this,
                        {{QStringLiteral("btnNew"), QStringLiteral("New"), [this] { btnNewClick(); }},
                         {QStringLiteral("btnEdit"), QStringLiteral("Edit"), [this] { btnEditClick(); }},
                         {QStringLiteral("btnDelete"), QStringLiteral("Delete"), [this] { btnDeleteClick(); }},
                         {QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }},
                         {QStringLiteral("btnFind"), QStringLiteral("Find"), [this] { btnFindClick(); }},
                         {QStringLiteral("btnCopy"), QStringLiteral("Copy"), [this] { btnCopyClick(); }},
                         {QStringLiteral("btnTotals"), QStringLiteral("Totals"), [this] { btnTotalsClick(); }},
                         {QStringLiteral("btnHistory"), QStringLiteral("History"), [this] { btnHistoryClick(); }}});
    ui::RecordListCommands commands = ui::recordListCommands(this,
                                                             {QStringLiteral("mnuSortItemNo"), QStringLiteral("&Item no."),
                                                              QStringLiteral("mnuSortDescription"), QStringLiteral("&Description")},
                                                             QStringLiteral("Items &Help"), 710);
    commands.copy = [this] { btnCopyClick(); };
    const ui::RecordListMenus menus = ui::buildRecordListMenus(this, grid, commands);
    mnuFilter = menus.mnuFilter;
    mnuSortItemNo = menus.sortFirst;
    mnuSortDescription = menus.sortSecond;
}

int TfrmItems::currentItemId() const
{
    // 0 means there is no row: the list is empty or the row has no ItemID. Edit turns 0 into New,
    // and Copy does nothing.
    return tblItem->isEmpty() || tblItem->isNull(QStringLiteral("ItemID")) ? 0 : tblItem->asInteger(QStringLiteral("ItemID"));
}

void TfrmItems::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12, 1); // the grid holds 12 rows; spare width to the description
    // Every show, including showing the hidden window again, returns to the first row.
    FormShow();
}

void TfrmItems::FormShow()
{
    grid->setFocus();
    tblItem->first();
    grid->reload();
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Items (Filtered)") : QStringLiteral("Items"));
}

void TfrmItems::setItemsFilter(const db::Filter& filter, bool on)
{
    filter_ = filter;
    // The tick is the only record of whether the list is filtered. It is set only when on is true
    // and the filter is non-empty, so on = true with an empty filter leaves the cursor unfiltered.
    // filter_ is kept even while filtering is off.
    mnuFilter->setChecked(on && !filter.isEmpty());
    tblItem->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    grid->reload();
}

bool TfrmItems::LocateItemID(int itemId)
{
    // The cursor is refreshed first so that a row just saved by an item form can be found.
    tblItem->refresh();
    const bool found = ui::locateRow(*tblItem, db::Filter::eq(QStringLiteral("ItemID"), itemId));
    grid->reload();
    return found;
}

void TfrmItems::btnNewClick()
{
    ui::BusyCursor busy;
    auto* form = new TfrmItem;
    try {
        form->newItem();
    } catch (...) {
        delete form; // nothing was inserted
        throw;
    }
    form->show();
}

void TfrmItems::btnEditClick()
{
    const int id = currentItemId();
    // Edit on an empty list starts a new item instead.
    if (id == 0) {
        btnNewClick();
        return;
    }
    ui::BusyCursor busy;
    auto* form = new TfrmItem;
    form->openItem(id);
    form->show();
}

void TfrmItems::btnCopyClick()
{
    const int id = currentItemId();
    if (id == 0) return;
    ui::BusyCursor busy;
    auto* form = new TfrmItem;
    try {
        form->copyItem(id);
    } catch (...) {
        delete form;
        throw;
    }
    form->show();
}

void TfrmItems::btnDeleteClick()
{
    // itemDelete supplies the rule for the current row. The grid is reloaded only when
    // confirmAndDelete reports that the row went.
    if (records::confirmAndDelete(*tblItem, itemDelete(*tblItem))) grid->reload();
}

void TfrmItems::btnFindClick(QChar key)
{
    // The search runs under the list's effective filter. The last lambda describes the match as
    // "number: description", read from the search dialog's own cursor.
    ui::locateFound(
        findItem(this, mnuFilter->isChecked() ? filter_ : db::Filter(), key), [this](int id) { return LocateItemID(id); },
        []() -> QString {
            db::Table& found = TfrmItemSearch::instance()->tblItem();
            return found.asString(QStringLiteral("ItemNo")) + QStringLiteral(": ") + found.asString(QStringLiteral("ItemDescription"));
        });
}

void TfrmItems::mnuFilterClick() { TfrmItemsFilter::instance()->execOver(this); }

void TfrmItems::mnuPrintClick()
{
    previewItems(tblItem->database(), tblItem->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void TfrmItems::btnTotalsClick()
{
    // Totals and History each check their right first, then open their window on the current item,
    // which is 0 when there is none.
    if (!shell::commandAllowed(QStringLiteral("InvTotals"), QStringLiteral("Inventory Totals"))) return;
    ui::BusyCursor busy;
    shell::openWindowOn(QStringLiteral("frmInvTotals"), currentItemId());
}

void TfrmItems::btnHistoryClick()
{
    if (!shell::commandAllowed(QStringLiteral("InvHistory"), QStringLiteral("Inventory History"))) return;
    ui::BusyCursor busy;
    shell::openWindowOn(QStringLiteral("frmInvHistory"), currentItemId());
}

void TfrmItems::mnuRefreshClick()
{
    ui::BusyCursor busy;
    tblItem->refresh();
    grid->reload();
}

void TfrmItems::sortBy(bool byDescription)
{
    ui::BusyCursor busy;
    // Sorting by description uses the ItemDescription1 index. The matching menu item is ticked and
    // the cursor moves back to the first row.
    tblItem->setIndex(byDescription ? QStringLiteral("ItemDescription1") : QStringLiteral("ItemNo"));
    (byDescription ? mnuSortDescription : mnuSortItemNo)->setChecked(true);
    tblItem->first();
    grid->reload();
}

} // namespace kt7::inventory
