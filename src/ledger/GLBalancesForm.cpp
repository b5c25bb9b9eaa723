/*
 * Builds the GL Totals window on GLBalanceBrowser, showing the actual balances. It adds buttons,
 * File and View commands, an exclusive Data group and popup commands, then sizes the columns and
 * loads the rows. The checked Data action is read back by dataMode(), which the print uses to
 * choose how the period columns are read. The export always writes the stored amounts. History and
 * Budget act on the grid's current row. showBalancesFor finds or makes a browser by object name,
 * resets its filter, brings it forward and positions it on an account; showGLTotalsFor takes that
 * path for this window.
 */
#include "ledger/GLBalancesForm.h"
#include "platform/ui/Help.h"

#include "ledger/GLAccountsForm.h"
#include "ledger/GLBalancesFilterForm.h"
#include "ledger/GLBalancesReport.h"
#include "ledger/GLBudgetForm.h"
#include "shell/BrowseWindow.h"
#include "ledger/GLHistoryForm.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "shell/ModuleWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace kt7::ledger {

// Eleven fixed columns, then Period1 to Period12. The order must match glTotalsExportRow value for
// value, or cells land under the wrong heading.
QList<ui::ExportColumn> glTotalsExportColumns()
{
    using K = ui::ExportKind;
    QList<ui::ExportColumn> cols = {
        {QStringLiteral("GLAccount"), K::Text}, {QStringLiteral("Sub1"), K::Text},        {QStringLiteral("Sub2"), K::Text},
        {QStringLiteral("Sub3"), K::Text},      {QStringLiteral("AccountName"), K::Text}, {QStringLiteral("Sub1Name"), K::Text},
        {QStringLiteral("Sub2Name"), K::Text},  {QStringLiteral("Sub3Name"), K::Text},    {QStringLiteral("AccountType"), K::Word},
        {QStringLiteral("GLYear"), K::Integer}, {QStringLiteral("OpeningBal"), K::Money}};
    // k runs from 1, so the names are Period1 to Period12, not Period0 to Period11.
    for (int k = 1; k <= 12; ++k) cols << ui::ExportColumn{QStringLiteral("Period%1").arg(k), K::Money};
    return cols;
}

