#pragma once
// What the lists of entry documents (vouchers, AP invoices, AP cheques, AR
// invoices, AR payments, stock receipts and adjustments) do the same way with
// their entry windows and deletes: a window opened from the list is shown
// only once it holds its document, Delete asks before it deletes through the
// shared edit-error handler (the delete itself is documents/DocumentDelete.h),
// the choice combos of their filter and find dialogs, and the pop-up of an
// invoice's payments. DocumentListWindow is the frame these list windows share.
#include "platform/ui/LookupCombo.h"
#include "platform/db/Filter.h"
#include "platform/ui/Decision.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/ListWindow.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDialog;
class QMenu;
class QTableView;
class QWidget;

namespace kt7::ui {
class CursorGrid;
class FirstShowSize;
} // namespace kt7::ui

namespace kt7::db {
class Database;
class Table;
} // namespace kt7::db

namespace kt7::documents {

// Shows an entry window once `start` has filled it (a new or copied
// document). A failure of `start` deletes the window unseen and is raised.
template <class Form>
Form* showEntryWindow(Form* form, const std::function<void(Form&)>& start)
{
    try {
        start(*form);
    } catch (...) {
        delete form;
        throw;
    }
    form->show();
    return form;
}

// Shows an entry window on a stored document. When `open` finds it gone
// (deleted on another workstation since the list was read) the window is
// deleted unseen, `gone` runs and the result is null; a failure of `open`
// deletes the window and is raised.
template <class Form>
Form* showOpenedEntryWindow(Form* form, const std::function<bool(Form&)>& open, const std::function<void()>& gone = {})
{
    bool found = false;
    try {
        found = open(*form);
    } catch (...) {
        delete form;
        throw;
    }
    if (!found) {
        delete form;
        if (gone) gone();
        return nullptr;
    }
    form->show();
    return form;
}

// The list's Delete: asks `question` (OK or Cancel); on OK runs `remove`
// under the shared edit-error handler for `table` (Retry while another holds
// the document; `changedElsewhere` when it was changed meanwhile) and shows
// its refusal.
enum class DeleteOutcome { Cancelled, Deleted, Refused, GivenUp };
DeleteOutcome deleteWithQuestion(QWidget* window, const QString& question, const QString& table, const std::function<Decision()>& remove,
                                 const std::function<void()>& changedElsewhere = {});

// The list's closing offers its unposted documents for posting: `post`
// (true when it posted something, then `refresh` runs). A failure is shown
// and the list closes all the same.
void offerPostingOnClose(const std::function<bool()>& post, const std::function<void()>& refresh = {});

// An invoice's payments pop-up (cheques or customer payments) once it has
// read them: with none (`rows` 0) it is deleted unseen, "No payments exist
// for invoice '<no>'." is shown and the result is false.
bool keepPaymentsPopup(QWidget* popup, int rows, const QString& invoiceNo);
// Where such a pop-up stands: right of the grid's first three columns (and 9
// pixels more), at `y` in the grid's viewport, in screen coordinates.
QPoint besideFirstColumns(const QTableView* grid, int y);
// The caption of a list with an Outstanding view and a filter: `title`,
// then " (Outstanding)", " (Filtered)" or " (Outstanding, Filtered)".
QString outstandingCaption(const QString& title, bool outstanding, bool filtered);
// Closes the windows registered as `name` (the first) or "<name>_<n>".
void closeWindowsNamed(const QString& name);

// A list's find or filter dialog: registered as `name` (one instance each),
// captioned; with `fixedSize` a frame of fixed size with only the close box.
void setUpListDialog(QDialog* dialog, const QString& name, const QString& caption, bool fixedSize = true);
// A choice of currency by name: an empty first item, then every currency
// (its ID as the item's data), in the order of their names.
void fillCurrencyChoices(ui::LookupCombo* combo, db::Database& db);
// The ID chosen in such a combo (none for its empty first item), and the
// choice of an ID (the empty first item for none, or for an ID it lacks).
std::optional<int> chosenId(const ui::LookupCombo* combo);
void chooseId(ui::LookupCombo* combo, std::optional<int> id);

// The commands every document list has, in the order its Records menu and
// its grid's pop-up give them. Copy and Find are left empty where the list
// has no such command.
struct DocumentCommands {
    std::function<void()> newDocument, edit, remove, copy{}, find{}, filter, post, refresh;
};

// The commands as every document list names them (btnNewClick,
// btnEditClick, btnDeleteClick, mnuFilterClick, mnuPostClick,
// mnuRefreshClick); Copy and Find are the list's to give.
template <class List>
DocumentCommands documentCommands(List* list)
{
    return {.newDocument = [list] { list->btnNewClick(); },
            .edit = [list] { list->btnEditClick(); },
            .remove = [list] { list->btnDeleteClick(); },
            .filter = [list] { list->mnuFilterClick(); },
            .post = [list] { list->mnuPostClick(); },
            .refresh = [list] { list->mnuRefreshClick(); }};
}

// The buttons of a list's panel, in the order the list gives them.
enum class DocumentButton { New, Edit, Delete, Copy, Find, Filter };

// The window of a document list: the grid over its table taking the width,
// the button panel ("pnlButtons") under it, Enter or a double-click on a row
// editing it; at the first show the grid is fitted to its rows and the
// window to its columns, and every show runs FormShow. Each list keeps its
// own columns, filter, commands and menus; this frame gives them the items
// they all have.
class DocumentListWindow : public QMainWindow {
    Q_OBJECT
public:
    QWidget* pnlButtons = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the list is filtered

