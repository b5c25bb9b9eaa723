/*
 * Computes the lines of the twelve inventory reports. invReportInfo gives each report's options
 * and layout flags. invReportLines builds one query over IBalance joined to items, warehouses,
 * types and GL accounts, filtered only by the options that report reads. The rows are grouped per
 * item or per item and warehouse, ordered as the report prints, and valued at standard or
 * weighted-average cost. Perpetual reports then read IHist from the chosen period onward and find
 * each line by its item and warehouse key. They roll the on-hand quantity back to opening and
 * closing balances, and gather the period's totals or its moves with running balances.
 */
#include "inventory/InvReportData.h"

#include "platform/db/Query.h"

#include <QHash>

namespace kt7::inventory {

namespace {

// A CostingMethod equal to this selects the standard cost; any other value, null included, selects
// the weighted-average cost.
constexpr int kStandardCost = 2;

struct Key {
    int item, warehouse;
    bool operator==(const Key&) const = default;
};
// The item goes into the high 32 bits and the warehouse into the low 32: item 7 in warehouse 3
// hashes 7<<32|3. The quint32 cast stops a negative warehouse from sign-extending over the item
// bits.
size_t qHash(const Key& k, size_t seed = 0) { return ::qHash(qint64(k.item) << 32 | quint32(k.warehouse), seed); }

// Every other type adds to stock in the rollback and running balances below.
bool lowers(int transType) { return transType == 2 || transType == 5; } // sales and usage take stock out

} // namespace

const InvReportInfo& invReportInfo(InvReport report)
{
    // Each row holds listName, title, then the warehouse, itemType, period, perWarehouse and
    // byType flags. The rows are indexed by int(report), so they must follow the enum's order. The
    // first row, for example, reads the warehouse and item type options but not the period.
    static const InvReportInfo infos[kInvReportCount] = {
        {"Value by Item", "Inventory Value by Item", true, true, false, false, false},
        {"Value by Item /Warehouse", "Inventory Value by Item /Warehouse", false, true, false, true, false},
        {"Value by Type", "Inventory Value by Type", true, false, false, false, true},
        {"Value by Type /Item", "Inventory Value by Type /Item", true, false, false, false, true},
        {"Value by Type /Item /Warehouse", "Inventory Value by Type /Item /Warehouse", false, false, false, true, true},
        {"Value by GL Account /Item", "Inventory Value by GL Account /Item", true, false, false, false, false},
        {"Perpetual by Item", "Perpetual Inventory by Item", true, true, true, false, false},
        {"Perpetual by Item /Warehouse", "Perpetual Inventory by Item /Warehouse", false, true, true, true, false},
        {"Perpetual by Type /Item", "Perpetual Inventory by Type /Item", true, false, true, false, true},
        {"Perpetual by Type /Item /Warehouse", "Perpetual Inventory by Type /Item /Warehouse", false, false, true, true, true},
        {"Perpetual Summary by Item", "Perpetual Inventory Summary by Item", true, true, true, false, false},
        {"Perpetual Summary by Type /Item", "Perpetual Inventory Summary by Type /Item", true, false, true, false, true},
    };
    // There is no bounds check: int(report) must lie below kInvReportCount.
    return infos[int(report)];
}

QList<InvReportLine> invReportLines(db::Database& db, InvReport report, const InvReportOptions& o)
{
    const InvReportInfo& info = invReportInfo(report);
    // An option the report does not read becomes 0, which means all.
    const int warehouseId = info.warehouse ? o.warehouseId : 0;
    const int itemTypeId = info.itemType ? o.itemTypeId : 0;

    // The item (or item and warehouse) lines with their quantity on hand.
    db::Query q(db);
    // Without per-warehouse lines, the quantity is the sum over the warehouses the WHERE keeps:
    // all of them, or only the chosen one.
    const QString quantity = info.perWarehouse ? QStringLiteral(R"(B."QtyOnHand")") : QStringLiteral(R"(SUM(B."QtyOnHand"))");
    // Summed lines select a constant warehouse 0 and an empty name, so their map key below uses
    // warehouse 0.
    q.lines() << QStringLiteral(R"(SELECT B."ItemID", %1 AS "Qty", %2, I."ItemNo", I."ItemDescription", I."ItemTypeID", )"
                                R"(I."StandardCost", I."WgtAvgCost", I."InventoryGLAccountID", T."CostingMethod", T."TypeName", )"
                                R"(G."GLAccount", G."AccountName")")
                     .arg(quantity, info.perWarehouse ? QStringLiteral(R"(B."WarehouseID", W."WarehouseName")")
                                                      : QStringLiteral(R"(0 AS "WarehouseID", '' AS "WarehouseName")"))
              << R"(FROM "IBalance" B LEFT OUTER JOIN "Item" I ON B."ItemID" = I."ItemID")"
              << R"(LEFT OUTER JOIN "Warehse" W ON B."WarehouseID" = W."WarehouseID")"
              << R"(LEFT OUTER JOIN "ItemType" T ON I."ItemTypeID" = T."ItemTypeID")"
              << R"(LEFT OUTER JOIN "GLAccnt" G ON I."InventoryGLAccountID" = G."GLAccountID")";
    QStringList where;
    if (warehouseId > 0) {
        where << QStringLiteral(R"((B."WarehouseID" = :WarehouseID))");
        q.bind(QStringLiteral("WarehouseID"), warehouseId);
    }
    if (itemTypeId > 0) {
        where << QStringLiteral(R"((I."ItemTypeID" = :ItemTypeID))");
        q.bind(QStringLiteral("ItemTypeID"), itemTypeId);
    }
    // With no filter, an empty line is added and no WHERE is written.
    q.lines() << (where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")));
    // Every selected non-aggregated column must appear here for the SUM to be valid.
    if (!info.perWarehouse)
        q.lines() << R"(GROUP BY B."ItemID", I."ItemNo", I."ItemDescription", I."ItemTypeID", I."StandardCost", I."WgtAvgCost", )"
                     R"(I."InventoryGLAccountID", T."CostingMethod", T."TypeName", G."GLAccount", G."AccountName")";
    // The order is the GL account (only for that report), then the type, the item number and id,
    // then the warehouse. COALESCE sorts a missing name as an empty string, ahead of named rows.
    QStringList order;
    if (report == InvReport::ValueByGLAccountItem)
        order << QStringLiteral(R"(COALESCE(G."GLAccount", ''))") << QStringLiteral(R"(COALESCE(G."AccountName", ''))");
    if (info.byType) order << QStringLiteral(R"(COALESCE(T."TypeName", ''))");
    order << QStringLiteral(R"(COALESCE(I."ItemNo", ''))") << QStringLiteral(R"(B."ItemID")");
    if (info.perWarehouse) order << QStringLiteral(R"(COALESCE(W."WarehouseName", ''))") << QStringLiteral(R"(B."WarehouseID")");
    q.lines() << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));

