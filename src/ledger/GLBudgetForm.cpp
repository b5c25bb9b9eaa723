/*
 * A GL Budget browser: a GLBalanceBrowser over budget balances whose New, Edit, Delete, Totals,
 * History and Print commands are wired to buttons, menus and popup items. New and Edit each create
 * a budget entry form per use, passing this browser so it can be reloaded after a save; Edit on a
 * row with no year falls back to New. Delete removes the row with SQL, then refreshes the grid.
 * showGLBudgetFor opens this window through showBalancesFor.
 */
#include "ledger/GLBudgetForm.h"
#include "platform/ui/Help.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/GLBalancesForm.h"
#include "ledger/GLBalancesReport.h"
#include "ledger/GLBudgetAccountForm.h"
#include "ledger/GLHistoryForm.h"
#include "platform/db/Query.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"
#include "shell/MainServices.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace kt7::ledger {

// The WHERE clause compares a zero sub-account id with IS NULL, because "= NULL" never matches.
// Example: subIds {7, 0, 0} adds AND "SubAccount1ID" = :sub1 AND "SubAccount2ID" IS NULL AND
// "SubAccount3ID" IS NULL. Returns whether any row was deleted.
bool deleteBudget(db::Database& db, int glAccountId, const int subIds[3], int year)
{
    db::Transaction tx(db);
    db::Query q(db);
    q.lines() << R"(DELETE FROM "GLBudget" WHERE "GLAccountID" = :account AND "GLYear" = :year)";
    q.bind(QStringLiteral("account"), glAccountId);
    q.bind(QStringLiteral("year"), year);
    for (int d = 0; d < 3; ++d) {
        const QString field = QStringLiteral("\"SubAccount%1ID\"").arg(d + 1);
        if (subIds[d]) {
            q.lines() << QStringLiteral("AND %1 = :sub%2").arg(field).arg(d + 1);
            q.bind(QStringLiteral("sub%1").arg(d + 1), subIds[d]);
        } else {
            q.lines() << QStringLiteral("AND %1 IS NULL").arg(field);
        }
    }
    const int n = q.exec();
    tx.commit();
    return n > 0;
}

