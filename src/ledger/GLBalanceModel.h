#pragma once
// The grid model of GL Totals and GL Budget over their rows.
#include "ledger/GLBalanceRows.h"

#include <QAbstractTableModel>

namespace kt7::ledger {

// The grid's rows: column 0 is blank (width 0), then account no., name, year,
// opening balance and the twelve periods. Display text in DisplayRole, the
// value in EditRole.
class BalanceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColAccount = 1, ColName = 2, ColYear = 3, ColOpening = 4, ColPeriod1 = 5, ColumnCount = 17;
    explicit BalanceModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(QList<BalanceRow> rows);
    const QList<BalanceRow>& rows() const { return rows_; }
    void setMode(std::optional<DataMode> mode); // none: the stored amounts (budgets)
    int rowOfAccount(int glAccountId) const;    // first row of the account, -1 when none

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QList<BalanceRow> rows_;
    QList<Amounts> periods_;
    std::optional<DataMode> mode_;
};

} // namespace kt7::ledger
