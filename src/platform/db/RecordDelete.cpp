/*
 * Deletes one row under the same record lock an entry window takes, then, inside a transaction,
 * holds the row against other writers and runs the caller's delete callback. Both entry points
 * first settle on the row's hidden identity, one by looking up a key and one from a cursor's
 * current row. They then pass it to deleteUnderLock, which fixes the order: lock, transaction,
 * hold, callback, commit.
 */
#include "platform/db/RecordDelete.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/Table.h"

namespace kt7::db {

namespace {

DbError gone(const QString& table) { return recordChanged(bareTableName(table)); }

// The lock comes before the transaction, so a row an editor holds is refused before anything is
// written. Locals unwind in reverse order, so on a throw the transaction ends uncommitted before
// the lock is released.
void deleteUnderLock(Database& db, const QString& table, qint64 rowId, const void* owner, const std::function<void()>& remove)
{
    // The entry window's lock first: refused while an editor has the row.
    const RecordLock lock(db, table, rowId, owner);
    Transaction tx(db);
    // A failed hold means the row cannot be held for update, and it is reported as changed or
    // deleted by another user.
    if (!db.holdRecord(table, rowId, Database::RowHold::Update)) throw gone(table);
    remove();
    tx.commit();
}

} // namespace

void deleteRecord(Database& db, const QString& table, const QString& keyField, const QVariant& key, const std::function<void()>& remove)
{
    const TableDef& t = db.table(table);
    const FieldDef* f = t.field(keyField);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("Field '%1' not found").arg(keyField), t.name, {}, keyField);
    // The key only leads to the hidden row identity, which keys the record lock. The placeholder
    // and the bound value both follow the key field's stored type.
    QSqlQuery q = db.impl().run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                    .arg(sql::RowId, sql::quoteId(t.name), sql::quoteId(f->name), sql::param(db.engine(), *f)),
                                {sql::toDb(db.engine(), *f, key)}, t.name);
    if (!q.next()) throw gone(t.name);
    const qint64 rowId = q.value(0).toLongLong();
    // The statement is released before the lock and the transaction begin.
    q.finish();
    // A null owner ties the lock to no cursor, so any editor holding the row refuses the delete.
    deleteUnderLock(db, t.name, rowId, nullptr, remove);
}

void deleteRecord(Table& cursor, const std::function<void()>& remove)
{
    const QString table = cursor.definition().name;
    // A zero row identity is refused as an empty dataset, the same as a cursor with no rows.
    if (cursor.isEmpty() || cursor.rowId() == 0)
        throw DbError(ErrGeneral, QStringLiteral("Cannot perform this operation on an empty dataset"), table);
    deleteUnderLock(cursor.database(), table, cursor.rowId(), &cursor, remove);
}

} // namespace kt7::db
