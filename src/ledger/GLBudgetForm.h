#pragma once
// GL Budget: the budgets per account, sub-accounts and year (and one row per
// account without a budget), with New, Edit and Delete through the budget
// entry form, filter, sort, find, the account's totals and history, and the
// print. One instance ("frmGLBudget"), hidden on close and reused until the
// company is closed.
#include "ledger/GLBalanceBrowser.h"

namespace kt7::ledger {

class TfrmGLBudgetAccount;

// Deletes one budget row in a transaction; false when it was already gone.
bool deleteBudget(db::Database& db, int glAccountId, const int subIds[3], int year);

class TfrmGLBudget : public GLBalanceBrowser {
    Q_OBJECT
public:
    explicit TfrmGLBudget(QWidget* parent = nullptr);

    TfrmGLBudgetAccount* btnNewClick();
    TfrmGLBudgetAccount* btnEditClick();
    void btnDeleteClick();
    void mnuTotalsClick();
    void mnuHistoryClick();
    void mnuPrintClick();
};

// Opens GL Budget from GL Totals: checks the GLBudget right, resets the
// filter, shows the window and positions it on the account.
TfrmGLBudget* showGLBudgetFor(int glAccountId);

} // namespace kt7::ledger
