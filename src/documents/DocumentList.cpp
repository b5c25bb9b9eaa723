/*
 * Holds helpers that the document lists and their dialogs share (asking before a delete, posting
 * on close, the payments pop-up, window names, currency combos) and the frame of a list window.
 * setUpFrame stores the table, grid and commands that every later member uses, so it must run
 * first. addFilterCommand must run before setListFilter, which ticks mnuFilter. Sort items added
 * by addSortCommand share one checked state through sortItems_. The list's filter is kept apart
 * from its on/off flag, and the table gets the filter only while it is on.
 */
#include "documents/DocumentList.h"
#include "database/LookupSources.h"
#include "platform/ui/LookupCombo.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CursorGrid.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Help.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainServices.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace kt7::documents {

DeleteOutcome deleteWithQuestion(QWidget* window, const QString& question, const QString& table, const std::function<Decision()>& remove,
                                 const std::function<void()>& changedElsewhere)
{
    // Any answer other than OK returns Cancelled before remove runs.
    if (ui::messageDlg(question, ui::DlgType::Confirmation, ui::OK | ui::Cancel) != ui::OK) return DeleteOutcome::Cancelled;
    // The delete decides (a posted document is refused); the list shows its refusal.
    std::optional<Decision> d;
    // GivenUp covers runEdit returning false and the case where d stays empty because remove never
    // returned a decision.
    if (!shell::runEdit(
            table, [&] { d = remove(); }, changedElsewhere)
        || !d)
        return DeleteOutcome::GivenUp;
    // A decision that ui::accept does not take, such as a posted document, is shown and counts as
    // Refused.
    if (!ui::accept(*d, window)) return DeleteOutcome::Refused;
    return DeleteOutcome::Deleted;
}

