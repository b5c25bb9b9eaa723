/*
 * Looks up table definitions by name without regard to case, and compares the definitions a
 * company should have with those read from its catalog. Each table is turned into text lines, one
 * per field and one per index, so a difference shows up as unequal lines at the same position. A
 * table present on only one side is reported by name.
 */
#include "platform/db/Schema.h"

#include "platform/db/DbError.h"

namespace kt7::db {

int Schema::tableNumber(const QString& name) const
{
    // The name is reduced with bareTableName before the case-blind comparison. The position
    // returned is the table's number in creation order.
    const QString bare = bareTableName(name);
    for (int i = 0; i < tables_.size(); ++i)
        if (tables_[i].name.compare(bare, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const TableDef* Schema::find(const QString& name) const
{
    int n = tableNumber(name);
    return n < 0 ? nullptr : &tables_[n];
}

const TableDef& Schema::table(const QString& name) const
{
    if (const TableDef* t = find(name)) return *t;
    // The error names the table in its bare form, both in the message and as the table of the
    // error.
    throw DbError(ErrGeneral, QStringLiteral("Table %1 does not exist").arg(bareTableName(name)), bareTableName(name));
}

// Sizes are printed only for String fields, so other types never differ by size. A primary index
// always prints " unique", so a primary key read with or without its unique flag gives the same
// line.
static QStringList describe(const TableDef& t)
{
    QStringList out;
    for (const FieldDef& f : t.fields)
        out << QStringLiteral("field %1 type %2 size %3%4")
                   .arg(f.name)
                   .arg(int(f.type))
                   .arg(f.type == FieldType::String ? f.size : 0)
                   .arg(f.required ? QStringLiteral(" required") : QString());
    for (const IndexDef& i : t.indexes)
        out << QStringLiteral("index %1 (%2)%3%4%5%6%7")
                   .arg(i.primary ? QStringLiteral("<primary>") : i.name, i.fields.join(QLatin1Char(';')),
                        i.primary ? QStringLiteral(" primary") : QString(), (i.unique || i.primary) ? QStringLiteral(" unique") : QString(),
                        i.caseInsensitive ? QStringLiteral(" case-insensitive") : QString(),
                        i.descending ? QStringLiteral(" descending") : QString(),
                        i.where.isSet() ? QStringLiteral(" where %1 %2 %3").arg(i.where.field, i.where.op).arg(i.where.value) : QString());
    return out;
}

QStringList schemaDifferences(const QList<TableDef>& expected, const QList<TableDef>& actual)
{
    QStringList out;
    for (const TableDef& want : expected) {
        auto it = std::find_if(actual.begin(), actual.end(),
                               [&](const TableDef& t) { return t.name.compare(want.name, Qt::CaseInsensitive) == 0; });
        if (it == actual.end()) {
            out << QStringLiteral("%1: missing").arg(want.name);
            continue;
        }
        const QStringList a = describe(want), b = describe(*it);
        for (int k = 0; k < std::max(a.size(), b.size()); ++k) {
            const QString x = k < a.size() ? a[k] : QStringLiteral("<none>");
            const QString y = k < b.size() ? b[k] : QStringLiteral("<none>");
            if (x != y) out << QStringLiteral("%1: expected %2, found %3").arg(want.name, x, y);
        }
    }
    // This second pass catches catalog tables that no expected definition names.
    for (const TableDef& t : actual)
        if (std::none_of(expected.begin(), expected.end(),
                         [&](const TableDef& e) { return e.name.compare(t.name, Qt::CaseInsensitive) == 0; }))
            out << QStringLiteral("%1: not defined").arg(t.name);
    return out;
}

} // namespace kt7::db
