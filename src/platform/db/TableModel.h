#pragma once
// A Qt item model over a cursor, for grids: rows in the cursor's order, range
// and filter, one column per named field. The model holds a window of rows
// read by key, never the whole table: reload() reads the block around the
// cursor's current row, fetchMore() the block after the window and
// fetchBefore() the block before it, and a window grown past MaxRows drops
// rows at its far end. Row numbers are positions in the window, so the grid's
// scroll bar is proportional to the rows held. Call reload() after the cursor
// changed its order, range or filter, or after a refresh.
//
// Readers that need every row (exports, small lookups) call fetchAll(): it
// reads from the first row to the last and holds them all until the next reload().
#include "platform/db/Table.h"

#include <QAbstractTableModel>
#include <QHash>

namespace kt7::db {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 256;
    static constexpr int MaxRows = 4 * BlockSize;

    TableModel(Table& cursor, const QStringList& fields, QObject* parent = nullptr);

    void reload();
    void fetchAll();
    int rowOf(qint64 rowId) const; // -1 when not in the window
    qint64 rowIdAt(int row) const;
    bool atStart() const { return atStart_; } // the window holds the first row
    bool atEnd() const { return atEnd_; }     // the window holds the last row

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchBefore() const { return !atStart_; }
    void fetchBefore();

signals:
    // Rows are about to be added or dropped at the top of the window, and were
    // (positive: added, negative: dropped); a view keeps the rows it shows in place.
    void aboutToShiftAtTop();
    void shiftedAtTop(int rows);

private:
    void dropFront(int count);
    void dropBack(int count);

    Table& cursor_;
    QStringList fields_;
    QList<const FieldDef*> defs_;
    QList<OrderedRow> rows_;      // the window, in order
    QHash<qint64, qint64> seqOf_; // row identity -> sequence number
    qint64 firstSeq_ = 0;         // sequence number of rows_[0]
    bool atStart_ = true, atEnd_ = true;
    bool unbounded_ = false; // fetchAll(): keep every row read
};

} // namespace kt7::db
