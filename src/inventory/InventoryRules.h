#pragma once
// Item types and warehouses without their windows: their save rules and the
// uses that stop their delete.
#include "ledger/GLAccountRules.h"
#include "platform/db/Table.h"

#include <QString>

namespace kt7::inventory {

// Item type costing methods as stored.
enum CostingMethod { WeightedAverage = 1, Standard = 2 };

inline const QString ItemTypeUniqueMessage = QStringLiteral("Type Name must be unique");
inline const QString WarehouseUniqueMessage = QStringLiteral("Warehouse Name must be unique");

// A new item type: stocked, weighted average.
void itemTypeNewRecord(db::Table& itemType);
// "Field 'Type Name' must have a value", then the write (a new type takes
// max(ItemTypeID)+1, given in `id`); a name clash in any letter case is
// refused with "Type Name must be unique", both on TypeName.
Decision saveItemType(db::Table& itemType, qint64* id = nullptr);
// "Item(s) exist for this item type" while an item has the type; "" otherwise.
QString itemTypeInUse(db::Database& db, int itemTypeId);

// The list's delete of the cursor's current type; nullopt without a row.
std::optional<records::MasterDelete> itemTypeDelete(db::Table& itemTypes);

// "Field 'Warehouse Name' must have a value", then the write as for item
// types, a clash refused with "Warehouse Name must be unique" (on WarehouseName).
Decision saveWarehouse(db::Table& warehouse, qint64* id = nullptr);
// Why a warehouse may not be deleted, tested in this order: inventory
// history, receipts (posted or not), adjustments, unposted AR invoices (whose
// posting would write history for it); "" when nothing holds it.
QString warehouseInUse(db::Database& db, int warehouseId);
// Deletes the on-hand rows of the warehouse (part of its delete).
void deleteWarehouseBalances(db::Database& db, int warehouseId);
// The list's delete of the cursor's current warehouse, its on-hand rows
// deleted with it in the same transaction; nullopt without a row.
std::optional<records::MasterDelete> warehouseDelete(db::Table& warehouses);

// True when an unposted document of `header` (whose lines in `lines` share
// `key`) has a line whose `field` equals `id`, or, with `lines` empty, when an
// unposted `header` row itself has `field` equal to `id`.
bool unpostedUse(db::Database& db, const QString& header, const QString& lines, const QString& key, const QString& field, int id);

} // namespace kt7::inventory
