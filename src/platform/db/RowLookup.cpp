#include "platform/db/RowLookup.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/SqlDialect.h"

namespace kt7::db {

bool findRow(Database& db, const QString& table, const QString& field, const QVariant& value)
{
    if (db.inTransaction()) return db.holdRow(table, field, value);
    const TableDef& t = db.table(table);
    const FieldDef* f = t.field(field);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(field), t.name, {}, field);
    QSqlQuery q = db.impl().run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3 LIMIT 1")
                                    .arg(sql::quoteId(t.name), sql::quoteId(f->name), sql::param(db.engine(), *f)),
                                {sql::toDb(db.engine(), *f, value)}, t.name);
    return q.next();
}

} // namespace kt7::db