void offerPostingOnClose(const std::function<bool()>& post, const std::function<void()>& refresh)
{
    try {
        // refresh runs only when post returns true and a refresh was given. Exceptions from either
        // are shown and not passed on, so the close goes ahead.
        if (post() && refresh) refresh();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

bool keepPaymentsPopup(QWidget* popup, int rows, const QString& invoiceNo)
{
    // With no rows, the pop-up is deleted before the message, so it is never seen.
    if (rows > 0) return true;
    delete popup;
    ui::messageDlg(QStringLiteral("No payments exist for invoice '%1'.").arg(invoiceNo), ui::DlgType::Information, ui::OK);
    return false;
}

QPoint besideFirstColumns(const QTableView* grid, int y)
{
    // x is the first three column widths plus 9; for widths 80, 60 and 100 that is 249, in
    // viewport coordinates, mapped to the screen.
    return grid->viewport()->mapToGlobal(QPoint(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + 9, y));
}

QString outstandingCaption(const QString& title, bool outstanding, bool filtered)
{
    // Both flags are checked first so that the combined suffix wins over either single one.
    if (outstanding && filtered) return title + QStringLiteral(" (Outstanding, Filtered)");
    if (outstanding) return title + QStringLiteral(" (Outstanding)");
    if (filtered) return title + QStringLiteral(" (Filtered)");
    return title;
}

void closeWindowsNamed(const QString& name)
{
    // For "List", windows named "List" and "List_2" close, but "List2" does not, because the
    // underscore is required.
    const QString numbered = name + QLatin1Char('_');
    for (QWidget* w : ui::windowsInCreationOrder())
        if (w->objectName() == name || w->objectName().startsWith(numbered)) w->close();
}

void setUpListDialog(QDialog* dialog, const QString& name, const QString& caption, bool fixedSize)
{
    ui::registerWindow(dialog, name);
    dialog->setWindowTitle(caption);
    // Without fixedSize the dialog keeps its default window flags.
    if (fixedSize) dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void fillCurrencyChoices(ui::LookupCombo* combo, db::Database& db)
{
    ui::fillLookup(combo, db, database::lookups::currencies(), ui::EmptyFirst{});
}

std::optional<int> chosenId(const ui::LookupCombo* combo)
{
    const QVariant v = combo->chosenKey();
    // A null variant counts as no choice, as an invalid one does.
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}

void chooseId(ui::LookupCombo* combo, std::optional<int> id)
{
    // nullopt becomes an invalid QVariant, which chooses the empty first item.
    combo->chooseKey(id ? QVariant(*id) : QVariant());
}

// ---------------------------------------------------------------- the list window's frame

void DocumentListWindow::setUpFrame(db::Table& table, ui::CursorGrid* grid, const DocumentCommands& commands, const Frame& frame)
{
    // table_ and grid_ are used by sorting, filtering, reloading and locating, so they must be set
    // before any of those run.
    table_ = &table;
    commands_ = commands;
    grid_ = grid;
    rows_ = frame.rows;
    descriptive_ = frame.descriptive;
    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);
    if (frame.flush) {
        root->setContentsMargins(0, 0, 0, 0); // the grid takes the window's width
        root->setSpacing(0);
    }
    root->addWidget(grid, 1);
    pnlButtons = new QWidget;
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    // The size helper is created here and used on every show in showEvent.
    firstShowSize_ = new ui::FirstShowSize(this, pnlButtons);
    // The buttons keep their place in the tab order.
    QList<ui::PanelButton> panel;
    // Buttons are added in frame.buttons order, which sets both their order on the panel and their
    // tab order.
    for (const DocumentButton b : frame.buttons) {
        switch (b) {
        case DocumentButton::New: panel.append({QStringLiteral("btnNew"), QStringLiteral("New"), commands.newDocument}); break;
        case DocumentButton::Edit: panel.append({QStringLiteral("btnEdit"), QStringLiteral("Edit"), commands.edit}); break;
        case DocumentButton::Delete: panel.append({QStringLiteral("btnDelete"), QStringLiteral("Delete"), commands.remove}); break;
        case DocumentButton::Copy: panel.append({QStringLiteral("btnCopy"), QStringLiteral("Copy"), commands.copy}); break;
        case DocumentButton::Find: panel.append({QStringLiteral("btnFind"), QStringLiteral("Find"), commands.find}); break;
        case DocumentButton::Filter: panel.append({QStringLiteral("btnFilter"), QStringLiteral("Filter"), commands.filter}); break;
        }
    }
    QHBoxLayout* buttons = ui::addPanelButtons(pnlButtons, this, panel, ui::PanelLook::Browse);
    if (frame.flush) buttons->setContentsMargins(2, 2, 2, 2);
    root->addWidget(pnlButtons);
    setCentralWidget(central);
    // The lambda copies the edit command, so Enter or a double-click runs it through runCommand as
    // the button does.
    connect(grid, &ui::CursorGrid::rowActivated, this, [edit = commands.edit] { ui::runCommand(edit); });
}

void DocumentListWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Called on every show, after the base showEvent; FormShow then runs last, once the grid has
    // its size.
    firstShowSize_->onShow(grid_, rows_, descriptive_);
    FormShow();
}

void DocumentListWindow::fitColumns(const QList<ColumnFit>& columns)
{
    // Column c is fitted to entry c. The window is then sized to that many columns and 400 pixels
    // high.
    for (int c = 0; c < columns.size(); ++c) ui::fitColumn(grid_, c, columns[c].chars, columns[c].kind);
    sizeToColumns(int(columns.size()), 400);
}

void DocumentListWindow::sizeToColumns(int columnCount, int height)
{
    const double scale = ui::scaleFactorForDpi(logicalDpiX());
    // Width is the columns' total plus one pixel per column, plus 4, plus 16 scaled to the screen.
    // For example, 600 pixels of columns, 5 columns and 16 scaled to 20 give 629.
    resize(ui::columnsWidth(grid_) + columnCount + 4 + ui::scaled(16, scale), height);
}

QAction* DocumentListWindow::command(QMenu* menu, const QString& name, const QString& text, std::function<void()> f,
                                     const QKeySequence& key)
{
    return ui::addCommand(menu, name, text, this, std::move(f), key);
}

QMenu* DocumentListWindow::addRecordsMenu(bool separateFind)
{
    const DocumentCommands& c = commands_;
    QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
    command(records, QStringLiteral("mnuNew"), QStringLiteral("&New"), c.newDocument);
    command(records, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"), c.edit);
    command(records, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"), c.remove);
    // New, Edit, Delete and Post are always added; Copy and Find only when the list supplies them.
    if (c.copy) command(records, QStringLiteral("mnuCopy"), QStringLiteral("&Copy"), c.copy);
    if (separateFind) records->addSeparator();
    if (c.find) command(records, QStringLiteral("mnuFind"), QStringLiteral("&Find..."), c.find, QKeySequence(Qt::CTRL | Qt::Key_F));
    command(records, QStringLiteral("mnuPost"), QStringLiteral("&Post..."), c.post);
    return records;
}

void DocumentListWindow::addPopupCommands()
{
    const DocumentCommands& c = commands_;
    // With this policy, the actions added to the grid become its right-click menu.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui::addPopupCommand(grid_, QStringLiteral("popNew"), QStringLiteral("New"), this, c.newDocument);
    ui::addPopupCommand(grid_, QStringLiteral("popEdit"), QStringLiteral("Edit"), this, c.edit);
    ui::addPopupCommand(grid_, QStringLiteral("popDelete"), QStringLiteral("Delete"), this, c.remove);
    if (c.copy) ui::addPopupCommand(grid_, QStringLiteral("popCopy"), QStringLiteral("Copy"), this, c.copy);
}

void DocumentListWindow::addExit(QMenu* file)
{
    file->addSeparator();
    command(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); });
}

QAction* DocumentListWindow::addSortCommand(QMenu* menu, const QString& name, const QString& text, const QString& indexName)
{
    QAction* item = menu->addAction(text);
    item->setObjectName(name);
    item->setCheckable(true);
    item->setData(indexName);
    // Going through runCommand shows a sort failure as other commands do.
    connect(item, &QAction::triggered, this, [this, item] { ui::runCommand([this, item] { sortByItem(item); }); });
    sortItems_.append(item);
    return item;
}

void DocumentListWindow::sortByItem(QAction* item)
{
    ui::BusyCursor busy;
    // The checks are set by hand so that only the chosen sort item is ticked.
    for (QAction* a : sortItems_) a->setChecked(a == item);
    // After the index changes, the table moves to its first row before the grid reloads, so the
    // list starts at the top in the new order.
    table_->setIndex(item->data().toString());
    table_->first();
    grid_->reload();
}

QAction* DocumentListWindow::addFilterCommand(QMenu* view)
{
    mnuFilter = command(view, QStringLiteral("mnuFilter"), QStringLiteral("&Filter..."), commands_.filter);
    // Checkable so that setListFilter can tick it; setListFilter uses mnuFilter, so this must run
    // first.
    mnuFilter->setCheckable(true);
    return mnuFilter;
}

void DocumentListWindow::addRefreshCommand(QMenu* view)
{
    command(view, QStringLiteral("mnuRefresh"), QStringLiteral("&Refresh"), commands_.refresh, QKeySequence(Qt::Key_F5));
}

void DocumentListWindow::addHelpMenu(const QString& caption, int context)
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    command(help, QStringLiteral("mnuHelp"), caption, [context] { ui::showHelp(context); });
    ui::setWindowHelp(this, context);
}

