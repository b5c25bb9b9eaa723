#pragma once
// A Qt item model over a cursor, for grids: one row per cursor row in the
// cursor's order, range and filter, one column per named field. Rows are read
// from the database in blocks as the view scrolls (canFetchMore/fetchMore);
// nothing is read for rows never shown. Call reload() after the cursor
// changed its order, range or filter, or after a refresh.
//
// Readers that need every row (exports, reports) call fetchAll() first.
#include "platform/db/Table.h"

#include <QAbstractTableModel>
#include <QHash>

namespace kt7::db {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 256;

    TableModel(Table& cursor, const QStringList& fields, QObject* parent = nullptr);

    void reload();
    void fetchAll();
    int rowOf(qint64 rowId) const;      // -1 when not (yet) in the model
    qint64 rowIdAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    Table& cursor_;
    QStringList fields_;
    QList<const FieldDef*> defs_;
    QList<qint64> ids_;
    QList<QVariantList> rows_; // loaded rows, in order
};

} // namespace kt7::db
