/*
 * Shows the IHist movement rows in a grid ordered by the PeriodDateDESC index. Item numbers,
 * descriptions, warehouse names, type texts and period/year are worked out per row from an
 * InvNames cache and from hidden columns. The filter dialog calls applyChoice, which sets the
 * table's filter, keeps the choice for printing and checks the Filter menu; FormShow then goes to
 * the first row and sets the caption. Source opens the document a row came from, and Export walks
 * every row the filter lets through. The names are reloaded before filtering, refreshing and
 * exporting, so items and warehouses added meanwhile read correctly.
 */
#include "inventory/InvHistoryForm.h"

#include "database/CompanyDatabase.h"
#include "inventory/InvHistoryFilterForm.h"
#include "inventory/InvHistoryReport.h"
#include "inventory/InvTotals.h"
#include "shell/BrowseWindow.h"
#include "platform/report/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kt7::inventory {

namespace {

const QString kIHist = QStringLiteral("IHist.DAT");
const QString kByPeriod = QStringLiteral("PeriodDateDESC");

// One entry per bound field, in the order of `fields` below; cYear and cWarehouseId are hidden and
// only feed cellText.
enum Col { cPeriod, cDate, cItemNo, cDescription, cType, cQuantity, cUnitCost, cWarehouse, cTransDescription, cYear, cWarehouseId };

using RowText = ui::RowTextDelegate;

// The stored value of another column of the same row, before any formatting.
QVariant raw(const QModelIndex& i, int column) { return i.sibling(i.row(), column).data(Qt::EditRole); }

} // namespace

TfrmInvHistory::TfrmInvHistory(QWidget* parent) : QMainWindow(parent)
{
    ui::registerWindow(this, QStringLiteral("frmInvHistory"));
    setWindowTitle(QStringLiteral("Inventory History"));
    db::Database& db = database::company();
    // Read before the grid is bound, so the lookup columns have text from the first paint.
    names_.reload(db);
    tblIHist = std::make_unique<db::Table>(db, kIHist);
    tblIHist->setIndex(kByPeriod);
    tblIHist->open();

    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    auto* panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("pnlButtons"));
    ui::addPanelButtons(panel, this, {{QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }}},
                        ui::PanelLook::Browse);
    root->addWidget(panel);
    firstShowSize_ = new ui::FirstShowSize(this, panel);

    grid = new ui::CursorGrid;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // ItemID is bound twice (number and description) and WarehouseID twice (the shown name and the
    // hidden ID); the text of those columns comes from cellText, not from the field.
    const QStringList fields = {QStringLiteral("GLPeriod"), QStringLiteral("TransDate"),   QStringLiteral("ItemID"),
                                QStringLiteral("ItemID"),   QStringLiteral("TransType"),   QStringLiteral("Quantity"),
                                QStringLiteral("UnitCost"), QStringLiteral("WarehouseID"), QStringLiteral("TransDescription"),
                                QStringLiteral("GLYear"),   QStringLiteral("WarehouseID")};
    const QStringList titles = {QStringLiteral("Period"),
                                QStringLiteral("Date"),
                                QStringLiteral("Item no."),
                                QStringLiteral("Description"),
                                QStringLiteral("Type"),
                                QStringLiteral("Quantity"),
                                QStringLiteral("Unit Cost"),
                                QStringLiteral("Warehouse"),
                                QStringLiteral("Transaction Description"),
                                QString(),
                                QString()};
    // Unit costs show in kUnitCostFormat, and an empty one stays empty; dates show as day, short
    // month and two-digit year.
    grid->bind(tblIHist.get(), fields, titles, [](const QString& field, const QVariant& value) -> QVariant {
        if (field == QLatin1String("UnitCost"))
            return value.isNull() ? QVariant() : QVariant(report::formatFloat(kUnitCostFormat, value.value<Money>()));
        if (field == QLatin1String("TransDate")) return report::formatDate(QStringLiteral("dd mmm yy"), value.toDate());
        return value;
    });
    for (int c : {cYear, cWarehouseId}) grid->setColumnHidden(c, true);
    // These columns draw the text from cellText instead of the bound value; Period and Quantity
    // are right-aligned.
    for (int c : {cPeriod, cItemNo, cDescription, cType, cQuantity, cWarehouse})
        grid->setItemDelegateForColumn(c, new RowText([this](const QModelIndex& i) { return cellText(i.row(), i.column()); }, grid,
                                                      c == cPeriod || c == cQuantity ? Qt::AlignRight : Qt::AlignLeft));
    // Unit Cost keeps the formatter's text and is only right-aligned.
    grid->setItemDelegateForColumn(cUnitCost, new RowText({}, grid, Qt::AlignRight));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    root->addWidget(grid, 1);
    setCentralWidget(central);
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { ui::runCommand([this] { mnuSourceClick(); }); });

    auto add = [this](QMenu* menu, const char* name, const char* text, const std::function<void()>& f, const QKeySequence& key = {}) {
        return ui::addCommand(menu, QString::fromLatin1(name), QString::fromLatin1(text), this, f, key);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "mnuPrint", "&Print...", [this] { mnuPrintClick(); });
    add(file, "mnuExport", "&Export...", [this] { mnuExportClick(); });
    file->addSeparator();
    add(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuFilter = add(view, "mnuFilter", "&Filter...", [this] { mnuFilterClick(); });
    mnuFilter->setCheckable(true);
    add(view, "mnuSource", "&Source", [this] { mnuSourceClick(); });
    add(
        view, "mnuRefresh", "&Refresh", [this] { mnuRefreshClick(); }, QKeySequence(Qt::Key_F5));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, "mnuHelp", "Inventory History &Help", [] { ui::showHelp(750); });
    ui::setWindowHelp(this, 750);
    ui::addPopupCommand(grid, QStringLiteral("popSource"), QStringLiteral("Source"), this, [this] { mnuSourceClick(); });

    // The window shows the first eight columns; the transaction description starts at its edge.
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // One sample text and one base width per visible column, in Col order; the widths are scaled
    // by the screen's DPI factor.
    const QStringList widest = {
        QStringLiteral("12/2050"),  QStringLiteral("30 Sep 08"), QString(), QString(), QStringLiteral("Mfg Receipt"),
        QStringLiteral("-99999.5"), QStringLiteral("9,999.99"),  QString(), QString()};
    const int total = ui::fitColumnWidths(grid, {47, 58, 70, 180, 70, 60, 70, 100, 220}, titles, widest, scale, 8);
    const QMargins m = root->contentsMargins();
    resize(ui::browseWindowWidth(grid, total, 12, scale, m.left(), m.right()), 400);
}