void DocumentListWindow::showFirst(const QString& caption)
{
    table_->first();
    grid_->reload();
    setWindowTitle(caption);
}

void DocumentListWindow::reloadList()
{
    table_->refresh();
    grid_->reload();
}

bool DocumentListWindow::locateById(const QString& idField, int id)
{
    table_->refresh();
    // Refreshing first lets a row saved since the last read be found.
    const bool found = table_->locate({idField}, {id});
    grid_->reload();
    return found;
}

void DocumentListWindow::setListFilter(const db::Filter& filter, bool on)
{
    filter_ = filter;
    // An empty filter is never on, even when on is true. filter_ keeps its value so it can be
    // switched back on later.
    filterOn_ = on && !filter.isEmpty();
    // The table receives printedFilter, which is empty while the filter is off.
    table_->setFilter(printedFilter());
    mnuFilter->setChecked(filterOn_);
    grid_->reload();
}

void DocumentListWindow::deleteFromList(const QString& question, const QString& tableName, const std::function<Decision()>& remove)
{
    // The list is reloaded only after a real delete. A change made elsewhere only refreshes the
    // table, through the changedElsewhere callback.
    if (deleteWithQuestion(this, question, tableName, remove, [this] { table_->refresh(); }) == DeleteOutcome::Deleted) reloadList();
}

} // namespace kt7::documents
