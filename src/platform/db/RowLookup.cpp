/*
 * Answers whether a row exists: it holds the row through the database inside a transaction, and
 * otherwise runs a plain read.
 */
#include "platform/db/RowLookup.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/SqlDialect.h"

namespace kt7::db {

bool findRow(Database& db, const QString& table, const QString& field, const QVariant& value)
{
    // The hold itself answers whether the row exists.
    if (db.inTransaction()) return db.holdRow(table, field, value);
    const RowProbe probe = rowProbe(db, table, field, value);
    return db.impl().run(probe.select, probe.binds, probe.table).next();
}

} // namespace kt7::db
