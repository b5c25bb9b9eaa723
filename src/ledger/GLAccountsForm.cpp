/*
 * Shows the chart of accounts, or one of three sub-account dimensions, in a cursor grid bound to a
 * db::Table; the buttons and menus act on the grid's current row. The combo's index picks what is
 * shown. Index 0 binds the accounts table, which is opened once and kept; indexes 1 to 3 reopen
 * the sub-account table for that dimension on each switch. Filtering applies only to the accounts:
 * the filter dialog calls setAccountsFilter and FormShow, and Find and Print reuse that filter
 * while it is ticked. On a dimension, Find, Filter, Print, Totals and History only show a "future
 * version" message.
 */
#include "ledger/GLAccountsForm.h"
#include "records/MasterRecordForm.h"
#include "shell/ModuleWindows.h"
#include "platform/ui/NameCombo.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Help.h"
#include "platform/ui/Placement.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/BusyCursor.h"

#include "database/CompanyDatabase.h"
#include "ledger/GLAccountForm.h"
#include "ledger/GLAccountRules.h"
#include "ledger/GLAccountSearchForm.h"
#include "ledger/GLAccountSubForm.h"
#include "ledger/GLAccountsFilterForm.h"
#include "ledger/GLAccountsReport.h"
#include "platform/system/Environment.h"
#include "platform/system/Error.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Scaling.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/KT7Form.h"

#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kt7::ledger {
namespace {

using ui::BusyCursor;

// Only the first two widths are used, for the sub-account grid's number and name columns, and both
// are scaled by the screen factor first.
const int kAccountColumns[] = {80, 250, 80}; // designed widths: number, name, type

} // namespace

TfrmGLAccounts::TfrmGLAccounts(QWidget* parent) : QMainWindow(parent)
{
    // Registering this name is what lets showGLAccounts and the filter dialog find this instance
    // through findWindow.
    ui::registerWindow(this, QStringLiteral("frmGLAccounts"));
    setWindowTitle(QStringLiteral("GL Accounts"));
    // The accounts table lives as long as the window, so its index and filter carry over when the
    // view switches away to a dimension and back.
    tblGLAccnt = std::make_unique<db::Table>(database::company(), QStringLiteral("GLAccnt.DAT"));
    tblGLAccnt->setIndex(QStringLiteral("GLAccount"));
    tblGLAccnt->open();

    auto* central = new QWidget(this);
    auto* panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("panelButtons"));
    cboSubaccount = new ui::NameCombo(panel);
    cboSubaccount->setObjectName(QStringLiteral("cboSubaccount"));
    cboSubaccount->setAccessibleName(QStringLiteral("Accounts shown"));
    // The item index is the dimension number: 0 for the accounts, 1 to 3 for the sub-account
    // tables.
    cboSubaccount->addItems(
        {QStringLiteral("Main"), QStringLiteral("Subaccount 1"), QStringLiteral("Subaccount 2"), QStringLiteral("Subaccount 3")});
    QHBoxLayout* buttons = ui::addPanelButtons(panel, this,
                                               {{QStringLiteral("btnNew"), QStringLiteral("New"), [this] { btnNewClick(); }},
                                                {QStringLiteral("btnEdit"), QStringLiteral("Edit"), [this] { btnEditClick(); }},
                                                {QStringLiteral("btnDelete"), QStringLiteral("Delete"), [this] { btnDeleteClick(); }},
                                                {QStringLiteral("btnFind"), QStringLiteral("Find"), [this] { btnFindClick(); }},
                                                {QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }},
                                                {QStringLiteral("btnTotals"), QStringLiteral("Totals"), [this] { btnTotalsClick(); }},
                                                {QStringLiteral("btnHistory"), QStringLiteral("History"), [this] { btnHistoryClick(); }}});
    buttons->addWidget(cboSubaccount);

    grid = new ui::CursorGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    ui::setPanelOverGrid(this, central, panel, grid);
    buildMenus();
    firstShowSize_ = new ui::FirstShowSize(this, panel);

    connect(cboSubaccount, &QComboBox::activated, this, [this] { ui::runCommand([this] { cboSubaccountChange(); }); });
    connect(grid, &ui::CursorGrid::rowActivated, this, [this] { ui::runCommand([this] { btnEditClick(); }); });
    connect(grid, &ui::CursorGrid::keyTyped, this, [this](QChar key) {
        // Typing starts a Find only while the accounts are shown; on a dimension, typed keys are
        // ignored.
        if (shownDimension() == 0) ui::runCommand([this, key] { btnFindClick(key); });
    });

    // Columns fit their fields; the client width fits the columns.
    cboSubaccountChange();
    const double s = shell::ScaleFactor();
    // The window gets the larger of two widths, the client width for the bound columns and the
    // button panel's preferred width, and keeps its current height.
    resize(std::max(ui::listClientWidth(ui::columnsWidth(grid), 3, s), panel->sizeHint().width()), height());
}