    QList<InvReportLine> lines;
    QHash<Key, int> at;
    for (q.open(); q.next();) {
        InvReportLine l;
        l.itemId = q.asInteger(QStringLiteral("ItemID"));
        l.warehouseId = q.asInteger(QStringLiteral("WarehouseID"));
        l.itemTypeId = q.asInteger(QStringLiteral("ItemTypeID"));
        l.glAccountId = q.asInteger(QStringLiteral("InventoryGLAccountID"));
        l.itemNo = q.asString(QStringLiteral("ItemNo"));
        l.itemDescription = q.asString(QStringLiteral("ItemDescription"));
        l.warehouseName = q.asString(QStringLiteral("WarehouseName"));
        l.typeName = q.asString(QStringLiteral("TypeName"));
        l.glAccount = q.asString(QStringLiteral("GLAccount"));
        l.accountName = q.asString(QStringLiteral("AccountName"));
        l.quantity = q.asFloat(QStringLiteral("Qty"));
        l.unitCost = q.asInteger(QStringLiteral("CostingMethod")) == kStandardCost ? q.asMoney(QStringLiteral("StandardCost"))
                                                                                   : q.asMoney(QStringLiteral("WgtAvgCost"));
        // With a cost of 2.50 and a quantity of 4, the value is 10.00.
        l.value = l.unitCost.times(l.quantity);
        // Both start at the current on-hand quantity; the history loop below rolls them back.
        l.opening = l.closing = l.quantity;
        // Maps each line's key to its index, so history rows can find their line without a search.
        at.insert({l.itemId, l.warehouseId}, int(lines.size()));
        lines << l;
    }
    // Valuation reports, and perpetual reports with no lines, need no history.
    if (!isPerpetual(report) || lines.isEmpty()) return lines;

