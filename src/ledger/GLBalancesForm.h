#pragma once
// GL Totals: the read-only browser of the period totals posting keeps, one
// row per account, sub-accounts and year (and one per account without
// totals), with the period columns read as net changes, running balances or
// by account type. One instance ("frmGLBalances"), hidden on close and reused
// until the company is closed.
#include "ledger/GLBalanceBrowser.h"
#include "platform/ui/ExportWriter.h"

namespace kt7::ledger {

// The export's columns and a row's values (the stored period amounts, whatever the data mode).
QList<ui::ExportColumn> glTotalsExportColumns();
QVariantList glTotalsExportRow(const BalanceRow& row);

class TfrmGLBalances : public GLBalanceBrowser {
    Q_OBJECT
public:
    explicit TfrmGLBalances(QWidget* parent = nullptr);

    QAction* mnuDataAuto = nullptr;
    QAction* mnuDataBalance = nullptr;
    QAction* mnuDataNetChange = nullptr;

    void setDataMode(DataMode mode);
    void mnuHistoryClick();
    void mnuBudgetClick();
    void mnuPrintClick();
    void mnuExportClick();

protected:
    std::optional<DataMode> dataMode() const override;
};

// Opens GL Totals from another window (the chart of accounts, GL Budget):
// checks the GLBalances right, resets the filter, shows the window and
// positions it on the account (first row when it is not listed).
TfrmGLBalances* showGLTotalsFor(int glAccountId);
// Shows the browser `objectName` (made by `make` where there is none) after
// the `right` check (named `label`), unfiltered, positioned on the account.
GLBalanceBrowser* showBalancesFor(const QString& objectName, const QString& right, const QString& label,
                                  const std::function<GLBalanceBrowser*()>& make, int glAccountId);
// The main menu's command: unfiltered, first row.
void prepareGLTotals(GLBalanceBrowser* window);

} // namespace kt7::ledger
