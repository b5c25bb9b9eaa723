#pragma once
// The pieces every list window is made of: its commands (menu items, pop-up
// items and panel buttons that report a failure the way the default handler
// does), the button panel over the grid, the record lists' menus, and the
// column widths that follow the screen's scale.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QAbstractItemView;
class QAction;
class QHBoxLayout;
class QMainWindow;
class QMenu;
class QObject;
class QTableView;
class QWidget;

namespace kt7::ui {

// Runs a command; a failure it raises is shown as the default handler shows it.
void runCommand(const std::function<void()>& command);

// A menu item named `name` that runs `command` (through runCommand) while
// `context` lives.
QAction* addCommand(QMenu* menu, const QString& name, const QString& text, QObject* context, std::function<void()> command,
                    const QKeySequence& key = {});
// A grid's pop-up item (the grid shows its actions as its context menu).
QAction* addPopupCommand(QWidget* grid, const QString& name, const QString& text, QObject* context, std::function<void()> command);

struct PanelButton {
    QString name, caption;
    std::function<void()> command;
};
// The list's buttons in a row on `panel`, then a stretch; returns the row for
// what follows it. Record lists: margins 2, the buttons never taking the focus
// from the grid; browse windows: no margins, buttons in the tab order.
enum class PanelLook { RecordList, Browse };
QHBoxLayout* addPanelButtons(QWidget* panel, QObject* context, const QList<PanelButton>& buttons, PanelLook look = PanelLook::RecordList);
// The window's central widget: `panel` over `grid`, with no margins or spacing.
void setPanelOverGrid(QMainWindow* window, QWidget* central, QWidget* panel, QWidget* grid);

// The record lists' menus (File, Records, View, Help) and their grid's pop-up
// menu ("PopupMenu1"). A command left empty has no item (only Copy may be).
struct RecordListCommands {
    std::function<void()> print, newRecord, edit, remove, copy, find, filter, totals, history, refresh;
    // View > Sort by: the two orders (objectName and text of each), the
    // first one chosen at first.
    struct Sort {
        QString firstName, firstText, secondName, secondText;
    } sort;
    std::function<void(bool second)> sortBy;
    QString helpCaption; // "Items &Help"
    int helpContext = 0;
};
struct RecordListMenus {
    QAction* mnuFilter = nullptr; // checkable: ticked while the list is filtered
    QAction* sortFirst = nullptr;
    QAction* sortSecond = nullptr;
};
RecordListMenus buildRecordListMenus(QMainWindow* window, QAbstractItemView* grid, const RecordListCommands& commands);

// The commands of a record list window named as they all name them
// (btnNewClick, mnuFilterClick, sortBy ...), with its sort items and help;
// Copy is the window's own.
template <class Window>
RecordListCommands recordListCommands(Window* w, RecordListCommands::Sort sort, const QString& helpCaption, int helpContext)
{
    RecordListCommands c;
    c.sort = std::move(sort);
    c.helpCaption = helpCaption;
    c.helpContext = helpContext;
    c.print = [w] { w->mnuPrintClick(); };
    c.newRecord = [w] { w->btnNewClick(); };
    c.edit = [w] { w->btnEditClick(); };
    c.remove = [w] { w->btnDeleteClick(); };
    c.find = [w] { w->btnFindClick(); };
    c.filter = [w] { w->mnuFilterClick(); };
    c.totals = [w] { w->btnTotalsClick(); };
    c.history = [w] { w->btnHistoryClick(); };
    c.refresh = [w] { w->mnuRefreshClick(); };
    c.sortBy = [w](bool second) { w->sortBy(second); };
    return c;
}

// The list's Find after its lookup: positions the list on the record the
// lookup chose (`id`, nothing for none or 0) with `locate`; where the list's
// filter hides it, "'<found>' not found in list" (`found` names the record).
void locateFound(std::optional<int> id, const std::function<bool(int)>& locate, const std::function<QString()>& found);

// Shows a cell as a text made from its row's raw values (`text`; none: the
// cell's own text), aligned as given.
class RowTextDelegate : public QStyledItemDelegate {
public:
    using Text = std::function<QString(const QModelIndex&)>;
    RowTextDelegate(Text text, QObject* parent, Qt::Alignment align);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Text text_;
    Qt::Alignment align_;
};

// Sets the widths of the first columns to their designed widths at the
// screen's scale; returns their sum.
int setScaledColumnWidths(QTableView* grid, const QList<int>& designed, double scale);
// Sets the widths of the first columns to their designed widths at the
// screen's scale, each never narrower than its title or its widest usual
// value (`widest`, "" for none); returns the sum of the first `counted`.
int fitColumnWidths(QTableView* grid, const QList<int>& designed, const QStringList& titles, const QStringList& widest, double scale,
                    int counted);
// The client width that shows `columnCount` columns `columnsWidth` wide
// side by side with the grid's vertical scroll bar.
int listClientWidth(int columnsWidth, int columnCount, double scale);
// The width of a browse window whose grid shows columns `columnsWidth` wide:
// plus `extra`, the scroll bar, the grid's frame and the layout's margins.
int browseWindowWidth(const QTableView* grid, int columnsWidth, int extra, double scale, int marginLeft, int marginRight);

} // namespace kt7::ui