    // Roll back through the history of the chosen period and every later one.
    const bool summary = report == InvReport::PerpetualSummaryByItem || report == InvReport::PerpetualSummaryByTypeItem;
    db::Query h(db);
    // The year is bound under two names, one per placeholder. Year Y with period 4 matches periods
    // 4 and later of Y, and every period of later years.
    h.lines() << R"(SELECT "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransType", "TransDate", "Quantity", "TransDescription")"
              << R"(FROM "IHist" WHERE "GLYear" > :year OR ("GLYear" = :year2 AND "GLPeriod" >= :period))"
              << R"(ORDER BY "ItemID", "GLYear", "GLPeriod", "TransDate", "IHistID")";
    h.bind(QStringLiteral("year"), o.year);
    h.bind(QStringLiteral("year2"), o.year);
    h.bind(QStringLiteral("period"), o.period);
    for (h.open(); h.next();) {
        const int warehouse = h.asInteger(QStringLiteral("WarehouseID"));
        // With a warehouse chosen, rows from other warehouses do not move the line.
        if (warehouseId > 0 && warehouse != warehouseId) continue;
        const auto found = at.constFind({h.asInteger(QStringLiteral("ItemID")), info.perWarehouse ? warehouse : 0});
        // Rows for items without a line, such as those filtered out by type, are skipped.
        if (found == at.constEnd()) continue;
        InvReportLine& l = lines[*found];
        const int type = h.asInteger(QStringLiteral("TransType"));
        const double qty = h.asFloat(QStringLiteral("Quantity"));
        const bool inPeriod = h.asInteger(QStringLiteral("GLYear")) == o.year && h.asInteger(QStringLiteral("GLPeriod")) == o.period;
        // Take 10 on hand now, a sale of 3 in the period and a receipt of 5 later. The opening
        // becomes 10 - 5 + 3 = 8, and the closing becomes 10 - 5 = 5.
        const double signedQty = lowers(type) ? -qty : qty;
        l.opening -= signedQty; // every row from the period on is rolled back to its start
        if (!inPeriod) {
            l.closing -= signedQty;
            continue;
        }
        if (summary) {
            // Summary totals add the quantities unsigned; the bucket alone says which way each one
            // moved.
            if (type == 1) l.adjustments += qty;
            else if (lowers(type)) l.sales += qty;
            else l.receipts += qty;
        } else {
            // The balance is left at 0 here and filled in once the opening is known.
            l.moves << InvReportLine::Move{h.asDate(QStringLiteral("TransDate")), type, h.asString(QStringLiteral("TransDescription")), qty,
                                           0};
        }
    }
    for (InvReportLine& l : lines) {
        double running = l.opening;
        // The running balance starts at the opening and follows the moves in IHist order. An
        // opening of 8 followed by a sale of 3 gives a balance of 5.
        for (InvReportLine::Move& m : l.moves) m.balance = running += lowers(m.transType) ? -m.quantity : m.quantity;
    }
    return lines;
}

} // namespace kt7::inventory
