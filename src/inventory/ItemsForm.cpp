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
#include "ledger/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/report/Format.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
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

ItemDrillDown g_totals, g_history;

// Designed widths: number, description, price, weighted-average and standard cost.
const int kColumns[] = {90, 220, 95, 95, 95};

QVariant showMoney(const QString& field, const QVariant& v)
{
    if (field != QLatin1String("UnitPrice") && field != QLatin1String("WgtAvgCost") && field != QLatin1String("StandardCost"))
        return v;
    return v.isNull() ? QVariant(QString()) : QVariant(report::formatFloat(report::DebitCreditFormat, report::toMoney(v)));
}

} // namespace

void setInvTotalsOpener(ItemDrillDown open) { g_totals = std::move(open); }
void setInvHistoryOpener(ItemDrillDown open) { g_history = std::move(open); }

TfrmItems::TfrmItems(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmItems"));
    setWindowTitle(QStringLiteral("Items"));
    tblItem = std::make_unique<db::Table>(database::company(), QStringLiteral("Item.DAT"));
    tblItem->setIndex(QStringLiteral("ItemNo"));
    tblItem->open();

    auto* central = new QWidget(this);
    auto* panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("panelButtons"));
    grid = new ledger::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    grid->bind(tblItem.get(),
               {QStringLiteral("ItemNo"), QStringLiteral("ItemDescription"), QStringLiteral("UnitPrice"),
                QStringLiteral("WgtAvgCost"), QStringLiteral("StandardCost")},
               {QStringLiteral("Item no."), QStringLiteral("Description"), QStringLiteral("Unit Price"),
                QStringLiteral("Wgt Avg Cost"), QStringLiteral("Standard Cost")},
               showMoney);
    for (int c = 2; c <= 4; ++c) grid->setColumnAlignment(c, Qt::AlignRight); // amounts, under centred titles
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(grid);
    setCentralWidget(central);
    buildMenus(panel);
    firstShowSize_ = new ui::FirstShowSize(this, panel);

    connect(grid, &ledger::CursorGrid::rowActivated, this, [this] { run([this] { btnEditClick(); }); });
    connect(grid, &ledger::CursorGrid::keyTyped, this, [this](QChar key) { run([this, key] { btnFindClick(key); }); });

    // Columns scaled by the screen factor; the client width fits them.
    const double s = shell::ScaleFactor();
    int width = int(std::size(kColumns)) + ui::scaled(16, s) + 4;
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        grid->setColumnWidth(c, ui::scaled(kColumns[c], s));
        width += ui::scaled(kColumns[c], s);
    }
    resize(width, height());
}

TfrmItems::~TfrmItems() = default;

