#pragma once
// The prints of GL Totals (TrptGLBalances: its rows with the period columns
// as the window's data mode reads them, and report totals in the Balance and
// Net Change modes) and of GL Budget (TrptGLBudget: the stored amounts, no totals).
#include "ledger/GLBalanceRows.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace kt7::ledger {

class TrptGLBalances : public report::Report {
public:
    // `mode` none: the budget's print.
    TrptGLBalances(const QList<BalanceRow>& rows, std::optional<DataMode> mode);
    ~TrptGLBalances() override;

private:
    std::unique_ptr<report::ListRowSource> rows_;
};

class TrptGLBudget : public TrptGLBalances {
public:
    explicit TrptGLBudget(const QList<BalanceRow>& rows) : TrptGLBalances(rows, std::nullopt) {}
};

// "Data: Auto (Balance or Net Change)", "Data: Net Change", "Data: Balance".
QString dataModeLabel(DataMode mode);

// The print commands: need a default printer, then preview.
void previewGLBalances(const QList<BalanceRow>& rows, DataMode mode);
void previewGLBudget(const QList<BalanceRow>& rows);

} // namespace kt7::ledger
