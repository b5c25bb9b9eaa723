#include "ledger/LedgerWindows.h"

#include "ledger/BankingWindows.h"
#include "ledger/GLAccountsFilterForm.h"
#include "ledger/GLAccountsForm.h"
#include "ledger/GLBalancesFilterForm.h"
#include "ledger/GLBalancesForm.h"
#include "ledger/GLBudgetForm.h"
#include "ledger/GLHistoryFilterForm.h"
#include "ledger/GLHistoryForm.h"
#include "ledger/GLReportsForm.h"
#include "ledger/JVWindows.h"
#include "shell/ModuleWindows.h"

#include <QComboBox>

namespace kt7::ledger {

// GL > Accounts: the chart of accounts, a single-instance list. The command
// switches it back to the accounts ("Main"), resets its filter dialog and
// shows it unfiltered. The lookups, the filter and the edit forms are opened
// by the list and by other windows, not by a command.
void registerLedgerWindows()
{
    shell::WindowFactory accounts = shell::listFactory<TfrmGLAccounts>();
    accounts.prepare = [](QWidget* w, bool) {
        auto* list = static_cast<TfrmGLAccounts*>(w);
        if (list->cboSubaccount->currentIndex() != 0) {
            list->cboSubaccount->setCurrentIndex(0);
            list->cboSubaccountChange();
        }
        list->setAccountsFilter(list->accountsFilter(), false);
    };
    accounts.filterDialog = QStringLiteral("frmGLAccountsFilter");
    // Your Company's account buttons open it on the company's account.
    accounts.showOn = [](int glAccountId) { showGLAccounts(glAccountId); };
    shell::registerWindowFactory(QStringLiteral("frmGLAccounts"), accounts);
    // The filter dialog is opened by the list only; its entry carries the
    // reset the Accounts command runs on it.
    shell::WindowFactory filter;
    filter.kind = shell::WindowKind::SingleInstance;
    filter.create = [] { return TfrmGLAccountsFilter::instance(); };
    filter.reset = [](QWidget* w) { static_cast<TfrmGLAccountsFilter*>(w)->btnResetClick(); };
    shell::registerWindowFactory(QStringLiteral("frmGLAccountsFilter"), filter);

    // GL > History: the whole history, unfiltered; the chart of accounts,
    // GL Totals and GL Budget open it on one account.
    shell::WindowFactory history = shell::listFactory<TfrmGLHistory>();
    history.prepare = [](QWidget* w, bool) { prepareGLHistory(static_cast<TfrmGLHistory*>(w)); };
    history.showOn = [](int glAccountId) { showGLHistoryFor(glAccountId); };
    shell::registerWindowFactory(QStringLiteral("frmGLHistory"), history);

    // GL > Totals and GL > Budget: unfiltered, first row; the chart of
    // accounts and each other open them on one account.
    shell::WindowFactory totals;
    totals.kind = shell::WindowKind::SingleInstance;
    totals.create = [] { return new TfrmGLBalances; };
    totals.refresh = [](QWidget* w) { static_cast<GLBalanceBrowser*>(w)->mnuRefreshClick(); };
    totals.prepare = [](QWidget* w, bool) { prepareGLTotals(static_cast<GLBalanceBrowser*>(w)); };
    totals.formShow = [](QWidget* w) { static_cast<GLBalanceBrowser*>(w)->FormShow(); };
    shell::WindowFactory budget = totals;
    budget.create = [] { return new TfrmGLBudget; };
    shell::registerWindowFactory(QStringLiteral("frmGLBudget"), budget);
    totals.showOn = [](int glAccountId) { showGLTotalsFor(glAccountId); };
    shell::registerWindowFactory(QStringLiteral("frmGLBalances"), totals);

    // GL > Reports: the reports wizard, a single instance that starts again
    // at its first page each time it is shown.
    shell::WindowFactory reports;
    reports.kind = shell::WindowKind::SingleInstance;
    reports.create = [] { return new TfrmGLReports; };
    reports.formShow = [](QWidget* w) { static_cast<TfrmGLReports*>(w)->FormShow(); };
    shell::registerWindowFactory(QStringLiteral("frmGLReports"), reports);

    registerJVWindows();
    registerBankingWindows();
}

} // namespace kt7::ledger
