#pragma once
// The look-up of a row that a check needs both while the user works (leaving
// a line of an entry window) and when the document is saved.
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

namespace kt7::db {

// Whether `table` has a row whose `field` equals `value`. Inside a
// transaction (the save's) the row is also held until that transaction ends,
// as Database::holdRow() holds it. Outside one it is only read: no write
// transaction and no row lock, so the check answers at once while another
// workstation is writing, even that very row.
//
//   if (!db::findRow(db, "Item", "ItemID", itemId)) return refuse("Item not found");
bool findRow(Database& db, const QString& table, const QString& field, const QVariant& value);

} // namespace kt7::db
