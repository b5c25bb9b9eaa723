#pragma once
// The records' small-list frame: the list window of one small table (banks,
// currencies, taxes, the master lists of records/MasterListForm.h, and the
// AP cheques and AR payments lists of payments/PaymentDocumentsForm.h): a
// read-only grid over the table in name order, the New/Edit/Delete buttons
// and pop-up menu, the File, Records, View and Help menus, the grid sized to 12 rows on the first show
// (a double-click on the button panel restores that size), and every show
// going to the first row. One instance each, hidden on close.
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/CursorGrid.h"
#include "platform/db/Table.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace kt7::records {

class SmallListForm : public QMainWindow {
    Q_OBJECT
public:
    ~SmallListForm() override;

    db::Table& table() { return *table_; }
    ui::CursorGrid* grid = nullptr;
    QWidget* panelButtons = nullptr;

    // Every show: grid focus and the first row.
    virtual void FormShow();
    // Positions the list on the row with this ID; false (position unchanged) when missing.
    bool locateID(int id);

    virtual void btnNewClick() = 0;
    virtual void btnEditClick() = 0;
    virtual void btnDeleteClick() = 0;
    virtual void mnuPrintClick() = 0;
    virtual void mnuRefreshClick();

protected:
    // The grid's column that takes its spare width (the name).
    int descriptiveColumn = 0;
    struct Column {
        QString field;
        QString title;
        int width; // designed, before scaling
    };
    SmallListForm(const QString& objectName, const QString& caption, const QString& tableName, const QString& indexName,
                  const QString& idField, const QList<Column>& columns, int helpContext, const QString& helpCaption,
                  ui::CursorGrid::Display display = {});

    // A command of the View menu, placed before Refresh, and of the pop-up menu;
    // returns the View menu's action.
    QAction* addViewCommand(const char* name, const QString& menuText, const QString& popupText, std::function<void()> fn);
    // A command at the end of the Records menu.
    QAction* addRecordsCommand(const char* name, const QString& text, std::function<void()> fn, QKeySequence key = {});
    // A command of the pop-up menu, placed before `before`.
    QAction* insertPopupCommand(const char* name, const QString& text, QAction* before, std::function<void()> fn);
    // A button of the toolbar after the others (before the stretch); it takes no focus.
    void addToolButton(const char* name, const QString& text, const QString& tip, std::function<void()> fn);
    // The command's menu of the menu bar ("&Records", "&View"); null when missing.
    QMenu* barMenu(const QString& text) const;
    // Runs a command; a failure is shown like the default handler shows it.
    void run(const std::function<void()>& command);
    // The grid's pop-up menu (New, Edit, Delete and the view commands).
    QMenu* popupMenu() const { return popup_; }
    // The field holding the record's ID.
    const QString& idField() const { return idField_; }

    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<db::Table> table_;
    QString idField_;
    QMenu* view_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* refresh_ = nullptr;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// The wait cursor for the length of a command.

} // namespace kt7::records
