/*
 * Builds the parts shared by the list windows. Every menu item, pop-up item and panel button runs
 * its command through runCommand, so a std::exception thrown by a command is shown by showFailure
 * and goes no further. buildRecordListMenus turns a RecordListCommands into the menu bar, F1 help
 * and the grid's pop-up menu. It returns the filter and sort actions so the window can keep their
 * ticks up to date. The column-width functions return sums, which listClientWidth and
 * browseWindowWidth turn into window widths.
 */
#include "platform/ui/ListWindow.h"

#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Help.h"
#include "platform/ui/Scaling.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kt7::ui {

// Only std::exception and the types derived from it are caught; anything else thrown goes on to
// the caller.
void runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

QAction* addCommand(QMenu* menu, const QString& name, const QString& text, QObject* context, std::function<void()> command,
                    const QKeySequence& key)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    // The slot is tied to `context`, so the item stops running its command once `context` is
    // destroyed. The lambda owns the command moved into it.
    QObject::connect(a, &QAction::triggered, context, [command = std::move(command)] { runCommand(command); });
    return a;
}

QAction* addPopupCommand(QWidget* grid, const QString& name, const QString& text, QObject* context, std::function<void()> command)
{
    // The action is a child of the grid and lives as long as it does. It appears in a pop-up only
    // where the grid shows its actions as its context menu.
    auto* a = new QAction(text, grid);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, context, [command = std::move(command)] { runCommand(command); });
    grid->addAction(a);
    return a;
}

