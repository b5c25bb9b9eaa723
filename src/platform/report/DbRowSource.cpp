/*
 * Presents a Table cursor or a Query as a report's rows. The cursor source lists the table's
 * stored fields, then the given calculated fields, and reads every value through the cursor. The
 * query source keeps candidate column names, each with a kind. On first() it keeps only the
 * candidates the result has and converts values by kind as they are read. On a query source,
 * value() finds nothing until first() has filled columns_.
 */
#include "platform/report/DbRowSource.h"

#include "platform/db/SqlDialect.h"

#include <cmath>

namespace kt7::report {

// ---------------------------------------------------------------- cursor

CursorRowSource::CursorRowSource(db::Table& cursor, QStringList calculatedFields) : cursor_(cursor)
{
    // known_ holds the same names in lower case for checks that ignore letter case.
    for (const db::FieldDef& f : cursor_.definition().fields) fields_ << f.name;
    fields_ << calculatedFields;
    for (const QString& f : std::as_const(fields_)) known_.insert(f.toLower());
}

void CursorRowSource::first()
{
    // An already open cursor is refreshed, so every run of the report sees the current rows.
    if (cursor_.isOpen()) cursor_.refresh();
    else cursor_.open();
    cursor_.first();
}

void CursorRowSource::next() { cursor_.next(); }

bool CursorRowSource::eof() const { return !cursor_.isOpen() || cursor_.eof(); }

QVariant CursorRowSource::value(const QString& field) const
{
    if (eof()) return {};
    // A name not listed may still be a calculated field. A DbError for it reads as null rather
    // than stopping the report.
    if (known_.contains(field.toLower())) return cursor_.value(field);
    try {
        return cursor_.value(field); // a calculated field not listed
    } catch (const db::DbError&) {
        return {};
    }
}

// ---------------------------------------------------------------- query

DbQueryRowSource::DbQueryRowSource(const db::Database& db, db::Query& query, const QStringList& tables, QStringList moneyFields,
                                   QStringList dateFields, QStringList otherFields)
    : query_(query)
{
    QSet<QString> seen;
    auto add = [&](const QString& name, Kind kind, const db::FieldDef* def) {
        // The first listing of a name wins, so a name given in moneyFields keeps the Money kind
        // even when a table has a field of that name.
        if (seen.contains(name.toLower())) return;
        seen.insert(name.toLower());
        candidates_.append({name, kind, def});
    };
    for (const QString& f : std::as_const(moneyFields)) add(f, Kind::Money, nullptr);
    for (const QString& f : std::as_const(dateFields)) add(f, Kind::Date, nullptr);
    for (const QString& f : std::as_const(otherFields)) add(f, Kind::Other, nullptr);
    for (const QString& t : tables) {
        const db::TableDef& def = db.table(t);
        for (const db::FieldDef& f : def.fields) add(f.name, Kind::Field, &f);
    }
}

void DbQueryRowSource::first()
{
    query_.open();
    eof_ = !query_.next();
    columns_.clear();
    fields_.clear();
    if (eof_) return;
    // The result's columns among the names given (looked up once per run).
    for (const Column& c : std::as_const(candidates_)) {
        try {
            // Probing the first row: a column the result lacks throws, and that candidate is
            // skipped for the whole run.
            query_.value(c.name);
        } catch (const db::DbError&) {
            continue;
        }
        columns_ << c;
        fields_ << c.name;
    }
}

void DbQueryRowSource::next()
{
    if (!eof_) eof_ = !query_.next();
}

QVariant DbQueryRowSource::value(const QString& field) const
{
    if (eof_) return {};
    for (const Column& c : columns_) {
        if (c.name.compare(field, Qt::CaseInsensitive) != 0) continue;
        const QVariant v = query_.value(c.name);
        // A null column reads as an invalid QVariant, whatever its kind.
        if (v.isNull()) return {};
        switch (c.kind) {
        case Kind::Field: return db::sql::fromDb(*c.def, v);
        // The server's double is rounded to the nearest whole unit, so it becomes the same units a
        // 64-bit integer would give.
        case Kind::Money:
            // A server sums 64-bit integers as numeric, which may arrive as a double.
            return QVariant::fromValue(
                Money::fromUnits(v.metaType() == QMetaType::fromType<double>() ? std::llround(v.toDouble()) : v.toLongLong()));
        case Kind::Date: return db::sql::storedDate(v);
        case Kind::Other: return v;
        }
    }
    return {};
}

} // namespace kt7::report