TfrmGLAccounts::~TfrmGLAccounts() = default;

void TfrmGLAccounts::buildMenus()
{
    const ui::RecordListCommands commands = ui::recordListCommands(
        this, {QStringLiteral("mnuSortAccountNo"), QStringLiteral("&Account no."), QStringLiteral("mnuSortName"), QStringLiteral("&Name")},
        QStringLiteral("GL Accounts &Help"), 310);
    const ui::RecordListMenus menus = ui::buildRecordListMenus(this, grid, commands);
    mnuFilter = menus.mnuFilter;
    mnuSortAccountNo = menus.sortFirst;
    mnuSortName = menus.sortSecond;
}

// An empty combo reports -1, and clamping it turns that into the accounts view.
int TfrmGLAccounts::shownDimension() const { return std::max(0, cboSubaccount->currentIndex()); }

// tblGLAcSub is created by cboSubaccountChange when a dimension is chosen, so a non-zero dimension
// reads from the table that was opened last.
db::Table& TfrmGLAccounts::shownTable() { return shownDimension() == 0 ? *tblGLAccnt : *tblGLAcSub; }

void TfrmGLAccounts::futureVersion(const QString& what)
{
    ui::messageBox(QLatin1Char('"') + what + QStringLiteral("\" may be added in a future version."), ui::appTitle(), ui::OK,
                   ui::Icon::Information);
}

void TfrmGLAccounts::cboSubaccountChange()
{
    const int dim = shownDimension();
    const double s = shell::ScaleFactor();
    // Accounts view: the grid is bound again to the kept table, so that table's sort index and
    // filter still apply.
    if (dim == 0) {
        grid->bind(tblGLAccnt.get(), {QStringLiteral("GLAccount"), QStringLiteral("AccountName"), QStringLiteral("AccountType")},
                   {QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Type")},
                   [](const QString& field, const QVariant& v) {
                       // Only the type column is translated into a name; every other field passes
                       // through unchanged.
                       return field == QLatin1String("AccountType") ? QVariant(accountTypeName(v)) : v;
                   });
        grid->fitColumnsToFields();
        // The type shows its name ("Liability").
        ui::fitColumn(grid, 2, 9, ui::Chars::Text);
        // The sort ticks are read back from the table's index, so they are correct after switching
        // back from a dimension.
        mnuSortAccountNo->setChecked(tblGLAccnt->indexName() != QLatin1String("AccountName1"));
        mnuSortName->setChecked(tblGLAccnt->indexName() == QLatin1String("AccountName1"));
    } else {
        // Each switch to a dimension opens a fresh table for it and replaces the previous one. The
        // sort comes from subSortByName_, so one sort choice covers all three dimensions.
        tblGLAcSub = std::make_unique<db::Table>(database::company(), subAccountTable(dim));
        tblGLAcSub->setIndex(subSortByName_ ? QStringLiteral("SubAccountName1") : QStringLiteral("SubAccount"));
        tblGLAcSub->open();
        grid->bind(tblGLAcSub.get(), {QStringLiteral("SubAccount"), QStringLiteral("SubAccountName")},
                   {QStringLiteral("Account no."), QStringLiteral("Name")});
        grid->fitColumnsToFields({ui::scaled(kAccountColumns[0], s), ui::scaled(kAccountColumns[1], s)});
        mnuSortAccountNo->setChecked(!subSortByName_);
        mnuSortName->setChecked(subSortByName_);
    }
    // Focus is set only while the window is visible, because the constructor also calls this
    // before the first show.
    if (isVisible()) grid->setFocus();
}

void TfrmGLAccounts::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window is sized on its first show, and FormShow then runs on every show.
    firstShowSize_->onShow(grid, 12, 1); // the grid holds 12 rows; spare width to the name
    FormShow();
}

