#pragma once
// Inventory History's filter: an item, a warehouse, a transaction type, a
// year and a period ("All" for either). One instance ("frmInvHistoryFilter").
#include "inventory/InvFilterDialog.h"
#include "inventory/InvHistory.h"
#include "ledger/GLBrowse.h"

namespace kt7::inventory {

class TfrmInvHistory;

class TfrmInvHistoryFilter : public InvFilterDialog {
    Q_OBJECT
public:
    explicit TfrmInvHistoryFilter(QWidget* parent = nullptr);
    static TfrmInvHistoryFilter* instance();

    // Shows the dialog modally over `window`; OK filters it.
    void showFor(TfrmInvHistory* window);
    void prepareFor(TfrmInvHistory* window);

    // The choice: a typed item resolved, the year (0 to 2050) and period
    // (1 to 12) parsed as whole numbers; raises with the dialog still open.
    InvHistoryChoice choice();
    void btnOKClick() override;
    void btnResetClick() override;

    QComboBox* cboTransType = nullptr; // "", "Adjustments", "Sales", "PO Receipts"
    ledger::AllNumberBox* yearBox = nullptr;
    ledger::AllNumberBox* periodBox = nullptr;

protected:
    void remember() override;
    void restoreRemembered() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TfrmInvHistory* window_ = nullptr;
    int savedType_ = 0;
    ledger::AllNumberBox::State savedYear_, savedPeriod_;
};

} // namespace kt7::inventory
