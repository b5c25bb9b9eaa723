#include "platform/db/TableModel.h"

#include "platform/db/DatabaseImpl.h"

namespace kt7::db {

TableModel::TableModel(Table& cursor, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), fields_(fields)
{
    for (const QString& f : fields_) {
        const FieldDef* d = cursor_.definition().field(f);
        if (!d) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(f), cursor_.definition().name, {}, f);
        defs_ << d;
    }
    reload();
}

void TableModel::reload()
{
    beginResetModel();
    ids_ = cursor_.isOpen() ? cursor_.rowIds() : QList<qint64>();
    rows_.clear();
    endResetModel();
}

void TableModel::fetchAll()
{
    while (canFetchMore()) fetchMore();
}

int TableModel::rowOf(qint64 rowId) const
{
    const int at = int(ids_.indexOf(rowId));
    return at < rows_.size() ? at : -1;
}

qint64 TableModel::rowIdAt(int row) const { return row >= 0 && row < rows_.size() ? ids_[row] : 0; }

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QVariant& v = rows_[index.row()][index.column()];
    if (role == Qt::EditRole) return v;
    if (role != Qt::DisplayRole) return {};
    if (v.metaType() == QMetaType::fromType<kt7::Money>()) return v.value<kt7::Money>().toString(2);
    return v;
}

QVariant TableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size()) return fields_[section];
    return QAbstractTableModel::headerData(section, o, role);
}

bool TableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && rows_.size() < ids_.size(); }

void TableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || rows_.size() >= ids_.size()) return;
    const int from = int(rows_.size());
    const int count = std::min<int>(BlockSize, int(ids_.size()) - from);
    const TableDef& t = cursor_.definition();
    QStringList cols{sql::RowId}, marks;
    for (const FieldDef* d : defs_) cols << sql::quoteId(d->name);
    QVariantList binds;
    for (int i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
        binds << ids_[from + i];
    }
    QSqlQuery q = cursor_.database().impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                                    .arg(cols.join(QLatin1Char(',')), sql::quoteId(t.name), sql::RowId, marks.join(QLatin1Char(','))),
                                                binds, t.name);
    QHash<qint64, QVariantList> byId;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < defs_.size(); ++c) row << sql::fromDb(*defs_[c], q.value(c + 1));
        byId.insert(q.value(0).toLongLong(), row);
    }
    beginInsertRows({}, from, from + count - 1);
    for (int i = 0; i < count; ++i)
        rows_ << byId.value(ids_[from + i], QVariantList(defs_.size())); // a row deleted meanwhile shows empty
    endInsertRows();
}

} // namespace kt7::db
