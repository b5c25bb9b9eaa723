/*
 * Serves the browser grid from a list of balance rows. setRows stores the rows and works out each
 * row's twelve period columns under the current mode into a cache, so data only looks values up.
 * setMode changes the mode and rebuilds that cache from the stored rows.
 */
#include "ledger/GLBalanceModel.h"

#include "platform/report/Format.h"

namespace kt7::ledger {

void BalanceModel::setRows(QList<BalanceRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    periods_.clear();
    // With no mode the stored net changes show as read; with one, periodColumns decides per
    // account type. periods_ stays index-aligned with rows_.
    for (const BalanceRow& r : rows_) periods_ << (mode_ ? periodColumns(r, *mode_) : r.amounts);
    endResetModel();
}

void BalanceModel::setMode(std::optional<DataMode> mode)
{
    mode_ = mode;
    // Handing rows_ back is sound because setRows takes its argument by value, so the parameter is
    // built before rows_ is reassigned.
    setRows(rows_);
}

int BalanceModel::rowOfAccount(int glAccountId) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].glAccountId == glAccountId) return i;
    return -1;
}

QVariant BalanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const BalanceRow& r = rows_[index.row()];
    const int c = index.column();
    if (role == Qt::TextAlignmentRole)
        return c >= ColYear ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // An empty amount gives an empty cell; EditRole hands over the Money itself, DisplayRole the
    // formatted text.
    auto amount = [&](const std::optional<Money>& m) -> QVariant {
        if (!m) return {};
        if (role == Qt::EditRole) return QVariant::fromValue(*m);
        return report::formatFloat(report::BalanceFormat, *m);
    };
    switch (c) {
    case 0: return {};
    case ColAccount: return r.withSubs();
    case ColName: return r.nameWithSubs();
    case ColYear: return r.year ? QVariant(*r.year) : QVariant();
    case ColOpening: return amount(r.opening);
    // Columns 5 to 16 map to cache slots 0 to 11; column 7, for example, shows period 3.
    default: return amount(periods_[index.row()][c - ColPeriod1]);
    }
}

QVariant BalanceModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    switch (section) {
    case 0: return QString();
    case ColAccount: return QStringLiteral("Account no.");
    case ColName: return QStringLiteral("Name");
    case ColYear: return QStringLiteral("Year");
    case ColOpening: return QStringLiteral("Opening Balance");
    // Section 16 gives "Period 12".
    default: return QStringLiteral("Period %1").arg(section - ColPeriod1 + 1);
    }
}

} // namespace kt7::ledger
