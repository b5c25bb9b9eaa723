#pragma once
// The chart of accounts list: the accounts, or one sub-account dimension, in
// a read-only grid with New, Edit, Delete, Find, Filter, Sort, Totals,
// History, Refresh and Print. One instance ("frmGLAccounts"), hidden on close
// and reused until the company is closed.
#include "platform/ui/CursorGrid.h"
#include "platform/ui/GridRows.h"
#include "platform/db/Filter.h"
#include "platform/db/Table.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QComboBox;
class QPushButton;

namespace kt7::ledger {

class TfrmGLAccounts : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmGLAccounts(QWidget* parent = nullptr);
    ~TfrmGLAccounts() override;

    std::unique_ptr<db::Table> tblGLAccnt;
    std::unique_ptr<db::Table> tblGLAcSub; // the dimension shown ("GLAcSub<n>")
    QComboBox* cboSubaccount = nullptr;    // "Main", "Subaccount 1" ... "Subaccount 3"
    ui::CursorGrid* grid = nullptr;
    QAction* mnuFilter = nullptr; // ticked while the accounts are filtered
    QAction* mnuSortAccountNo = nullptr;
    QAction* mnuSortName = nullptr;

    // 0 while the accounts are shown, else the sub-account dimension.
    int shownDimension() const;
    db::Table& shownTable();

    // Every show: grid focus, first row, caption ("GL Accounts (Filtered)" while filtered).
    void FormShow();
    void cboSubaccountChange();
    // Filters the accounts (the empty filter, or on = false, switches filtering off).
    void setAccountsFilter(const db::Filter& filter, bool on);
    const db::Filter& accountsFilter() const { return filter_; }

    bool LocateGLAccountID(int glAccountId);
    bool LocateSubAccountID(int subAccountId);

    // Commands.
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick(QChar key = QChar());
    void mnuFilterClick();
    void mnuPrintClick();
    void btnTotalsClick();
    void btnHistoryClick();
    void mnuRefreshClick();
    void sortBy(bool byName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void futureVersion(const QString& what);
    db::Filter filter_;
    bool subSortByName_ = false;
    ui::FirstShowSize* firstShowSize_ = nullptr;
};

// Opens the list from another window: checks the GLAccounts right, switches a
// list showing sub-accounts back to the accounts, resets the filter dialog,
// clears the filter, shows the list and positions it on `glAccountId` (first
// row when 0 or missing). nullptr when the right was refused.
TfrmGLAccounts* showGLAccounts(int glAccountId = 0);

} // namespace kt7::ledger
