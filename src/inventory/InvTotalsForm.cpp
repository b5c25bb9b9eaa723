/*
 * Shows Inventory Totals as a read-only grid, one row per item and warehouse balance, with filter,
 * find, history, print, refresh and sort commands. choice_ holds the current filter and sort.
 * Every change goes through reload, which rereads rows_ with readInvTotals and rebuilds the grid,
 * so grid row r always shows rows_[r]. Buttons, menus, keys and the context menu all run their
 * commands through run, which shows any std::exception. The filter dialog and showInvTotalsFor set
 * the filter through applyFilter, and History opens the selected balance's history.
 */
#include "inventory/InvTotalsForm.h"

#include "database/CompanyDatabase.h"
#include "inventory/InvHistoryForm.h"
#include "inventory/InvTotalsFilterForm.h"
#include "inventory/InvTotalsReport.h"
#include "inventory/ItemSearchForm.h"
#include "shell/BrowseWindow.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/db/Query.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kt7::inventory {

TfrmInvTotals::TfrmInvTotals(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmInvTotals"));
    setWindowTitle(QStringLiteral("Inventory Totals"));
    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, std::function<void()> f) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, f] { run(f); });
        buttons->addWidget(b);
    };
    button("btnFilter", "Filter", [this] { mnuFilterClick(); });
    button("btnFind", "Find", [this] { mnuFindClick(); });
    button("btnHistory", "History", [this] { mnuHistoryClick(); });
    buttons->addStretch();
    root->addWidget(panel);
    firstShowSize_ = new ui::FirstShowSize(this, panel);

    grid = new QTableWidget(0, 4);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Item no."), QStringLiteral("Description"), QStringLiteral("Warehouse"), QStringLiteral("Qty On Hand")});
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The quantity title is centred, while its cells are right-aligned in reload.
    grid->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignCenter);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Enter and typed characters in the grid are handled in eventFilter.
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { run([this] { mnuHistoryClick(); }); });
    auto* popHistory = new QAction(QStringLiteral("History"), grid);
    popHistory->setObjectName(QStringLiteral("popHistory"));
    connect(popHistory, &QAction::triggered, this, [this] { run([this] { mnuHistoryClick(); }); });
    grid->addAction(popHistory);
    root->addWidget(grid, 1);
    setCentralWidget(central);

    // Returns the action so that the filter and sort items can be made checkable and kept.
    auto add = [this](QMenu* menu, const char* name, const char* text, std::function<void()> f, QKeySequence key = {}) {
        auto* a = menu->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, f] { run(f); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "mnuPrint", "&Print...", [this] { mnuPrintClick(); });
    file->addSeparator();
    add(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    add(
        records, "mnuFind", "&Find...", [this] { mnuFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = add(view, "mnuFilter", "&Filter...", [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    // The group makes the two sort items exclusive.
    auto* group = new QActionGroup(this);
    mnuSortItemNo = add(sort, "mnuSortItemNo", "&Item no.", [this] { sortBy(false); });
    mnuSortDescription = add(sort, "mnuSortDescription", "&Description", [this] { sortBy(true); });
    for (QAction* a : {mnuSortItemNo, mnuSortDescription}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortItemNo->setChecked(true);
    add(view, "mnuHistory", "&History", [this] { mnuHistoryClick(); });
    add(
        view, "mnuRefresh", "&Refresh", [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "mnuHelp", "Inventory Totals &Help", [] { ui::showHelp(740); });
    ui::setWindowHelp(this, 740);

    // Columns follow the screen's scale and are never narrower than their titles.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // Widths at scale 1; each is scaled, but never made narrower than its title plus 16.
    const int designed[] = {90, 240, 140, 90};
    int total = 0;
    const QFontMetrics head(grid->horizontalHeader()->font());
    for (int c = 0; c < 4; ++c) {
        const int w = std::max(ui::scaled(designed[c], scale), head.horizontalAdvance(grid->horizontalHeaderItem(c)->text()) + 16);
        grid->setColumnWidth(c, w);
        total += w;
    }
    const QMargins m = root->contentsMargins();
    // The window is as wide as the columns plus 4, room for the vertical scroll bar, the grid's
    // two frames and the layout margins; its height is 400.
    resize(total + 4 + std::max(ui::scaled(16, scale), grid->verticalScrollBar()->sizeHint().width()) + 2 * grid->frameWidth() + m.left()
               + m.right(),
           400);
    // The first load is unfiltered and sorted by item number, because choice_ starts at its
    // defaults.
    reload(false);
}

TfrmInvTotals* TfrmInvTotals::instance()
{
    if (auto* w = ui::findWindow<TfrmInvTotals>(QStringLiteral("frmInvTotals"))) return w;
    return new TfrmInvTotals;
}

void TfrmInvTotals::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// Takes the current row's item and warehouse before rows_ is replaced. With keepRow it selects the
// row with the same pair, falling back to the first row if the pair is gone; with no rows nothing
// is selected.
void TfrmInvTotals::reload(bool keepRow)
{
    const int at = currentRow();
    const int item = at >= 0 ? rows_[at].itemId : 0, warehouse = at >= 0 ? rows_[at].warehouseId : 0;
    rows_ = readInvTotals(database::company(), choice_);
    grid->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const InvTotalsRow& row = rows_[r];
        const QStringList texts = {row.itemNo, row.itemDescription, row.warehouseName, quantityText(row.qtyOnHand)};
        for (int c = 0; c < 4; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            if (c == 3) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, cell);
        }
    }
    int select = rows_.isEmpty() ? -1 : 0;
    if (keepRow)
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r].itemId == item && rows_[r].warehouseId == warehouse) select = r;
    if (select >= 0) grid->selectRow(select);
}

// Returns -1 when there is no grid, no selection, or a row outside rows_, so callers can index
// rows_ safely.
int TfrmInvTotals::currentRow() const
{
    const int r = grid ? grid->currentRow() : -1;
    return r >= 0 && r < rows_.size() ? r : -1;
}

// Negative IDs become 0, meaning all; the Filter menu's check records whether any filter is on,
// and FormShow uses it for the title.
void TfrmInvTotals::applyFilter(int itemId, int warehouseId)
{
    choice_.itemId = std::max(0, itemId);
    choice_.warehouseId = std::max(0, warehouseId);
    mnuFilter->setChecked(choice_.filters());
    reload(false);
}

void TfrmInvTotals::sortBy(bool byDescription)
{
    ui::BusyCursor busy;
    (byDescription ? mnuSortDescription : mnuSortItemNo)->setChecked(true);
    choice_.byDescription = byDescription;
    reload(false);
}

void TfrmInvTotals::FormShow()
{
    if (!rows_.isEmpty()) grid->selectRow(0);
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Inventory Totals (Filtered)") : QStringLiteral("Inventory Totals"));
}

void TfrmInvTotals::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12, 1); // spare width to the description
    FormShow();
}