TfrmGLBudget::TfrmGLBudget(QWidget* parent)
    : GLBalanceBrowser(BalanceSource::Budget, QStringLiteral("frmGLBudget"), QStringLiteral("GL Budget"), parent)
{
    addButtons({{QStringLiteral("btnNew"), QStringLiteral("New"), [this] { btnNewClick(); }},
                {QStringLiteral("btnEdit"), QStringLiteral("Edit"), [this] { btnEditClick(); }},
                {QStringLiteral("btnDelete"), QStringLiteral("Delete"), [this] { btnDeleteClick(); }},
                {QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }},
                {QStringLiteral("btnFind"), QStringLiteral("Find"), [this] { btnFindClick(); }}});

    addCommand(fileMenu, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    addCommand(recordsMenu, QStringLiteral("mnuNew"), QStringLiteral("&New"), [this] { btnNewClick(); });
    addCommand(recordsMenu, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"), [this] { btnEditClick(); });
    addCommand(recordsMenu, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    addCommand(viewMenu, QStringLiteral("mnuTotals"), QStringLiteral("&Totals"), [this] { mnuTotalsClick(); });
    addCommand(viewMenu, QStringLiteral("mnuHistory"), QStringLiteral("&History"), [this] { mnuHistoryClick(); });
    finishMenus(QStringLiteral("GL Budget &Help"), 330);
    addPopup(QStringLiteral("popNew"), QStringLiteral("New"), [this] { btnNewClick(); });
    addPopup(QStringLiteral("popEdit"), QStringLiteral("Edit"), [this] { btnEditClick(); });
    addPopup(QStringLiteral("popDelete"), QStringLiteral("Delete"), [this] { btnDeleteClick(); });
    addPopup(QStringLiteral("popTotals"), QStringLiteral("Totals"), [this] { mnuTotalsClick(); });
    addPopup(QStringLiteral("popHistory"), QStringLiteral("History"), [this] { mnuHistoryClick(); });
    // Activating a row runs the same Edit command as the button, through run.
    connect(grid, &AccountColumnsGrid::rowActivated, this, [this] { run([this] { btnEditClick(); }); });

    sizeColumns({82, 231, 30, 93, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88, 88});
    reload(false);
}

TfrmGLBudgetAccount* TfrmGLBudget::btnNewClick()
{
    ui::BusyCursor busy;
    // A new form is created on each call and is not deleted here; the form's own header says it
    // frees itself on close.
    auto* f = new TfrmGLBudgetAccount(database::company(), this);
    const BalanceRow* r = currentRow();
    // The current row's account is preselected; with no row the form starts with no account (0).
    f->newBudget(r ? r->glAccountId : 0);
    f->show();
    return f;
}

TfrmGLBudgetAccount* TfrmGLBudget::btnEditClick()
{
    const BalanceRow* r = currentRow();
    if (!r) return nullptr;
    // A row with no year has no stored budget to open, so Edit starts a new budget for its account
    // instead.
    if (!r->year) return btnNewClick();
    ui::BusyCursor busy;
    auto* f = new TfrmGLBudgetAccount(database::company(), this);
    BudgetKey k;
    k.glAccountId = r->glAccountId;
    for (int d = 0; d < 3; ++d) k.subIds[d] = r->subIds[d];
    k.year = *r->year;
    // The budget disappeared after the grid was loaded: the unshown form is deleted, the grid is
    // refreshed so the stale row goes, and recordChanged is raised.
    if (!f->openBudget(k)) {
        delete f;
        mnuRefreshClick();
        throw db::recordChanged(QStringLiteral("GLBudget"));
    }
    f->show();
    return f;
}

void TfrmGLBudget::btnDeleteClick()
{
    const BalanceRow* r = currentRow();
    if (!r || !r->year) return;
    // The row is copied so its values stay usable while the dialog runs and after the grid
    // reloads.
    const BalanceRow row = *r;
    if (ui::messageDlg(QStringLiteral("Delete %1 budget for '%2: %3'?").arg(*row.year).arg(row.withSubs(), row.nameWithSubs()),
                       ui::DlgType::Confirmation, ui::OK | ui::Cancel)
        != ui::OK)
        return;
    // deleteBudget's result is not checked; the refresh below shows the outcome either way.
    shell::runEdit(QStringLiteral("tblGLBudget"), [&] { deleteBudget(database::company(), row.glAccountId, row.subIds, *row.year); });
    mnuRefreshClick();
    // When the refresh leaves no current row, for example after deleting the last row, the first
    // row is selected.
    if (!currentRow()) setCurrentIndex(0);
}

void TfrmGLBudget::mnuTotalsClick()
{
    const BalanceRow* r = currentRow();
    // With no row, the totals are shown for account 0.
    showGLTotalsFor(r ? r->glAccountId : 0);
}

void TfrmGLBudget::mnuHistoryClick()
{
    const BalanceRow* r = currentRow();
    if (!r) return;
    // The history window is refreshed whether it was just opened or already showing.
    if (auto* h = showGLHistoryFor(r->glAccountId)) h->mnuRefreshClick();
}

void TfrmGLBudget::mnuPrintClick() { previewGLBudget(model->rows()); }

TfrmGLBudget* showGLBudgetFor(int glAccountId)
{
    // The cast holds because the factory given for "frmGLBudget" always builds a TfrmGLBudget.
    return static_cast<TfrmGLBudget*>(showBalancesFor(
        QStringLiteral("frmGLBudget"), QStringLiteral("GLBudget"), QStringLiteral("GL Budget"), [] { return new TfrmGLBudget; },
        glAccountId));
}

} // namespace kt7::ledger