void TfrmGLAccounts::FormShow()
{
    grid->setFocus();
    // Goes back to the first row of whichever table is shown, then redraws the grid.
    shownTable().first();
    grid->reload();
    setWindowTitle(mnuFilter->isChecked() ? QStringLiteral("GL Accounts (Filtered)") : QStringLiteral("GL Accounts"));
}

void TfrmGLAccounts::setAccountsFilter(const db::Filter& filter, bool on)
{
    // The filter is kept even when filtering is off, so showGLAccounts can pass it back with on =
    // false, and Find and Print use it only while mnuFilter is ticked. For example, a non-empty
    // filter with on = false unticks the menu and clears the table's filter, but filter_ still
    // holds it.
    filter_ = filter;
    mnuFilter->setChecked(on && !filter.isEmpty());
    tblGLAccnt->setFilter(mnuFilter->isChecked() ? filter_ : db::Filter());
    // The accounts table is filtered even while a dimension is shown; the grid redraws only when
    // it is showing the accounts.
    if (shownDimension() == 0) grid->reload();
}

bool TfrmGLAccounts::LocateGLAccountID(int glAccountId)
{
    // Refreshing first lets an account saved since the last read be found. The accounts cursor
    // moves even while a dimension is shown.
    tblGLAccnt->refresh();
    const bool found = ui::locateRow(*tblGLAccnt, db::Filter::eq(QStringLiteral("GLAccountID"), glAccountId));
    if (shownDimension() == 0) grid->reload();
    return found;
}

bool TfrmGLAccounts::LocateSubAccountID(int subAccountId)
{
    // On the accounts view there is no sub-account table to search, so the result is false.
    if (shownDimension() == 0) return false;
    tblGLAcSub->refresh();
    const bool found = ui::locateRow(*tblGLAcSub, db::Filter::eq(QStringLiteral("SubAccountID"), subAccountId));
    grid->reload();
    return found;
}

void TfrmGLAccounts::btnNewClick()
{
    BusyCursor busy;
    if (shownDimension() == 0) {
        // Record windows are created on the heap and shown non-modal. The sub-account window is
        // given the dimension so it knows which table it edits.
        auto* form = new TfrmGLAccount;
        form->newAccount();
        form->show();
    } else {
        auto* form = new TfrmGLAccountSub(shownDimension());
        form->newSubAccount();
        form->show();
    }
}

void TfrmGLAccounts::btnEditClick()
{
    db::Table& t = shownTable();
    // With no rows there is nothing to edit, so Edit acts as New.
    if (t.isEmpty()) {
        btnNewClick();
        return;
    }
    BusyCursor busy;
    if (shownDimension() == 0) {
        auto* form = new TfrmGLAccount;
        // The record window opens on the ID of the grid's current row.
        form->openAccount(t.asInteger(QStringLiteral("GLAccountID")));
        form->show();
    } else {
        auto* form = new TfrmGLAccountSub(shownDimension());
        form->openSubAccount(t.asInteger(QStringLiteral("SubAccountID")));
        form->show();
    }
}

void TfrmGLAccounts::btnDeleteClick()
{
    const bool done = shownDimension() == 0 ? records::confirmAndDelete(*tblGLAccnt, accountDelete(*tblGLAccnt))
                                            : confirmAndDelete(*tblGLAcSub, subAccountDelete(*tblGLAcSub, shownDimension()));
    // The grid redraws only when the delete went ahead.
    if (done) grid->reload();
}

void TfrmGLAccounts::btnFindClick(QChar key)
{
    if (shownDimension() != 0) {
        futureVersion(QStringLiteral("Subaccounts Find"));
        return;
    }
    // The typed key, if there is one, seeds the search, and the list's filter limits it while
    // ticked. A found ID is located through LocateGLAccountID. The second callback returns the
    // name of the account chosen in the search window, for locateFound to use.
    ui::locateFound(
        findGLAccount(this, mnuFilter->isChecked() ? filter_ : db::Filter(), key), [this](int id) { return LocateGLAccountID(id); },
        [] { return TfrmGLAccountSearch::instance()->tblGLAccnt().asString(QStringLiteral("AccountName")); });
}