TfrmInvHistory::~TfrmInvHistory() = default;

TfrmInvHistory* TfrmInvHistory::instance()
{
    if (auto* w = ui::findWindow<TfrmInvHistory>(QStringLiteral("frmInvHistory"))) return w;
    return new TfrmInvHistory;
}

QString TfrmInvHistory::cellText(int row, int column) const
{
    const QModelIndex i = grid->model()->index(row, column);
    switch (column) {
    // Shown as period/year: GLPeriod 12 with GLYear 2050 reads "12/2050", the sample used above
    // for the column width.
    case cPeriod: return QStringLiteral("%1/%2").arg(raw(i, cPeriod).toInt()).arg(raw(i, cYear).toInt());
    case cItemNo: return names_.itemNo(raw(i, cItemNo).toInt());
    case cDescription: return names_.itemDescription(raw(i, cDescription).toInt());
    case cType: return invTransTypeText(raw(i, cType).toInt());
    case cQuantity: {
        const QVariant q = raw(i, cQuantity);
        return q.isNull() ? QString() : quantityText(q.toDouble());
    }
    // The name is looked up through the hidden WarehouseID column.
    case cWarehouse: return names_.warehouseName(raw(i, cWarehouseId).toInt());
    default: return i.data(Qt::DisplayRole).toString();
    }
}

void TfrmInvHistory::FormShow()
{
    // Each show starts again at the first row of the index.
    tblIHist->first();
    grid->reload();
    // The caption follows the Filter menu's check, which applyChoice sets.
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("Inventory History (Filtered)") : QStringLiteral("Inventory History"));
}

void TfrmInvHistory::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    firstShowSize_->onShow(grid, 11, cTransDescription);
    FormShow();
}