QHBoxLayout* addPanelButtons(QWidget* panel, QObject* context, const QList<PanelButton>& buttons, PanelLook look)
{
    auto* row = new QHBoxLayout(panel);
    const int margin = look == PanelLook::RecordList ? 2 : 0;
    row->setContentsMargins(margin, margin, margin, margin);
    for (const PanelButton& b : buttons) {
        auto* button = new QPushButton(b.caption, panel);
        button->setObjectName(b.name);
        // With no focus, a click on a button leaves the keyboard focus on the grid.
        if (look == PanelLook::RecordList) button->setFocusPolicy(Qt::NoFocus);
        // The command is copied into the lambda, so the button still works after `buttons` is
        // gone.
        QObject::connect(button, &QPushButton::clicked, context, [command = b.command] { runCommand(command); });
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

void setPanelOverGrid(QMainWindow* window, QWidget* central, QWidget* panel, QWidget* grid)
{
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(grid);
    window->setCentralWidget(central);
}

RecordListMenus buildRecordListMenus(QMainWindow* window, QAbstractItemView* grid, const RecordListCommands& c)
{
    // Each item made here is tied to `window`, so its command ends with the window.
    auto add = [window](QMenu* m, const char* name, const QString& text, const std::function<void()>& f, QKeySequence key = {}) {
        return addCommand(m, QString::fromLatin1(name), text, window, f, key);
    };
    RecordListMenus menus;
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "mnuPrint", QStringLiteral("&Print..."), c.print);
    add(file, "mnuExit", QStringLiteral("E&xit"), [window] { window->close(); });
    QMenu* records = window->menuBar()->addMenu(QStringLiteral("&Records"));
    add(records, "mnuNew", QStringLiteral("&New"), c.newRecord);
    add(records, "mnuEdit", QStringLiteral("&Edit"), c.edit);
    add(records, "mnuDelete", QStringLiteral("&Delete"), c.remove);
    // Only Copy is checked for emptiness; every other command gets its item whatever it holds.
    if (c.copy) add(records, "mnuCopy", QStringLiteral("&Copy"), c.copy);
    records->addSeparator();
    add(records, "mnuFind", QStringLiteral("&Find..."), c.find, QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu* view = window->menuBar()->addMenu(QStringLiteral("&View"));
    menus.mnuFilter = add(view, "mnuFilter", QStringLiteral("&Filter..."), c.filter);
    // Only the window ticks or clears this item, through the returned mnuFilter.
    menus.mnuFilter->setCheckable(true);
    QMenu* sort = view->addMenu(QStringLiteral("&Sort by"));
    // A QActionGroup is exclusive by default, so ticking one sort order clears the other.
    auto* group = new QActionGroup(window);
    // sortBy and the help context below are copied into the lambdas, so the items do not refer to
    // `c` after this call returns.
    const auto sortBy = c.sortBy;
    menus.sortFirst = addCommand(sort, c.sort.firstName, c.sort.firstText, window, [sortBy] { sortBy(false); });
    menus.sortSecond = addCommand(sort, c.sort.secondName, c.sort.secondText, window, [sortBy] { sortBy(true); });
    for (QAction* a : {menus.sortFirst, menus.sortSecond}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // setChecked does not emit triggered, so ticking the first order here does not call sortBy.
    menus.sortFirst->setChecked(true);
    view->addSeparator();
    add(view, "mnuTotals", QStringLiteral("&Totals"), c.totals);
    add(view, "mnuHistory", QStringLiteral("&History"), c.history);
    view->addSeparator();
    add(view, "mnuRefresh", QStringLiteral("&Refresh"), c.refresh, QKeySequence(Qt::Key_F5));
    QMenu* help = window->menuBar()->addMenu(QStringLiteral("&Help"));
    const int context = c.helpContext;
    add(help, "mnuHelp", c.helpCaption, [context] { showHelp(context); });
    // F1 anywhere in the window shows the same topic as the Help item.
    setWindowHelp(window, context);

    auto* popup = new QMenu(window);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    add(popup, "popNew", QStringLiteral("&New"), c.newRecord);
    add(popup, "popEdit", QStringLiteral("&Edit"), c.edit);
    add(popup, "popDelete", QStringLiteral("&Delete"), c.remove);
    if (c.copy) add(popup, "popCopy", QStringLiteral("&Copy"), c.copy);
    popup->addSeparator();
    add(popup, "popTotals", QStringLiteral("&Totals"), c.totals);
    add(popup, "popHistory", QStringLiteral("&History"), c.history);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives the point in viewport coordinates, so it is mapped from the viewport to
    // the screen.
    QObject::connect(grid, &QWidget::customContextMenuRequested, window,
                     [grid, popup](const QPoint& at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
    return menus;
}

void locateFound(std::optional<int> id, const std::function<bool(int)>& locate, const std::function<QString()>& found)
{
    // No lookup result, or key 0, means nothing was chosen: return without a message.
    if (!id || *id == 0) return;
    // A false result from `locate` raises UserError. For example, if found() returns "Smith", the
    // message is "'Smith' not found in list".
    if (!locate(*id)) throw UserError(QLatin1Char('\'') + found() + QStringLiteral("' not found in list"));
}

RowTextDelegate::RowTextDelegate(Text text, QObject* parent, Qt::Alignment align)
    : QStyledItemDelegate(parent), text_(std::move(text)), align_(align)
{
}

void RowTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // With no `text_`, the cell keeps the model's own display text.
    if (text_) option->text = text_(index);
    // The given horizontal alignment is used, and the text is always centred vertically.
    option->displayAlignment = align_ | Qt::AlignVCenter;
}

int setScaledColumnWidths(QTableView* grid, const QList<int>& designed, double scale)
{
    int total = 0;
    for (int c = 0; c < designed.size(); ++c) {
        grid->setColumnWidth(c, scaled(designed[c], scale));
        total += scaled(designed[c], scale);
    }
    return total;
}

int fitColumnWidths(QTableView* grid, const QList<int>& designed, const QStringList& titles, const QStringList& widest, double scale,
                    int counted)
{
    int total = 0;
    const QFontMetrics head(grid->horizontalHeader()->font()), body(grid->font());
    for (int c = 0; c < designed.size(); ++c) {
        // Both title and widest value get 12 px of padding. titles.value and widest.value give an
        // empty string for a missing entry, so those lists may be shorter than `designed`.
        const int w = std::max(
            {scaled(designed[c], scale), head.horizontalAdvance(titles.value(c)) + 12, body.horizontalAdvance(widest.value(c)) + 12});
        grid->setColumnWidth(c, w);
        // Every listed column gets its width, but only the first `counted` add to the returned
        // total.
        if (c < counted) total += w;
    }
    return total;
}

// The total adds 1 px per column, the scaled 16 for the scroll bar, and 4. For example, 300 px
// over 3 columns gives 307, plus the scaled 16, plus 4.
int listClientWidth(int columnsWidth, int columnCount, double scale) { return columnsWidth + columnCount + scaled(16, scale) + 4; }

int browseWindowWidth(const QTableView* grid, int columnsWidth, int extra, double scale, int marginLeft, int marginRight)
{
    // The scroll bar counts as at least its size-hint width, and the frame counts once on each
    // side.
    return columnsWidth + extra + std::max(scaled(16, scale), grid->verticalScrollBar()->sizeHint().width()) + 2 * grid->frameWidth()
           + marginLeft + marginRight;
}

} // namespace kt7::ui
