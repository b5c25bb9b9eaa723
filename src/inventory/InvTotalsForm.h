#pragma once
// Inventory Totals: the quantity on hand of every item in every warehouse,
// filtered to one item and/or warehouse by its filter dialog, sorted by item
// number or description, with Find, the jump to the row's history and the
// print. Writes nothing. One instance ("frmInvTotals"), hidden on close.
#include "inventory/InvTotals.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QTableWidget;

namespace kt7::ui {
class FirstShowSize;
}

namespace kt7::inventory {

class TfrmInvTotals : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmInvTotals(QWidget* parent = nullptr);
    static TfrmInvTotals* instance();

    QTableWidget* grid = nullptr;
    QAction* mnuFilter = nullptr;
    QAction* mnuSortItemNo = nullptr;
    QAction* mnuSortDescription = nullptr;

    const InvTotalsChoice& choice() const { return choice_; }
    const QList<InvTotalsRow>& rows() const { return rows_; }
    int currentRow() const;

    // Shows the rows of one item and/or warehouse (0: any), ticking Filter when either is set; the sort is kept.
    void applyFilter(int itemId, int warehouseId);
    void sortBy(bool byDescription);
    // Every show: first row, caption.
    void FormShow();

    void mnuFilterClick();
    void mnuFindClick(QChar key = QChar());
    // Positions on the first row of the item; raises "'<no>: <description>' not found in list".
    void findItemRow(int itemId);
    void mnuHistoryClick();
    void mnuRefreshClick();
    void mnuPrintClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(bool keepRow);
    void run(const std::function<void()>& command);
    InvTotalsChoice choice_;
    QList<InvTotalsRow> rows_;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// The items list's Totals: the totals window on that item in every warehouse,
// its filter dialog reset and preset to the item.
void showInvTotalsFor(int itemId);

} // namespace kt7::inventory
