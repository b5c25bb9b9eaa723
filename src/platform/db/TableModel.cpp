/*
 * Serves a grid from a sliding window of rows that it reads from the cursor by key. Each row held
 * gets a sequence number. reload() numbers the rows around the cursor's current row from a
 * negative start, and fetchMore() and fetchBefore() extend the numbering at either end, so rowOf()
 * turns a row identity into a window position by subtracting firstSeq_. Once the window grows past
 * MaxRows, and fetchAll() has not been called, its far end is dropped, and the hash and the
 * atStart_/atEnd_ flags are kept in step.
 */
#include "platform/db/TableModel.h"

#include "platform/db/DatabaseImpl.h"

namespace kt7::db {

TableModel::TableModel(Table& cursor, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), fields_(fields)
{
    for (const QString& f : fields_) {
        const FieldDef* d = cursor_.definition().field(f);
        // An unknown field name throws, so defs_ always holds one definition per column, in column
        // order.
        if (!d) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(f), cursor_.definition().name, {}, f);
        defs_ << d;
    }
    reload();
}

void TableModel::reload()
{
    beginResetModel();
    rows_.clear();
    seqOf_.clear();
    firstSeq_ = 0;
    unbounded_ = false;
    atStart_ = atEnd_ = true;
    if (cursor_.isOpen() && !cursor_.isEmpty()) {
        const OrderedRow at = cursor_.currentRow();
        // Half a block is read before the current row and the rest at and after it, with the
        // current row first among those because `inclusive` is set. With BlockSize 256 that is up
        // to 128 rows back and 128 ahead.
        const int before = BlockSize / 2;
        QList<OrderedRow> back = cursor_.readRows(&at, false, before, defs_);
        const QList<OrderedRow> ahead = cursor_.readRows(&at, true, BlockSize - before, defs_, true);
        // A read shorter than asked means the table's end on that side was reached.
        atStart_ = back.size() < before;
        atEnd_ = ahead.size() < BlockSize - before;
        std::reverse(back.begin(), back.end());
        // The backward read comes nearest first, so it is reversed into order; numbering from
        // -back.size() gives the current row sequence 0.
        firstSeq_ = -qint64(back.size());
        rows_ = back + ahead;
        for (int i = 0; i < rows_.size(); ++i) seqOf_.insert(rows_[i].id, firstSeq_ + i);
    }
    endResetModel();
}

void TableModel::fetchAll()
{
    // A window that does not hold the first row is emptied, so fetchMore's empty-window branch
    // starts reading again from the first row.
    if (!atStart_) {
        beginResetModel();
        rows_.clear();
        seqOf_.clear();
        firstSeq_ = 0;
        atStart_ = true;
        atEnd_ = false;
        endResetModel();
    }
    // Set before fetching so that fetchMore keeps every row instead of dropping the front.
    unbounded_ = true;
    while (canFetchMore()) fetchMore();
}

int TableModel::rowOf(qint64 rowId) const
{
    const auto it = seqOf_.constFind(rowId);
    // Positions stay right after rows are dropped at the front because firstSeq_ moves with them.
    // For example, with firstSeq_ at -128, sequence 5 is row 133.
    return it == seqOf_.constEnd() ? -1 : int(*it - firstSeq_);
}

qint64 TableModel::rowIdAt(int row) const { return row >= 0 && row < rows_.size() ? rows_[row].id : 0; }

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QVariant& v = rows_[index.row()].values.value(index.column());
    if (role == Qt::EditRole) return v;
    if (role != Qt::DisplayRole) return {};
    // Money displays with two decimals; the edit role returns the raw value.
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) return v.value<kt7::Money>().toString(2);
    return v;
}

QVariant TableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size()) return fields_[section];
    return QAbstractTableModel::headerData(section, o, role);
}

bool TableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_ && cursor_.isOpen(); }

void TableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || atEnd_ || !cursor_.isOpen()) return;
    // An empty window reads from the first row; otherwise reading continues after the last row
    // held, which is excluded.
    const QList<OrderedRow> more =
        rows_.isEmpty() ? cursor_.readRows(nullptr, true, BlockSize, defs_) : cursor_.readRows(&rows_.last(), true, BlockSize, defs_);
    atEnd_ = more.size() < BlockSize;
    if (!more.isEmpty()) {
        const int from = int(rows_.size());
        beginInsertRows({}, from, from + int(more.size()) - 1);
        for (const OrderedRow& r : more) {
            seqOf_.insert(r.id, firstSeq_ + rows_.size());
            rows_ << r;
        }
        endInsertRows();
    }
    // For example, a window of 1024 rows that takes another block of 256 drops its first 256 rows.
    if (!unbounded_ && rows_.size() > MaxRows) dropFront(int(rows_.size()) - MaxRows);
}

void TableModel::fetchBefore()
{
    if (atStart_ || rows_.isEmpty() || !cursor_.isOpen()) return;
    QList<OrderedRow> more = cursor_.readRows(&rows_.first(), false, BlockSize, defs_);
    atStart_ = more.size() < BlockSize;
    if (!more.isEmpty()) {
        std::reverse(more.begin(), more.end());
        const int n = int(more.size());
        // The signals bracket the insert so that a view can keep its visible rows in place while
        // rows are added above them.
        emit aboutToShiftAtTop();
        beginInsertRows({}, 0, n - 1);
        // The new rows take the sequence numbers just below the old first row.
        firstSeq_ -= n;
        for (int i = 0; i < n; ++i) seqOf_.insert(more[i].id, firstSeq_ + i);
        rows_ = more + rows_;
        endInsertRows();
        emit shiftedAtTop(n);
    }
    if (!unbounded_ && rows_.size() > MaxRows) dropBack(int(rows_.size()) - MaxRows);
}

void TableModel::dropFront(int count)
{
    emit aboutToShiftAtTop();
    beginRemoveRows({}, 0, count - 1);
    for (int i = 0; i < count; ++i) seqOf_.remove(rows_[i].id);
    rows_.remove(0, count);
    firstSeq_ += count;
    atStart_ = false;
    endRemoveRows();
    emit shiftedAtTop(-count);
}

void TableModel::dropBack(int count)
{
    const int from = int(rows_.size()) - count;
    beginRemoveRows({}, from, int(rows_.size()) - 1);
    for (int i = from; i < rows_.size(); ++i) seqOf_.remove(rows_[i].id);
    rows_.resize(from);
    atEnd_ = false;
    endRemoveRows();
}

} // namespace kt7::db
