/*
 * Implements the row cursors a report reads. ListRowSource walks rows held in memory,
 * QueryRowSource executes a forward-only query and converts its named money and date columns as
 * they are read, and CalcRowSource wraps another source and recomputes its extra fields each time
 * the cursor moves. Each looks fields up by name through an index, and value() answers an invalid
 * QVariant past the end or for an unknown field.
 */
#include "platform/report/RowSource.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

namespace kt7::report {

RowSnapshot::RowSnapshot(const RowView& row) : order_(row.fields())
{
    values_.reserve(order_.size());
    // Copies in the row's own field order, so the snapshot's fields() lists them as the source
    // did.
    for (const QString& f : std::as_const(order_)) values_.insert(f, row.value(f));
}

ListRowSource::ListRowSource(QStringList fields, QList<QVariantList> rows) : fields_(std::move(fields)), rows_(std::move(rows))
{
    for (int i = 0; i < fields_.size(); ++i) index_.insert(fields_[i], i);
}

void ListRowSource::append(QVariantList row) { rows_.append(std::move(row)); }

QVariant ListRowSource::value(const QString& field) const
{
    if (eof()) return {};
    auto it = index_.constFind(field);
    if (it == index_.cend()) return {};
    const QVariantList& row = rows_[pos_];
    // A row shorter than the field list reads its missing trailing columns as invalid values.
    return *it < row.size() ? row[*it] : QVariant();
}

QueryRowSource::QueryRowSource(QSqlQuery query, QStringList moneyFields, QStringList dateFields)
    : query_(std::move(query)), money_(moneyFields.begin(), moneyFields.end()), dates_(dateFields.begin(), dateFields.end())
{
    // Forward-only has to be set before the query is executed, which first() does.
    query_.setForwardOnly(true);
}

void QueryRowSource::first()
{
    if (!query_.exec()) throw db::DbError(db::ErrGeneral, db::errorText(query_.lastError()));
    const QSqlRecord rec = query_.record();
    fields_.clear();
    index_.clear();
    // The field list and index are rebuilt on each execution because the columns come from the
    // executed query's record.
    for (int i = 0; i < rec.count(); ++i) {
        fields_ << rec.fieldName(i);
        index_.insert(rec.fieldName(i), i);
    }
    eof_ = !query_.next();
}

void QueryRowSource::next()
{
    if (!eof_) eof_ = !query_.next();
}

QVariant QueryRowSource::value(const QString& field) const
{
    if (eof_) return {};
    auto it = index_.constFind(field);
    if (it == index_.cend()) return {};
    QVariant v = query_.value(*it);
    // A NULL money column stays an invalid QVariant rather than becoming a zero Money.
    if (money_.contains(field)) return v.isNull() ? QVariant() : QVariant::fromValue(Money::fromUnits(v.toLongLong()));
    if (dates_.contains(field) && !v.isNull()) return db::sql::storedDate(v);
    return v;
}

CalcRowSource::CalcRowSource(RowSource& base, QStringList calcFields, Calc calc)
    : base_(base), calcFields_(std::move(calcFields)), calc_(std::move(calc))
{
}

void CalcRowSource::refresh()
{
    values_.clear();
    // The calculation is not run at the end, so value() falls through to the base, which answers
    // invalid there.
    if (!base_.eof() && calc_) calc_(base_, values_);
}

void CalcRowSource::first()
{
    base_.first();
    refresh();
}

void CalcRowSource::next()
{
    base_.next();
    refresh();
}

QVariant CalcRowSource::value(const QString& field) const
{
    auto it = values_.constFind(field);
    // A calculated field shadows a base field of the same name.
    if (it != values_.cend()) return *it;
    return base_.value(field);
}

QStringList CalcRowSource::fields() const { return base_.fields() + calcFields_; }

} // namespace kt7::report
