#pragma once
// The one way a stored document or record is deleted. An entry window holds
// the record lock of the row it has open for change (Table::edit()); the
// delete takes that same lock first, so a delete under an open editor - of
// this program or of another workstation - is refused like any other lock
// (DbError 10258, "Record locked by another user", which the windows answer
// with their Retry question). Under the lock it runs one transaction that
// holds the row against other writers (Database::holdRecord) and then runs
// the caller's delete; a throw there rolls all of it back. A row that is gone
// raises 8708 ("Record has been changed or deleted by another user").
//
//   db::deleteRecord(db, "JV", "JVID", jvId, [&] {
//       ... read the row, refuse (return or throw) or delete the lines and the row ...
//   });
//
// Table::remove() of a single row takes the same lock itself; a delete that
// checks uses or removes other rows with the row goes through here.
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace kt7::db {

class Table;

// The row of `table` whose `keyField` equals `key` (the document's or
// record's ID). The lock is the delete's own: any editor holding the row
// refuses it.
void deleteRecord(Database& db, const QString& table, const QString& keyField, const QVariant& key, const std::function<void()>& remove);

// The cursor's current row, the lock taken for the cursor itself: `remove`
// may end with cursor.remove(). An editor with a cursor of its own refuses it.
void deleteRecord(Table& cursor, const std::function<void()>& remove);

} // namespace kt7::db
