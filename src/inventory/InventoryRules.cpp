/*
 * Rules for the item type and warehouse master records. They cover a new item type's defaults and
 * the save checks: a required name first, then the shared master save with its uniqueness message.
 * The delete descriptors carry the record's name, a table name and a closure that returns why the
 * record is still in use, or an empty string when it is free. The warehouse descriptor also
 * carries a step that removes the warehouse's IBalance rows. unpostedUse builds its query from the
 * database's table definitions, so the quoted names come from the schema.
 */
#include "inventory/InventoryRules.h"

#include "ledger/GLAccountRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kt7::inventory {

using db::sql::quoteId;

void itemTypeNewRecord(db::Table& t)
{
    t.setValue(QStringLiteral("Inventory"), true);
    t.setValue(QStringLiteral("CostingMethod"), int(WeightedAverage));
}

Decision saveItemType(db::Table& t, qint64* id)
{
    // An empty name is refused here, before saveMasterRecord runs its uniqueness check.
    if (t.asString(QStringLiteral("TypeName")).isEmpty())
        return records::refuseRequired(QStringLiteral("TypeName"), QStringLiteral("Type Name"));
    return records::saveMasterRecord(t, QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"), ItemTypeUniqueMessage, id);
}

QString itemTypeInUse(db::Database& db, int itemTypeId)
{
    if (records::referenced(db, QStringLiteral("Item"), QStringLiteral("ItemTypeID"), itemTypeId))
        return QStringLiteral("Item(s) exist for this item type");
    return {};
}

std::optional<records::MasterDelete> itemTypeDelete(db::Table& itemTypes)
{
    // With no current row or a null key there is nothing to delete, and the caller gets nullopt.
    if (itemTypes.isEmpty() || itemTypes.isNull(QStringLiteral("ItemTypeID"))) return std::nullopt;
    const int id = itemTypes.asInteger(QStringLiteral("ItemTypeID"));
    db::Database& db = itemTypes.database();
    // The closure captures db by reference and id by value, so the Database must outlive the
    // returned MasterDelete.
    return records::MasterDelete{itemTypes.asString(QStringLiteral("TypeName")), QStringLiteral("tblItemType"),
                                 [&db, id] { return itemTypeInUse(db, id); }};
}

Decision saveWarehouse(db::Table& t, qint64* id)
{
    if (t.asString(QStringLiteral("WarehouseName")).isEmpty())
        return records::refuseRequired(QStringLiteral("WarehouseName"), QStringLiteral("Warehouse Name"));
    return records::saveMasterRecord(t, QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"), WarehouseUniqueMessage, id);
}

// Returns true when a row whose field equals id belongs to a header that is not posted; a null
// Posted counts as unposted. With no lines table the header is searched directly. Otherwise each
// line is joined to its header on key, so both tables must define that field.
bool unpostedUse(db::Database& db, const QString& header, const QString& lines, const QString& key, const QString& field, int id)
{
    const db::TableDef& h = db.table(header);
    const QString posted = QStringLiteral("H.") + quoteId(h.field(QStringLiteral("Posted"))->name);
    db::Query q(db);
    if (lines.isEmpty()) {
        q.lines() << QStringLiteral("SELECT 1 FROM ") + quoteId(h.name) + QStringLiteral(" H")
                  << QStringLiteral("WHERE H.") + quoteId(h.field(field)->name) + QStringLiteral(" = :id AND (") + posted
                         + QStringLiteral(" IS NULL OR ") + posted + QStringLiteral(" = :no)");
    } else {
        const db::TableDef& d = db.table(lines);
        const QString k = quoteId(h.field(key)->name);
        q.lines() << QStringLiteral("SELECT 1 FROM ") + quoteId(d.name) + QStringLiteral(" D JOIN ") + quoteId(h.name)
                         + QStringLiteral(" H ON H.") + k + QStringLiteral(" = D.") + quoteId(d.field(key)->name)
                  << QStringLiteral("WHERE D.") + quoteId(d.field(field)->name) + QStringLiteral(" = :id AND (") + posted
                         + QStringLiteral(" IS NULL OR ") + posted + QStringLiteral(" = :no)");
    }
    // Only existence matters; the first row makes q.next() true.
    q.lines() << QStringLiteral("LIMIT 1");
    q.bind(QStringLiteral("id"), id);
    // :no is bound to false, so only headers posted as true are left out.
    q.bind(QStringLiteral("no"), false);
    q.open();
    return q.next();
}

QString warehouseInUse(db::Database& db, int warehouseId)
{
    const QString w = QStringLiteral("WarehouseID");
    // The checks run in this order and the first hit's message is returned. For invoices only
    // unposted ones block the delete.
    if (records::referenced(db, QStringLiteral("IHist"), w, warehouseId)) return QStringLiteral("History exists for this warehouse");
    if (records::referenced(db, QStringLiteral("IReceipt"), w, warehouseId)) return QStringLiteral("Receipt(s) exist for this warehouse");
    if (records::referenced(db, QStringLiteral("IAdjust"), w, warehouseId)) return QStringLiteral("Adjustment(s) exist for this warehouse");
    if (unpostedUse(db, QStringLiteral("ARInv"), {}, {}, w, warehouseId))
        return QStringLiteral("Unposted invoice(s) exist for this warehouse");
    return {};
}

// Removes every balance row of the warehouse, whatever its quantity.
void deleteWarehouseBalances(db::Database& db, int warehouseId)
{
    const db::TableDef& b = db.table(QStringLiteral("IBalance"));
    db::Query q(db);
    q.lines() << QStringLiteral("DELETE FROM ") + quoteId(b.name)
              << QStringLiteral("WHERE ") + quoteId(b.field(QStringLiteral("WarehouseID"))->name) + QStringLiteral(" = :id");
    q.bind(QStringLiteral("id"), warehouseId);
    q.exec();
}

std::optional<records::MasterDelete> warehouseDelete(db::Table& warehouses)
{
    if (warehouses.isEmpty() || warehouses.isNull(QStringLiteral("WarehouseID"))) return std::nullopt;
    const int id = warehouses.asInteger(QStringLiteral("WarehouseID"));
    db::Database& db = warehouses.database();
    // The fourth member is left at its default; the fifth runs deleteWarehouseBalances for this
    // id.
    return records::MasterDelete{warehouses.asString(QStringLiteral("WarehouseName")),
                                 QStringLiteral("tblWarehse"),
                                 [&db, id] { return warehouseInUse(db, id); },
                                 {},
                                 [&db, id] { deleteWarehouseBalances(db, id); }};
}

} // namespace kt7::inventory