    // Every show: the list's first row and caption.
    virtual void FormShow() = 0;

protected:
    struct Frame {
        QList<DocumentButton> buttons;
        int rows = 12;        // the grid's height at the first show
        int descriptive = -1; // the column that takes the spare width
        // The grid edge to edge and the buttons 2 pixels in; false: the
        // layout's own margins around them.
        bool flush = true;
    };
    using QMainWindow::QMainWindow;

    // Lays the window out once the grid shows its columns; `commands` serve
    // the buttons, the row's Enter (Edit) and the shared menu items below.
    void setUpFrame(db::Table& table, ui::CursorGrid* grid, const DocumentCommands& commands, const Frame& frame);
    void showEvent(QShowEvent* event) override;

    // Fits each column to `chars` characters of its kind, then sizes the
    // window to the grid.
    struct ColumnFit {
        int chars;
        ui::Chars kind;
    };
    void fitColumns(const QList<ColumnFit>& columns);
    // The window as wide as the grid's columns, one pixel per column, 4 and
    // 16 at the screen's scale; `height` high.
    void sizeToColumns(int columnCount, int height);

    // A menu item of the window (failures shown as the default handler does).
    QAction* command(QMenu* menu, const QString& name, const QString& text, std::function<void()> f, const QKeySequence& key = {});
    // The Records menu: New, Edit, Delete, Copy, Find (Ctrl+F), Post; Find
    // and Post set apart by a separator with `separateFind`.
    QMenu* addRecordsMenu(bool separateFind = false);
    // The grid's pop-up items New, Edit, Delete and Copy ("popNew" ...).
    void addPopupCommands();
    // File's last items: a separator and Exit.
    void addExit(QMenu* file);
    // A "Sort by" item: when chosen, ticked alone among the window's sort
    // items and the list shown from its first row in `indexName` order.
    QAction* addSortCommand(QMenu* menu, const QString& name, const QString& text, const QString& indexName);
    // Chooses the order of a sort item, as clicking it does.
    void sortByItem(QAction* item);
    // View's Filter item (checkable: mnuFilter) and Refresh (F5).
    QAction* addFilterCommand(QMenu* view);
    void addRefreshCommand(QMenu* view);
    // The Help menu's one item and the window's help context (F1).
    void addHelpMenu(const QString& caption, int context);

    // The list shows its first row; the caption.
    void showFirst(const QString& caption);
    // Reads the list again where it stands.
    void reloadList();
    // Reads the list again and stands on the row whose `idField` is `id`;
    // false when it is not in the list.
    bool locateById(const QString& idField, int id);
    // The list's own filter: set (on) or switched off, Filter ticked.
    void setListFilter(const db::Filter& filter, bool on);
    const db::Filter& listFilter() const { return filter_; }
    bool listFiltered() const { return filterOn_; }
    // The filter as the list's prints use it: none while switched off.
    db::Filter printedFilter() const { return filterOn_ ? filter_ : db::Filter(); }
    // Delete through deleteWithQuestion; the list read again when the
    // document is gone, the table when it was changed meanwhile.
    void deleteFromList(const QString& question, const QString& tableName, const std::function<Decision()>& remove);

private:
    db::Table* table_ = nullptr;
    DocumentCommands commands_;
    ui::CursorGrid* grid_ = nullptr;
    ui::FirstShowSize* firstShowSize_ = nullptr;
    int rows_ = 12, descriptive_ = -1;
    QList<QAction*> sortItems_;
    db::Filter filter_;
    bool filterOn_ = false;
};

} // namespace kt7::documents
