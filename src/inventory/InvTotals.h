#pragma once
// Inventory Totals' rows: the quantity on hand of each item in each warehouse
// (the IBalance rows, with the item's number and description and the
// warehouse's name, empty where the item or warehouse is gone), optionally
// for one item and/or one warehouse, by item number or by description.
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kt7::inventory {

// What the totals filter chose and how the list is sorted.
struct InvTotalsChoice {
    int itemId = 0;      // 0: every item
    int warehouseId = 0; // 0: every warehouse
    bool byDescription = false;
    bool filters() const { return itemId > 0 || warehouseId > 0; }
};

struct InvTotalsRow {
    int itemId = 0, warehouseId = 0;
    double qtyOnHand = 0;
    QString itemNo, itemDescription, warehouseName;
};

// The query lines of a choice: select, from and joins, the filter line
// ("WHERE (B."ItemID" = :ItemID) AND (B."WarehouseID" = :WarehouseID)",
// either alone, or empty) and the sort line; the IDs are bound, never written.
void setInvTotalsQuery(db::Query& query, const InvTotalsChoice& choice);
QList<InvTotalsRow> readInvTotals(db::Database& db, const InvTotalsChoice& choice);

// A quantity as lists and reports show it: at most 15 significant digits,
// no exponent, no trailing zeros ("0.3", "-2", "12.5").
QString quantityText(double quantity);

} // namespace kt7::inventory