void TfrmItems::buildMenus(QWidget* panel)
{
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char* name, const char* caption, std::function<void()> fn) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, fn] { run(fn); });
        buttons->addWidget(b);
    };
    button("btnNew", "New", [this] { btnNewClick(); });
    button("btnEdit", "Edit", [this] { btnEditClick(); });
    button("btnDelete", "Delete", [this] { btnDeleteClick(); });
    button("btnFilter", "Filter", [this] { mnuFilterClick(); });
    button("btnFind", "Find", [this] { btnFindClick(); });
    button("btnCopy", "Copy", [this] { btnCopyClick(); });
    button("btnTotals", "Totals", [this] { btnTotalsClick(); });
    button("btnHistory", "History", [this] { btnHistoryClick(); });
    buttons->addStretch(1);

    auto act = [this](QMenu* m, const char* name, const char* text, std::function<void()> fn, QKeySequence key = {}) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    act(file, "mnuPrint", "&Print...", [this] { mnuPrintClick(); });
    act(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    act(records, "mnuNew", "&New", [this] { btnNewClick(); });
    act(records, "mnuEdit", "&Edit", [this] { btnEditClick(); });
    act(records, "mnuDelete", "&Delete", [this] { btnDeleteClick(); });
    act(records, "mnuCopy", "&Copy", [this] { btnCopyClick(); });
    records->addSeparator();
    act(records, "mnuFind", "&Find...", [this] { btnFindClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = act(view, "mnuFilter", "&Filter...", [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    auto* group = new QActionGroup(this);
    mnuSortItemNo = act(sort, "mnuSortItemNo", "&Item no.", [this] { sortBy(false); });
    mnuSortDescription = act(sort, "mnuSortDescription", "&Description", [this] { sortBy(true); });
    for (QAction* a : {mnuSortItemNo, mnuSortDescription}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mnuSortItemNo->setChecked(true);
    view->addSeparator();
    act(view, "mnuTotals", "&Totals", [this] { btnTotalsClick(); });
    act(view, "mnuHistory", "&History", [this] { btnHistoryClick(); });
    view->addSeparator();
    act(view, "mnuRefresh", "&Refresh", [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    act(help, "mnuHelp", "Items &Help", [] { ui::showHelp(710); });
    ui::setWindowHelp(this, 710);

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    act(popup, "popNew", "&New", [this] { btnNewClick(); });
    act(popup, "popEdit", "&Edit", [this] { btnEditClick(); });
    act(popup, "popDelete", "&Delete", [this] { btnDeleteClick(); });
    act(popup, "popCopy", "&Copy", [this] { btnCopyClick(); });
    popup->addSeparator();
    act(popup, "popTotals", "&Totals", [this] { btnTotalsClick(); });
    act(popup, "popHistory", "&History", [this] { btnHistoryClick(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
}

void TfrmItems::run(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

int TfrmItems::currentItemId() const
{
    return tblItem->isEmpty() || tblItem->isNull(QStringLiteral("ItemID")) ? 0 : tblItem->asInteger(QStringLiteral("ItemID"));
}

void TfrmItems::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 12); // the grid holds 12 rows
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
    mnuFilter->setChecked(on && !filter.isEmpty());
    tblItem->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    grid->reload();
}

bool TfrmItems::LocateItemID(int itemId)
{
    tblItem->refresh();
    const bool found = ledger::locateRow(*tblItem, db::Filter::eq(QStringLiteral("ItemID"), itemId));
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
    if (ledger::confirmAndDelete(*tblItem, itemDelete(*tblItem))) grid->reload();
}

void TfrmItems::btnFindClick(QChar key)
{
    const std::optional<int> id = findItem(this, mnuFilter->isChecked() ? filter_ : db::Filter(), key);
    if (!id) return;
    if (!LocateItemID(*id)) {
        db::Table& found = TfrmItemSearch::instance()->tblItem();
        throw UserError(QLatin1Char('\'') + found.asString(QStringLiteral("ItemNo")) + QStringLiteral(": ")
                        + found.asString(QStringLiteral("ItemDescription")) + QStringLiteral("' not found in list"));
    }
}

void TfrmItems::mnuFilterClick()
{
    TfrmItemsFilter::instance()->execOver(this);
}

void TfrmItems::mnuPrintClick()
{
    previewItems(tblItem->database(), tblItem->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void TfrmItems::btnTotalsClick()
{
    if (!shell::commandAllowed(QStringLiteral("InvTotals"), QStringLiteral("Inventory Totals"))) return;
    if (!g_totals) {
        ui::showMessage(QStringLiteral("Inventory Totals is not available in this version yet."));
        return;
    }
    ui::BusyCursor busy;
    g_totals(currentItemId(), currentItemId() ? tblItem->asString(QStringLiteral("ItemNo")) : QString());
}

void TfrmItems::btnHistoryClick()
{
    if (!shell::commandAllowed(QStringLiteral("InvHistory"), QStringLiteral("Inventory History"))) return;
    if (!g_history) {
        ui::showMessage(QStringLiteral("Inventory History is not available in this version yet."));
        return;
    }
    ui::BusyCursor busy;
    g_history(currentItemId(), currentItemId() ? tblItem->asString(QStringLiteral("ItemNo")) : QString());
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
    tblItem->setIndex(byDescription ? QStringLiteral("ItemDescription1") : QStringLiteral("ItemNo"));
    (byDescription ? mnuSortDescription : mnuSortItemNo)->setChecked(true);
    tblItem->first();
    grid->reload();
}

} // namespace kt7::inventory
