#pragma once
// The items list: item number, description, price and costs of every item,
// with New, Edit, Delete, Copy, Find, Filter, Sort, Totals, History, Refresh
// and Print. One instance ("frmItems"), hidden on close and reused until the
// company is closed.
#include "platform/ui/CursorGrid.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/ui/GridRows.h"

#include <QMainWindow>
#include <memory>

class QAction;

namespace kt7::inventory {

class TfrmItems : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmItems(QWidget* parent = nullptr);
    ~TfrmItems() override;

    std::unique_ptr<db::Table> tblItem;
    ui::CursorGrid* grid = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the list is filtered
    QAction* mnuSortItemNo = nullptr;
    QAction* mnuSortDescription = nullptr;

    // Every show: grid focus, first row, caption ("Items (Filtered)" while filtered).
    void FormShow();
    // Filters the list (the empty filter, or on = false, switches filtering off).
    void setItemsFilter(const db::Filter& filter, bool on);
    const db::Filter& itemsFilter() const { return filter_; }
    bool LocateItemID(int itemId);

    // Commands.
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnCopyClick();
    void btnFindClick(QChar key = QChar());
    void mnuFilterClick();
    void mnuPrintClick();
    void btnTotalsClick();
    void btnHistoryClick();
    void mnuRefreshClick();
    void sortBy(bool byDescription);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(QWidget* panel);
    int currentItemId() const;
    db::Filter filter_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

} // namespace kt7::inventory
