/*
 * SQL text and binding helpers for batch statements. Columns resolves one table's field
 * definitions and renders quoted names, engine placeholders, bound stored values, and PostgreSQL
 * array parameters built by turning rows into columns. BatchStatement prepares its text once per
 * Shape and reuses the cached QSqlQuery. AddToRow builds on these to add an amount to a keyed row,
 * inserting the row if absent, and RowHold checks that a set of keys exists, taking shared row
 * locks on PostgreSQL.
 */
#include "platform/db/BatchStatements.h"

#include "platform/db/SqlDialect.h"

#include <QSqlError>
#include <set>

namespace kt7::db {

// Joins n copies with ", ": ("?", 3) gives "?, ?, ?"; n of 0 gives "".
QString repeated(const QString& one, int n)
{
    QStringList all;
    all.reserve(n);
    for (int i = 0; i < n; ++i) all << one;
    return all.join(QStringLiteral(", "));
}

// Builds an array literal: null or invalid values become bare NULL, others are quoted, and dates
// use ISO form; the values a"b and null give {"a\"b",NULL}.
QString arrayText(const QVariantList& storedValues)
{
    QStringList items;
    items.reserve(storedValues.size());
    for (const QVariant& v : storedValues) {
        if (!v.isValid() || v.isNull()) {
            items << QStringLiteral("NULL");
            continue;
        }
        QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        // Backslashes are escaped before quotes, otherwise the backslashes added for quotes would
        // be doubled again.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        items << QLatin1Char('"') + text + QLatin1Char('"');
    }
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// ---------------------------------------------------------------- Columns

Columns::Columns(const Database& db, const QString& table, const QStringList& fields) : engine_(db.engine()), table_(table)
{
    const TableDef& def = db.table(table);
    for (const QString& name : fields) {
        const FieldDef* f = def.field(name);
        // An unknown field throws at construction, so later calls can index fields_ without
        // checking.
        if (!f) throw DbError(ErrGeneral, QStringLiteral("Table %1 has no field %2").arg(table, name), table, {}, name);
        fields_ << f;
    }
}

QString Columns::names(const QString& prefix) const
{
    QStringList out;
    for (const FieldDef* f : fields_) out << prefix + sql::quoteId(f->name);
    return out.join(QStringLiteral(", "));
}

QString Columns::name(int i) const { return sql::quoteId(fields_.at(i)->name); }

QString Columns::param(int i) const { return sql::param(engine_, *fields_.at(i)); }

QString Columns::row() const
{
    QStringList out;
    for (const FieldDef* f : fields_) out << sql::param(engine_, *f);
    return QLatin1Char('(') + out.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString Columns::rows(int n) const { return repeated(row(), n); }

void Columns::bind(QVariantList& binds, const QVariantList& values) const
{
    // A value count that differs from the field count throws before anything is appended to
    // `binds`.
    if (values.size() != fields_.size())
        throw DbError(ErrGeneral, QStringLiteral("%1 values for %2 fields of %3").arg(values.size()).arg(fields_.size()).arg(table_),
                      table_);
    for (int i = 0; i < values.size(); ++i) binds << sql::toStored(engine_, table_, *fields_[i], values[i]);
}

QString Columns::arrays() const
{
    QStringList out;
    for (const FieldDef* f : fields_) {
        // Array parameters always use the PostgreSQL placeholder form, whatever engine_ is.
        QString p = sql::param(Engine::PostgreSQL, *f);
        out << p.insert(p.size() - 1, QStringLiteral("[]")); // CAST(? AS integer) -> CAST(? AS integer[])
    }
    return out.join(QStringLiteral(", "));
}

// Turns rows into columns: rows (1,a) and (2,b) give two binds, {"1","2"} and {"a","b"}; each row
// passes through bind, so a row of the wrong length throws, and no rows gives "{}" per column.
void Columns::bindArrays(QVariantList& binds, const QList<QVariantList>& rows) const
{
    std::vector<QVariantList> columns(fields_.size());
    for (const QVariantList& row : rows) {
        QVariantList stored;
        bind(stored, row);
        for (int i = 0; i < stored.size(); ++i) columns[i] << stored[i];
    }
    for (const QVariantList& c : columns) binds << QVariant(arrayText(c));
}

// ---------------------------------------------------------------- BatchStatement

BatchStatement::BatchStatement(Database& db, const QString& table, const QString& text)
    : BatchStatement(db, table, [text](const Shape&) { return text; })
{
}

// The text function receives the shape's first entry, which RowHold uses as the row count.
BatchStatement::BatchStatement(Database& db, const QString& table, std::function<QString(int rows)> text)
    : BatchStatement(db, table, [text = std::move(text)](const Shape& s) { return text(s[0]); })
{
}

BatchStatement::BatchStatement(Database& db, const QString& table, std::function<QString(const Shape& shape)> text)
    : db_(db), table_(table), text_(std::move(text))
{
}

// Each shape is prepared once and cached; a failed prepare throws a classified error and leaves
// nothing cached.
QSqlQuery& BatchStatement::prepared(const Shape& shape)
{
    auto it = prepared_.find(shape);
    if (it != prepared_.end()) return it->second;
    QSqlQuery q = db_.statement();
    if (!q.prepare(text_(shape))) throw db_.classify(q.lastError(), table_);
    return prepared_.emplace(shape, q).first->second;
}

QSqlQuery& BatchStatement::exec(const Shape& shape, const QVariantList& binds)
{
    QSqlQuery& q = prepared(shape);
    db_.execPrepared(q, binds, table_);
    return q;
}

// ---------------------------------------------------------------- AddToRow

AddToRow::AddToRow(Database& db, const QString& table, const QString& keyField, const QString& amountField)
    : columns_(db, table, {keyField, amountField}), alone_(db, table, text(values()))
{
}

QString AddToRow::text(const QString& source) const
{
    // Inserts the key and amount, or on a key conflict adds the amount to the existing one,
    // treating NULL as 0: a stored 10 plus 3 gives 13, and a missing key is inserted with 3.
    return QStringLiteral("INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5 = COALESCE(%1.%5, 0) + excluded.%5")
        .arg(sql::quoteId(columns_.table()), columns_.names(), source, columns_.name(0), columns_.name(1));
}

QString AddToRow::values() const { return QStringLiteral("VALUES ") + columns_.row(); }

QVariantList AddToRow::binds(const QVariant& key, kt7::Money amount) const
{
    QVariantList out;
    columns_.bind(out, {key, QVariant::fromValue(amount)});
    return out;
}

void AddToRow::exec(const QVariant& key, kt7::Money amount) { alone_.exec(binds(key, amount)); }

// ---------------------------------------------------------------- RowHold

RowHold::RowHold(Database& db, const QString& table, const QString& keyField)
    : server_(db.engine() == Engine::PostgreSQL), key_(db, table, {keyField}), statement_(db, table, [this](int n) { return text(n); })
{
}

QString RowHold::text(int n) const
{
    const QString t = sql::quoteId(key_.table()), k = key_.name(0);
    if (!server_) return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3").arg(t, k, key_.param(0));
    // FOR SHARE NOWAIT share-locks the found rows, and a conflicting lock makes the statement fail
    // at once instead of waiting.
    return QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3) FOR SHARE NOWAIT").arg(t, k, repeated(key_.param(0), n));
}

// Removes repeats and keeps the first order: [3, 1, 3] gives [3, 1].
QList<int> RowHold::distinct(const QList<int>& keys)
{
    QList<int> out;
    std::set<int> seen;
    for (int k : keys)
        if (seen.insert(k).second) out << k;
    return out;
}

QVariantList RowHold::binds(const QList<int>& distinctKeys) const
{
    QVariantList out;
    for (int k : distinctKeys) key_.bind(out, {k});
    return out;
}

// Duplicates are removed first so the count of returned rows can match the key count; no keys
// returns true, and the per-key path stops at the first key not found.
bool RowHold::hold(const QList<int>& keys)
{
    const QList<int> all = distinct(keys);
    if (all.isEmpty()) return true;
    if (!server_) {
        for (int k : all) {
            QSqlQuery& q = statement_.exec(binds({k}));
            const bool found = q.next();
            q.finish();
            if (!found) return false;
        }
        return true;
    }
    // The shape is the key count, so each distinct count prepares and caches its own IN list.
    QSqlQuery& q = statement_.exec(int(all.size()), binds(all));
    int found = 0;
    while (q.next()) ++found;
    q.finish();
    return found == int(all.size());
}

} // namespace kt7::db
