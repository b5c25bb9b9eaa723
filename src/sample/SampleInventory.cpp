// Inventory rows of the sample company: item types, warehouses, items, the
// posted receipts and adjustments, and the history and on-hand quantities
// that they and the sample AR invoices moved.
#include "sample/SampleBuild.h"

#include <stdexcept>

namespace kt7::sample::detail {

namespace {

// One sample item. Where the price, average cost or tax codes are nullptr, the row stores null for
// that field.
struct Item {
    int id;
    const char* number;
    const char* description;
    int typeId;
    int salesAccountId;
    bool stocked; // cost-of-goods 38 and inventory 14
    const char* taxCodes;
    const char* price;
    const char* averageCost;
};

// IDs 1–9 are the stocked items whose counts, receipts, history and balances this file builds; 10,
// 10002 and 10003 are not stocked. Sales account ID 34 is 4000 Sales in the ledger chart, 72 is
// 2001 Revenue Collected in Advance and 73 is 5128 Freight. The stocked accounts 38 and 14 are
// 5000 and 1200.
const Item kItems[] = {
    {1, "1001", "Widget Type A", 1, 34, true, "PGH", "22.00", "15.20"},
    {2, "1002", "Widget Type B", 1, 34, true, "PGH", "7.50", "4.51"},
    {3, "1003", "Widget Type C", 1, 34, true, "PGH", "82.50", "56.60"},
    {4, "1004", "Bracket - Widget Type A", 4, 34, true, "PGH", "7.25", "4.87"},
    {5, "1005", "Bracket - Widget Type B", 4, 34, true, "PGH", "0.80", "0.42"},
    {6, "1007", "Bracket - Widget Type C", 4, 34, true, "PGH", "36.75", "25.51"},
    {7, "1009", "Sprocket - Small", 2, 34, true, "PGH", "8.90", "5.68"},
    {8, "1010", "Sprocket - Med", 2, 34, true, "PGH", "18.95", "11.87"},
    {9, "1011", "Sprocket - Large", 2, 34, true, "PGH", "38.50", "24.83"},
    {10, "1013", "Labor", 5, 34, false, "GH", "80.00", nullptr},
    {10002, "1016", "Deposit", 3, 72, false, nullptr, nullptr, nullptr},
    {10003, "1017", "Freight", 3, 73, false, "GH", nullptr, nullptr},
};

// nullptr gives null, otherwise the parsed amount, and money() throws on text that does not parse.
SampleValue optionalMoney(const char* amount) { return amount ? SampleValue(money(amount)) : SampleValue(); }

QList<SampleRow> itemRows()
{
    QList<SampleRow> rows;
    for (const Item& it : kItems) {
        // StandardCost is null and Notes an empty string, not null, for every item. Unstocked
        // items get null COGS and inventory accounts.
        SampleRow r = row({{"ItemID", it.id},
                           {"ItemNo", it.number},
                           {"ItemDescription", it.description},
                           {"SalesGLAccountID", it.salesAccountId},
                           {"COGSGLAccountID", it.stocked ? SampleValue(38) : SampleValue()},
                           {"InventoryGLAccountID", it.stocked ? SampleValue(14) : SampleValue()},
                           {"TaxCodes", it.taxCodes ? SampleValue(it.taxCodes) : SampleValue()},
                           {"UnitPrice", optionalMoney(it.price)},
                           {"WgtAvgCost", optionalMoney(it.averageCost)},
                           {"StandardCost", nullptr},
                           {"Suspended", false},
                           {"Notes", ""},
                           {"ItemTypeID", it.typeId}});
        rows.append(r);
    }
    return rows;
}

// One line of a posted receipt: the quantity and the unit cost in the receipt's currency, plus the
// home-currency cost its history row carries.
struct ReceiptLine {
    double quantity;
    const char* unitCost;
    const char* historyCost; // the cost in the home currency on the history row
};

// Receipt 1001 (home currency) and 1002 (currency 2), line n for item n. The
// history costs of receipt 1002 are the costs at 1.5 rounded to cents, but for
// item 5, which is stored as 0.43.
const ReceiptLine kReceiptLines[2][9] = {
    {{350, "15.25", "15.25"},
     {400, "4.50", "4.50"},
     {400, "56.00", "56.00"},
     {500, "4.85", "4.85"},
     {1200, "0.44", "0.44"},
     {800, "25.43", "25.43"},
     {550, "5.70", "5.70"},
     {200, "12.00", "12.00"},
     {750, "24.99", "24.99"}},
    {{50, "10.25", "15.38"},
     {40, "3.12", "4.68"},
     {40, "42.20", "63.30"},
     {50, "3.50", "5.25"},
     {120, "0.29", "0.43"},
     {100, "17.50", "26.25"},
     {60, "3.99", "5.99"},
     {20, "8.45", "12.68"},
     {90, "17.49", "26.24"}},
};

// The physical count quantities. Row 0 is adjustment 1 in warehouse 1 and row 1 is adjustment 2 in
// warehouse 2; column n−1 is item n. The same table feeds the adjustment lines and the history
// rows, so the two agree.
const double kCounts[2][9] = {
    {500, 309, 582, 704, 2000, 100, 329, 160, 1150},
    {31, 400, 20, 100, 227, 1000, 1000, 200, 19},
};

QList<SampleRow> balanceRows()
{
    // The quantity on hand per item (row) and warehouse (column), given as fixed numbers rather
    // than summed from the history rows.
    static const double onHand[9][2] = {
        {397, 72}, {506, 87}, {128, 39}, {951, 140}, {2697, 237}, {596, 1077}, {578, 1033}, {355, 196}, {1348, 107},
    };
    QList<SampleRow> rows;
    // 18 rows in item-major order: item 1 in warehouse 1, item 1 in warehouse 2, then item 2, and
    // so on.
    for (int item = 1; item <= 9; ++item)
        for (int wh = 1; wh <= 2; ++wh) rows.append(row({{"ItemID", item}, {"WarehouseID", wh}, {"QtyOnHand", onHand[item - 1][wh - 1]}}));
    return rows;
}

// One inventory movement, turned into an IHist row by historyRow. A default unitCost stays null on
// the row.
struct Movement {
    int itemId;
    int warehouseId;
    QDate date;
    int transType; // 1 adjustment, 2 sale, 3 receipt
    double quantity;
    SampleValue unitCost;
    QString description;
    const char* linkField; // the back-link to the document
    int linkId;
};

SampleRow historyRow(const Movement& m)
{
    const QString link = QString::fromLatin1(m.linkField);
    // Only the field that linkField names gets linkId, and the other two back-links stay null. A
    // receipt movement thus has a ReceiptID and null AdjustmentID and ARInvoiceID.
    auto linkValue = [&](const char* field) { return link == QLatin1String(field) ? SampleValue(m.linkId) : SampleValue(); };
    // IHistID is numbered by the table in append order.
    return row({{"ItemID", m.itemId},
                {"WarehouseID", m.warehouseId},
                {"GLYear", m.date.year()},
                {"GLPeriod", m.date.month()},
                {"TransType", m.transType},
                {"TransDate", m.date},
                {"Quantity", m.quantity},
                {"UnitCost", m.unitCost},
                {"TransDescription", m.description},
                {"ReceiptID", linkValue("ReceiptID")},
                {"AdjustmentID", linkValue("AdjustmentID")},
                {"ARInvoiceID", linkValue("ARInvoiceID")}});
}

// The sale movements of the stocked lines of the AR invoices whose IDs lie in
// [firstId, lastId], in invoice and Seq order: each takes the warehouse, date
// and period of its invoice.
void appendSales(QList<SampleRow>& rows, const TableRows& tables, int firstId, int lastId)
{
    // Copies of the tables built so far. Both must already be in the map, so the receivables
    // builder has to run first; otherwise this throws.
    const QList<SampleRow> invoices = tables.value(QStringLiteral("ARInv"));
    const QList<SampleRow> lines = tables.value(QStringLiteral("ARInvDet"));
    if (invoices.isEmpty() || lines.isEmpty()) throw std::logic_error("sample invoices needed for the history");
    for (const SampleRow& inv : invoices) {
        const int id = int(inv.value(QStringLiteral("ARInvoiceID")).toInt());
        // The vouchers date invoice IDs 0–4 in the previous month and 5–11 in the current month.
        // This lets the two calls in historyRows place the sales on either side of the receipts.
        if (id < firstId || id > lastId) continue;
        for (const SampleRow& line : lines) {
            if (line.value(QStringLiteral("ARInvoiceID")).toInt() != id) continue;
            const int item = int(line.value(QStringLiteral("ItemID")).toInt());
            // IDs 1–9 are exactly the stocked entries of kItems, so lines for labor, deposit or
            // freight make no movement.
            if (item < 1 || item > 9) continue; // only stocked items move
            // A sale takes its warehouse and date from the invoice and its quantity from the line.
            // Its unit cost stays null.
            rows.append(historyRow({item,
                                    int(inv.value(QStringLiteral("WarehouseID")).toInt()),
                                    inv.value(QStringLiteral("InvoiceDate")).toDate(),
                                    2,
                                    line.value(QStringLiteral("Quantity")).toDouble(),
                                    {},
                                    QStringLiteral("AR Invoice: ") + inv.value(QStringLiteral("InvoiceNo")).toText(),
                                    "ARInvoiceID",
                                    id}));
        }
    }
}

// In date order: the counts on the 1st of the previous month, that month's
// sales, the receipts and the samples taken on the 1st of this month, then
// this month's sales.
QList<SampleRow> historyRows(const SampleDates& d, const TableRows& tables)
{
    QList<SampleRow> rows;
    // Adjustment n counts warehouse n, item by item, on the 1st of the previous month: 18 rows
    // from kCounts.
    for (int adj = 0; adj < 2; ++adj)
        for (int item = 1; item <= 9; ++item)
            rows.append(historyRow(
                {item, adj + 1, d.previous(1), 1, kCounts[adj][item - 1], {}, QStringLiteral("Physical Count"), "AdjustmentID", adj + 1}));
    appendSales(rows, tables, 0, 4);
    static const char* const receiptTexts[2] = {"Receipt: 1001   PO: 1507", "Receipt: 1002   PO: 1508"};
    // Receipt 1 goes to warehouse 1 and receipt 2 to warehouse 2, as in receiptRows. The history
    // row's unit cost is the home-currency cost, e.g. 15.38 rather than 10.25 for item 1 of
    // receipt 1002.
    for (int rec = 0; rec < 2; ++rec)
        for (int item = 1; item <= 9; ++item) {
            const ReceiptLine& l = kReceiptLines[rec][item - 1];
            rows.append(historyRow({item, rec + 1, d.current(1), 3, l.quantity, money(l.historyCost),
                                    QString::fromLatin1(receiptTexts[rec]), "ReceiptID", rec + 1}));
        }
    // Adjustment 3 takes one each of items 1–3 out of warehouse 1, matching its three lines in
    // adjustmentLineRows.
    for (int item = 1; item <= 3; ++item)
        rows.append(historyRow({item, 1, d.current(1), 1, -1.0, {}, QStringLiteral("Samples"), "AdjustmentID", 3}));
    appendSales(rows, tables, 5, 11);
    return rows;
}

// The line totals tie to the ledger. Receipt 1 sums to 77112.00 (350 × 15.25 + … + 750 × 24.99),
// the inventory line of voucher 1024 for vendor 10007. Receipt 2 sums to 6267.60, the USD payable
// of voucher 1025, whose inventory line of 9401.40 is that amount at 1.5.
QList<SampleRow> receiptRows(const SampleDates& d)
{
    return {
        row({{"ReceiptID", 1},
             {"ReceiptNo", "1001"},
             {"GLYear", d.thisYear},
             {"GLPeriod", d.thisMonth},
             {"ReceiptDate", d.current(1)},
             {"PurchaseOrderNo", "1507"},
             {"VendorID", 10007},
             {"WarehouseID", 1},
             {"Posted", true}}),
        row({{"ReceiptID", 2},
             {"ReceiptNo", "1002"},
             {"GLYear", d.thisYear},
             {"GLPeriod", d.thisMonth},
             {"ReceiptDate", d.current(1)},
             {"PurchaseOrderNo", "1508"},
             {"VendorID", 10005},
             {"WarehouseID", 2},
             {"Posted", true}}),
    };
}

QList<SampleRow> receiptLineRows()
{
    // 18 lines; within each receipt, Seq equals the item ID.
    QList<SampleRow> rows;
    for (int rec = 0; rec < 2; ++rec)
        for (int item = 1; item <= 9; ++item) {
            const ReceiptLine& l = kReceiptLines[rec][item - 1];
            rows.append(row(
                {{"ReceiptID", rec + 1}, {"Seq", item}, {"ItemID", item}, {"QtyReceived", l.quantity}, {"UnitCost", money(l.unitCost)}}));
        }
    return rows;
}

QList<SampleRow> adjustmentRows(const SampleDates& d)
{
    return {
        row({{"AdjustmentID", 1},
             {"GLYear", d.prevYear},
             {"GLPeriod", d.prevMonth},
             {"AdjDate", d.previous(1)},
             {"AdjDescription", "Physical Count"},
             {"WarehouseID", 1},
             {"Posted", true}}),
        row({{"AdjustmentID", 2},
             {"GLYear", d.prevYear},
             {"GLPeriod", d.prevMonth},
             {"AdjDate", d.previous(1)},
             {"AdjDescription", "Physical Count"},
             {"WarehouseID", 2},
             {"Posted", true}}),
        row({{"AdjustmentID", 3},
             {"GLYear", d.thisYear},
             {"GLPeriod", d.thisMonth},
             {"AdjDate", d.current(1)},
             {"AdjDescription", "Samples"},
             {"WarehouseID", 1},
             {"Posted", true}}),
    };
}

QList<SampleRow> adjustmentLineRows()
{
    // 21 lines: nine per count adjustment, then three for adjustment 3, with Seq starting at 1 in
    // each.
    QList<SampleRow> rows;
    for (int adj = 0; adj < 2; ++adj)
        for (int item = 1; item <= 9; ++item)
            rows.append(row({{"AdjustmentID", adj + 1}, {"Seq", item}, {"ItemID", item}, {"Quantity", kCounts[adj][item - 1]}}));
    // Three items taken out of stock as samples.
    for (int item = 1; item <= 3; ++item) rows.append(row({{"AdjustmentID", 3}, {"Seq", item}, {"ItemID", item}, {"Quantity", -1.0}}));
    return rows;
}

} // namespace

// The variant is not used: the inventory rows are the same in both. IHist is built from out while
// out already holds the receivables tables; none of the inventory tables inserted here are read by
// it.
void addInventoryTables(TableRows& out, const SampleDates& d, SampleVariant)
{
    out.insert(QStringLiteral("IAdjDet"), adjustmentLineRows());
    out.insert(QStringLiteral("IAdjust"), adjustmentRows(d));
    out.insert(QStringLiteral("IBalance"), balanceRows());
    out.insert(QStringLiteral("IHist"), historyRows(d, out));
    out.insert(QStringLiteral("IRecDet"), receiptLineRows());
    out.insert(QStringLiteral("IReceipt"), receiptRows(d));
    out.insert(QStringLiteral("Item"), itemRows());
    // Each next value is one past the highest one used in this file: item number 1017 and ID
    // 10003, adjustment 3, receipt ID 2 and receipt number 1002.
    out.insert(QStringLiteral("ItemCtl"), {row({{"NextItemNo", 1018},
                                                {"NextItemID", 10004},
                                                {"NextInvAdjustmentID", 4},
                                                {"NextInvReceiptID", 3},
                                                {"NextInvReceiptNo", 1003}})});
    // Only the inventory types 1, 2 and 4 get a costing method. The sundry and labor types, which
    // hold the unstocked items, store null.
    out.insert(QStringLiteral("ItemType"),
               {row({{"ItemTypeID", 1}, {"TypeName", "Widgets"}, {"Inventory", true}, {"CostingMethod", 1}}),
                row({{"ItemTypeID", 2}, {"TypeName", "Sprockets"}, {"Inventory", true}, {"CostingMethod", 1}}),
                row({{"ItemTypeID", 3}, {"TypeName", "Sundry items"}, {"Inventory", false}, {"CostingMethod", nullptr}}),
                row({{"ItemTypeID", 4}, {"TypeName", "Brackets"}, {"Inventory", true}, {"CostingMethod", 1}}),
                row({{"ItemTypeID", 5}, {"TypeName", "Labor"}, {"Inventory", false}, {"CostingMethod", nullptr}})});
    out.insert(QStringLiteral("Warehse"), {row({{"WarehouseID", 1}, {"WarehouseName", "Our Warehouse"}}),
                                           row({{"WarehouseID", 2}, {"WarehouseName", "United Storage"}})});
}

} // namespace kt7::sample::detail
