#pragma once
// Inventory Totals' filter: one item and/or one warehouse. One instance
// ("frmInvTotalsFilter"); the main menu shows it modally in front of the
// totals window, and its OK rebuilds and shows that window.
#include "inventory/InvFilterDialog.h"
#include "inventory/InvTotals.h"

namespace kt7::inventory {

class TfrmInvTotalsFilter : public InvFilterDialog {
    Q_OBJECT
public:
    explicit TfrmInvTotalsFilter(QWidget* parent = nullptr);
    static TfrmInvTotalsFilter* instance();

    // The choice (a typed item number resolved first; raises when unknown).
    InvTotalsChoice choice();
    // Finds or creates the totals window, filters it and shows it.
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kt7::inventory