bool TfrmInvTotals::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens History; a single printable, non-space character typed without Ctrl opens Find
    // with that character already typed.
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            run([this] { mnuHistoryClick(); });
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace() && !(key->modifiers() & Qt::ControlModifier)) {
            const QChar typed = text[0];
            run([this, typed] { mnuFindClick(typed); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmInvTotals::mnuFilterClick()
{
    TfrmInvTotalsFilter* filter = TfrmInvTotalsFilter::instance();
    filter->adjustSize();
    ui::centreOver(filter, this);
    // Shown modally and centred over the window; its OK applies the filter through applyFilter.
    filter->exec();
}

void TfrmInvTotals::mnuFindClick(QChar key)
{
    db::Filter base;
    // While filtered to one item, Find searches only that item.
    if (mnuFilter->isChecked() && choice_.itemId > 0) base = db::Filter::eq(QStringLiteral("ItemID"), choice_.itemId);
    const std::optional<int> item = findItem(this, base, key);
    if (item) findItemRow(*item);
}

// Selects the item's first row. If the item is not listed, it reads the item's number and
// description for the message and throws UserError; an ID with no Item row gives "': ' not found
// in list".
void TfrmInvTotals::findItemRow(int itemId)
{
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r].itemId == itemId) {
            grid->selectRow(r);
            return;
        }
    db::Query q(database::company());
    q.lines() << R"(SELECT "ItemNo", "ItemDescription" FROM "Item" WHERE "ItemID" = :id)";
    q.bind(QStringLiteral("id"), itemId);
    q.open();
    const bool found = q.next();
    throw UserError(QStringLiteral("'%1: %2' not found in list")
                        .arg(found ? q.asString(QStringLiteral("ItemNo")) : QString(),
                             found ? q.asString(QStringLiteral("ItemDescription")) : QString()));
}

void TfrmInvTotals::mnuHistoryClick()
{
    const int r = currentRow();
    // Nothing happens when no row is selected.
    if (r < 0) return;
    showInvHistoryFor(rows_[r].itemId, rows_[r].warehouseId);
}

void TfrmInvTotals::mnuRefreshClick()
{
    ui::BusyCursor busy;
    // Refresh rereads the data but keeps the selected balance when it is still listed.
    reload(true);
}

// Prints with the current choice, so the report matches the window's filter and sort.
void TfrmInvTotals::mnuPrintClick() { previewInvTotals(database::company(), choice_); }

void showInvTotalsFor(int itemId)
{
    ui::BusyCursor busy;
    TfrmInvTotals* w = TfrmInvTotals::instance();
    // The filter dialog keeps the choice the window shows: reset, then this item.
    TfrmInvTotalsFilter* filter = TfrmInvTotalsFilter::instance();
    try {
        // Any failure from resetting is ignored, and the item is set regardless.
        filter->btnResetClick();
    } catch (...) {
    }
    filter->setItemID(itemId);
    // Reads the ID back from the dialog, so the window filters on what the dialog holds, with
    // every warehouse.
    w->applyFilter(filter->GetItemID(), 0);
    shell::bringToFront(w, [w] { w->FormShow(); });
}

} // namespace kt7::inventory