void TfrmInvHistory::applyChoice(const InvHistoryChoice& choice)
{
    ui::BusyCursor busy;
    // Kept for Print, which reports with the choice that last filtered the window.
    choice_ = choice;
    tblIHist->setFilter(invHistoryFilter(choice));
    mnuFilter->setChecked(choice.filters());
    // Reloaded so that a row naming an item or warehouse added since the window opened reads its
    // name.
    names_.reload(tblIHist->database());
    tblIHist->first();
    grid->reload();
}

void TfrmInvHistory::mnuFilterClick() { TfrmInvHistoryFilter::instance()->showFor(this); }

void TfrmInvHistory::mnuRefreshClick()
{
    names_.reload(tblIHist->database());
    tblIHist->refresh();
    grid->reload();
}

void TfrmInvHistory::mnuSourceClick()
{
    // An empty list has no current row, so Source does nothing.
    if (tblIHist->isEmpty()) return;
    const QString description = tblIHist->asString(QStringLiteral("TransDescription"));
    const InvSourceTarget target =
        invSourceTargetOf(tblIHist->asInteger(QStringLiteral("TransType")), tblIHist->asInteger(QStringLiteral("AdjustmentID")),
                          tblIHist->asInteger(QStringLiteral("ARInvoiceID")), tblIHist->asInteger(QStringLiteral("ReceiptID")));
    if (!target.valid()) return;
    shell::openSourceDocument(target.objectName, target.right, target.label, target.id, description);
}

void TfrmInvHistory::mnuPrintClick() { previewInvHistory(tblIHist->database(), choice_); }

QByteArray TfrmInvHistory::exportBytes(const QString& fileName)
{
    // The walk below moves the table's cursor through every filtered row, so the current row is
    // remembered by its row ID (0 when there are no rows), gone back to afterwards and the grid
    // synced to it.
    const qint64 at = tblIHist->isEmpty() ? 0 : tblIHist->rowId();
    names_.reload(tblIHist->database());
    ui::ExportWriter w(invHistoryExportColumns(), ui::ExportWriter::separatorFor(fileName));
    for (tblIHist->first(); !tblIHist->eof(); tblIHist->next()) w.addRow(invHistoryExportRow(*tblIHist, names_));
    if (at) tblIHist->gotoRowId(at);
    grid->syncToCursor();
    return w.bytes();
}

void TfrmInvHistory::mnuExportClick()
{
    // Reloaded so the export names items and warehouses added since the window opened.
    names_.reload(tblIHist->database());
    shell::exportRows(QStringLiteral("InventoryHistory"), invHistoryExportColumns(), *tblIHist, grid,
                      [this](const db::Table& t) { return invHistoryExportRow(t, names_); });
}

void prepareInvHistory(TfrmInvHistory* window)
{
    // Only an existing dialog is reset. An error from Reset is ignored, because the window is then
    // given an empty choice and shows every row anyway.
    if (auto* filter = ui::findWindow<TfrmInvHistoryFilter>(QStringLiteral("frmInvHistoryFilter"))) {
        try {
            filter->btnResetClick();
        } catch (...) {
        }
    }
    window->applyChoice({});
}

TfrmInvHistory* showInvHistoryFor(int itemId, int warehouseId)
{
    // Without the InvHistory right, nothing opens and nullptr is returned.
    if (!shell::commandAllowed(QStringLiteral("InvHistory"), QStringLiteral("Inventory History"))) return nullptr;
    ui::BusyCursor busy;
    TfrmInvHistory* w = TfrmInvHistory::instance();
    TfrmInvHistoryFilter* filter = TfrmInvHistoryFilter::instance();
    try {
        filter->btnResetClick();
    } catch (...) {
    }
    // The IDs are set on the dialog and then read back from it, so the window is filtered by what
    // the combos actually hold.
    filter->setItemID(itemId);
    filter->setWarehouseID(warehouseId);
    InvHistoryChoice c;
    c.itemId = filter->GetItemID();
    c.warehouseId = filter->GetWarehouseID();
    w->applyChoice(c);
    // Checked even when both IDs are 0, overriding what applyChoice set, so the caption reads
    // Filtered.
    w->mnuFilter->setChecked(true);
    shell::bringToFront(w, [w] { w->FormShow(); });
    return w;
}

} // namespace kt7::inventory