// A missing year or amount becomes a null QVariant, so the export shows an empty cell rather than
// a zero.
QVariantList glTotalsExportRow(const BalanceRow& r)
{
    auto money = [](const std::optional<Money>& m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    QVariantList v{r.glAccount,
                   r.subCodes[0],
                   r.subCodes[1],
                   r.subCodes[2],
                   r.accountName,
                   r.subNames[0],
                   r.subNames[1],
                   r.subNames[2],
                   accountTypeWord(r.accountType),
                   r.year ? QVariant(*r.year) : QVariant(),
                   money(r.opening)};
    // These are the stored amounts, never the Balance or Net Change reading that the print
    // applies.
    for (const auto& a : r.amounts) v << money(a);
    return v;
}

// The object name "frmGLBalances" is the name showGLTotalsFor searches for with findWindow before
// it makes a new window.
TfrmGLBalances::TfrmGLBalances(QWidget* parent)
    : GLBalanceBrowser(BalanceSource::Actual, QStringLiteral("frmGLBalances"), QStringLiteral("GL Totals"), parent)
{
    addButtons({{QStringLiteral("btnFilter"), QStringLiteral("Filter"), [this] { mnuFilterClick(); }},
                {QStringLiteral("btnFind"), QStringLiteral("Find"), [this] { btnFindClick(); }},
                {QStringLiteral("btnHistory"), QStringLiteral("History"), [this] { mnuHistoryClick(); }}});

    addCommand(fileMenu, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { mnuPrintClick(); });
    addCommand(fileMenu, QStringLiteral("mnuExport"), QStringLiteral("&Export..."), [this] { mnuExportClick(); });
    QMenu* data = viewMenu->addMenu(QStringLiteral("&Data"));
    mnuDataAuto = addCommand(data, QStringLiteral("mnuDataAuto"), QStringLiteral("&Auto (Balance or Net Change)"),
                             [this] { setDataMode(DataMode::Auto); });
    mnuDataBalance =
        addCommand(data, QStringLiteral("mnuDataBalance"), QStringLiteral("&Balance"), [this] { setDataMode(DataMode::Balance); });
    mnuDataNetChange =
        addCommand(data, QStringLiteral("mnuDataNetChange"), QStringLiteral("&Net Change"), [this] { setDataMode(DataMode::NetChange); });
    // A QActionGroup is exclusive by default, so checking one Data action unchecks the other two.
    // dataMode() relies on this.
    auto* group = new QActionGroup(this);
    for (QAction* a : {mnuDataAuto, mnuDataBalance, mnuDataNetChange}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // Auto is the starting mode, and dataMode() also falls back to it.
    mnuDataAuto->setChecked(true);
    addCommand(viewMenu, QStringLiteral("mnuBudget"), QStringLiteral("&Budget"), [this] { mnuBudgetClick(); });
    addCommand(viewMenu, QStringLiteral("mnuHistory"), QStringLiteral("&History"), [this] { mnuHistoryClick(); });
    finishMenus(QStringLiteral("GL Totals &Help"), 340);
    addPopup(QStringLiteral("popBudget"), QStringLiteral("Budget"), [this] { mnuBudgetClick(); });
    addPopup(QStringLiteral("popHistory"), QStringLiteral("History"), [this] { mnuHistoryClick(); });
    // Activating a row opens History for the current row, the same as the button and the menu
    // command.
    connect(grid, &AccountColumnsGrid::rowActivated, this, [this] { run([this] { mnuHistoryClick(); }); });

    // The widths are given in the grid's column order.
    sizeColumns({82, 231, 30, 93, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78, 78});
    // The first load comes after the Data actions exist, so dataMode() reads the real checked
    // state.
    reload(false);
}

// The null checks let this run before the constructor has made the actions; in that case it
// reports Auto. It never returns nullopt, which the dereference in mnuPrintClick depends on.
std::optional<DataMode> TfrmGLBalances::dataMode() const
{
    if (mnuDataBalance && mnuDataBalance->isChecked()) return DataMode::Balance;
    if (mnuDataNetChange && mnuDataNetChange->isChecked()) return DataMode::NetChange;
    return DataMode::Auto;
}

// The action is checked before mnuRefreshClick, so the reload reads the new mode through
// dataMode().
void TfrmGLBalances::setDataMode(DataMode mode)
{
    (mode == DataMode::Auto ? mnuDataAuto : mode == DataMode::Balance ? mnuDataBalance : mnuDataNetChange)->setChecked(true);
    mnuRefreshClick();
}

// With no current row, for example in an empty list, nothing opens. The row's year may be empty
// and is passed on as it is.
void TfrmGLBalances::mnuHistoryClick()
{
    const BalanceRow* r = currentRow();
    if (!r) return;
    showGLHistoryFor(r->glAccountId, r->year);
}

void TfrmGLBalances::mnuBudgetClick()
{
    const BalanceRow* r = currentRow();
    // Unlike History, Budget opens even with no row, and then passes account id 0.
    showGLBudgetFor(r ? r->glAccountId : 0);
}

void TfrmGLBalances::mnuPrintClick() { previewGLBalances(model->rows(), *dataMode()); }

void TfrmGLBalances::mnuExportClick()
{
    // The row that is current when the export starts is kept, and the last callback returns the
    // grid to it after the writer has gone through every row.
    const int at = currentIndex();
    ui::exportList(
        QStringLiteral("GLTotals"), glTotalsExportColumns(),
        [this](ui::ExportWriter& w) {
            for (const BalanceRow& r : model->rows()) w.addRow(glTotalsExportRow(r));
        },
        [this, at] { setCurrentIndex(at); });
}

void prepareGLTotals(GLBalanceBrowser* window)
{
    // findWindow only finds an existing dialog and never creates one, so a filter dialog that was
    // never opened is not made here just to be reset.
    if (auto* f = ui::findWindow<TfrmGLBalancesFilter>(filterDialogName(window->source()))) f->btnResetClick();
    window->applyFilter({});
}

GLBalanceBrowser* showBalancesFor(const QString& objectName, const QString& right, const QString& label,
                                  const std::function<GLBalanceBrowser*()>& make, int glAccountId)
{
    // A refused right returns nullptr before any window is found or made.
    if (!shell::commandAllowed(right, label)) return nullptr;
    ui::BusyCursor busy;
    auto* w = ui::findWindow<GLBalanceBrowser>(objectName);
    // make runs only when no window with that object name exists; an existing window is reused.
    if (!w) w = make();
    prepareGLTotals(w);
    shell::bringToFront(w, [w] { w->FormShow(); });
    // The account is located after the window is shown and unfiltered, so it is searched among all
    // rows.
    w->locateGLAccountID(glAccountId);
    return w;
}

TfrmGLBalances* showGLTotalsFor(int glAccountId)
{
    // The cast relies on the window named "frmGLBalances" being a TfrmGLBalances: the constructor
    // sets that name and make builds one. The result is nullptr when the right check refuses.
    return static_cast<TfrmGLBalances*>(showBalancesFor(
        QStringLiteral("frmGLBalances"), QStringLiteral("GLBalances"), QStringLiteral("GL Totals"), [] { return new TfrmGLBalances; },
        glAccountId));
}

} // namespace kt7::ledger