void TfrmGLAccounts::mnuFilterClick()
{
    if (shownDimension() != 0) {
        futureVersion(QStringLiteral("Subaccounts Filter"));
        return;
    }
    // Opens the dialog modal over the list; the dialog's applyChoices calls back into
    // setAccountsFilter and FormShow.
    TfrmGLAccountsFilter::instance()->execOver(this);
}

void TfrmGLAccounts::mnuPrintClick()
{
    if (shownDimension() != 0) {
        futureVersion(QStringLiteral("Subaccounts Print"));
        return;
    }
    // The report gets the list's index and, while ticked, its filter, so the printout matches the
    // list's order and rows.
    previewGLAccounts(tblGLAccnt->database(), tblGLAccnt->indexName(), mnuFilter->isChecked() ? filter_ : db::Filter());
}

void TfrmGLAccounts::btnTotalsClick()
{
    if (shownDimension() != 0) {
        futureVersion(QStringLiteral("GL Totals filtered by selected subaccount"));
        return;
    }
    // A refused right ends the command. Otherwise the balances window opens on the current
    // account, or on 0 when the list is empty.
    if (!shell::commandAllowed(QStringLiteral("GLBalances"), QStringLiteral("GL Totals"))) return;
    shell::openWindowOn(QStringLiteral("frmGLBalances"), tblGLAccnt->isEmpty() ? 0 : tblGLAccnt->asInteger(QStringLiteral("GLAccountID")));
}

void TfrmGLAccounts::btnHistoryClick()
{
    if (shownDimension() != 0) {
        futureVersion(QStringLiteral("GL History filtered by selected subaccount"));
        return;
    }
    if (!shell::commandAllowed(QStringLiteral("GLHistory"), QStringLiteral("GL History"))) return;
    shell::openWindowOn(QStringLiteral("frmGLHistory"), tblGLAccnt->isEmpty() ? 0 : tblGLAccnt->asInteger(QStringLiteral("GLAccountID")));
}

void TfrmGLAccounts::mnuRefreshClick()
{
    shownTable().refresh();
    grid->reload();
}

void TfrmGLAccounts::sortBy(bool byName)
{
    BusyCursor busy;
    if (shownDimension() == 0) {
        // The accounts sort lives in the kept table's index. The sub-account sort is also stored
        // in subSortByName_, because the dimension table is reopened on each switch.
        tblGLAccnt->setIndex(byName ? QStringLiteral("AccountName1") : QStringLiteral("GLAccount"));
    } else {
        subSortByName_ = byName;
        tblGLAcSub->setIndex(byName ? QStringLiteral("SubAccountName1") : QStringLiteral("SubAccount"));
    }
    (byName ? mnuSortName : mnuSortAccountNo)->setChecked(true);
    // After a new sort the cursor goes back to the first row.
    shownTable().first();
    grid->reload();
}

TfrmGLAccounts* showGLAccounts(int glAccountId)
{
    if (!shell::commandAllowed(QStringLiteral("GLAccounts"), QStringLiteral("GL Accounts"))) return nullptr;
    BusyCursor busy;
    // An open list that shows a dimension is switched back to the accounts first, because locating
    // an account and clearing the filter both act on the accounts table.
    auto* list = ui::findWindow<TfrmGLAccounts>(QStringLiteral("frmGLAccounts"));
    if (list && list->cboSubaccount->currentIndex() != 0) {
        list->cboSubaccount->setCurrentIndex(0);
        list->cboSubaccountChange();
    } else if (!list) {
        list = new TfrmGLAccounts;
    }
    // Resetting the dialog and then passing on = false make both the dialog and the list start
    // unfiltered; filter_ itself is kept.
    if (auto* filter = ui::findWindow<TfrmGLAccountsFilter>(QStringLiteral("frmGLAccountsFilter"))) filter->btnResetClick();
    list->setAccountsFilter(list->accountsFilter(), false);
    if (list->isMinimized()) list->showNormal();
    // A list that is already visible gets no show event, so FormShow is called here. A hidden list
    // runs FormShow from showEvent when show() is called.
    if (list->isVisible()) list->FormShow();
    list->show();
    list->raise();
    // ID 0 means no account. An ID that is not found also falls back to the first row.
    if (glAccountId == 0 || !list->LocateGLAccountID(glAccountId)) {
        list->tblGLAccnt->first();
        list->grid->reload();
    }
    return list;
}

} // namespace kt7::ledger
