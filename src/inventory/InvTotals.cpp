/*
 * Builds and runs the Inventory Totals query, and formats quantities for display.
 * setInvTotalsQuery rewrites the query from scratch, adds a WHERE only for IDs above zero and
 * binds them by name. readInvTotals opens the query and copies each row into an InvTotalsRow in
 * the query's order.
 */
#include "inventory/InvTotals.h"

#include <cmath>

namespace kt7::inventory {

void setInvTotalsQuery(db::Query& q, const InvTotalsChoice& c)
{
    // The text and the binds are cleared first, so a reused query keeps nothing from an earlier
    // choice.
    q.setSql({});
    q.clearBinds();
    q.lines() << R"(SELECT B."ItemID", B."WarehouseID", B."QtyOnHand", I."ItemNo", I."ItemDescription", W."WarehouseName")"
              << R"(FROM "IBalance" B)"
              << R"(LEFT OUTER JOIN "Item" I ON B."ItemID" = I."ItemID")"
              << R"(LEFT OUTER JOIN "Warehse" W ON B."WarehouseID" = W."WarehouseID")";
    QStringList parts;
    if (c.itemId > 0) {
        parts << QStringLiteral(R"((B."ItemID" = :ItemID))");
        q.bind(QStringLiteral("ItemID"), c.itemId);
    }
    if (c.warehouseId > 0) {
        parts << QStringLiteral(R"((B."WarehouseID" = :WarehouseID))");
        q.bind(QStringLiteral("WarehouseID"), c.warehouseId);
    }
    // When there is no filter, an empty line is added instead of a WHERE.
    q.lines() << (parts.isEmpty() ? QString() : QStringLiteral("WHERE ") + parts.join(QStringLiteral(" AND ")));
    // Missing items or warehouses sort as empty text, and the two IDs break ties, so rows with
    // equal names keep a fixed order.
    q.lines() << (c.byDescription
                      ? QStringLiteral(
                          R"(ORDER BY COALESCE(I."ItemDescription", ''), COALESCE(W."WarehouseName", ''), B."ItemID", B."WarehouseID")")
                      : QStringLiteral(
                          R"(ORDER BY COALESCE(I."ItemNo", ''), COALESCE(W."WarehouseName", ''), B."ItemID", B."WarehouseID")"));
}

QList<InvTotalsRow> readInvTotals(db::Database& db, const InvTotalsChoice& choice)
{
    db::Query q(db);
    setInvTotalsQuery(q, choice);
    QList<InvTotalsRow> rows;
    for (q.open(); q.next();) {
        InvTotalsRow r;
        r.itemId = q.asInteger(QStringLiteral("ItemID"));
        r.warehouseId = q.asInteger(QStringLiteral("WarehouseID"));
        r.qtyOnHand = q.asFloat(QStringLiteral("QtyOnHand"));
        r.itemNo = q.asString(QStringLiteral("ItemNo"));
        r.itemDescription = q.asString(QStringLiteral("ItemDescription"));
        r.warehouseName = q.asString(QStringLiteral("WarehouseName"));
        rows << r;
    }
    return rows;
}

QString quantityText(double quantity)
{
    // NaN and infinities are left as Qt writes them.
    if (!std::isfinite(quantity)) return QString::number(quantity);
    if (quantity == 0) return QStringLiteral("0");
    // 15 significant digits hide binary noise: 0.1 + 0.2 shows as "0.3".
    QString s = QString::number(quantity, 'g', 15);
    if (s.contains(QLatin1Char('e'))) { // very large or small: plain digits, still 15 significant
        // The decimals keep 15 significant digits. For example, 1e-7 has exponent -7, gets 21
        // decimals and trims to "0.0000001"; 1e20 gets 0 decimals and has no point to trim.
        const int exponent = int(std::floor(std::log10(std::fabs(quantity))));
        s = QString::number(quantity, 'f', std::max(0, 14 - exponent));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
    }
    return s;
}

} // namespace kt7::inventory
