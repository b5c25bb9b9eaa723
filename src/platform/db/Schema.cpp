#include "platform/db/Schema.h"

#include "platform/db/DbError.h"

namespace kt7::db {

int Schema::tableNumber(const QString& name) const
{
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
    throw DbError(ErrGeneral, QStringLiteral("Table %1 does not exist").arg(bareTableName(name)), bareTableName(name));
}

} // namespace kt7::db
