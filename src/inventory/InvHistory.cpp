/*
 * Turns inventory history rows and the filter's choice into what the browser, the filter and the
 * export need: type texts, a structured filter, cached item and warehouse names, the document a
 * row leads to, and the export's columns and values. The names are read at once by reload and
 * looked up per row, so callers reload them before showing or exporting rows that may name new
 * items.
 */
#include "inventory/InvHistory.h"

#include "inventory/InvTotals.h"
#include "platform/db/Query.h"

namespace kt7::inventory {

QString invTransTypeText(int transType)
{
    switch (transType) {
    case 1: return QStringLiteral("Adjust");
    case 2: return QStringLiteral("Sale");
    case 3: return QStringLiteral("PO Receipt");
    case 4: return QStringLiteral("Mfg Receipt");
    case 5: return QStringLiteral("Usage");
    default: return {};
    }
}

db::Filter invHistoryFilter(const InvHistoryChoice& c)
{
    db::Filter f;
    // Only the chosen fields add a condition: with item 5 and type 2 chosen, the filter is ItemID
    // = 5 AND TransType = 2. A year or period that is present filters even when it is 0.
    if (c.itemId > 0) f = f && db::Filter::eq(QStringLiteral("ItemID"), c.itemId);
    if (c.warehouseId > 0) f = f && db::Filter::eq(QStringLiteral("WarehouseID"), c.warehouseId);
    if (c.transType > 0) f = f && db::Filter::eq(QStringLiteral("TransType"), c.transType);
    if (c.year) f = f && db::Filter::eq(QStringLiteral("GLYear"), *c.year);
    if (c.period) f = f && db::Filter::eq(QStringLiteral("GLPeriod"), *c.period);
    return f;
}

void InvNames::reload(db::Database& db)
{
    // Cleared first so that an item or warehouse deleted since the last read falls back to "".
    items_.clear();
    warehouses_.clear();
    db::Query q(db);
    q.lines() << R"(SELECT "ItemID", "ItemNo", "ItemDescription" FROM "Item")";
    for (q.open(); q.next();)
        items_.insert(q.asInteger(QStringLiteral("ItemID")),
                      {q.asString(QStringLiteral("ItemNo")), q.asString(QStringLiteral("ItemDescription"))});
    db::Query w(db);
    w.lines() << R"(SELECT "WarehouseID", "WarehouseName" FROM "Warehse")";
    for (w.open(); w.next();) warehouses_.insert(w.asInteger(QStringLiteral("WarehouseID")), w.asString(QStringLiteral("WarehouseName")));
}

InvSourceTarget invSourceTargetOf(int transType, int adjustmentId, int arInvoiceId, int receiptId)
{
    // Each type takes the ID of its own document and ignores the other two; types 4 and 5 give an
    // empty target, and the browser's Source does nothing with it.
    switch (transType) {
    case 1:
        return {QStringLiteral("frmInvAdjustment"), QStringLiteral("InvAdjustments"), QStringLiteral("Inventory Adjustments"),
                adjustmentId};
    case 2: return {QStringLiteral("frmARInvoice"), QStringLiteral("ARInvoices"), QStringLiteral("AR Invoices"), arInvoiceId};
    case 3: return {QStringLiteral("frmInvReceipt"), QStringLiteral("InvReceipts"), QStringLiteral("Inventory Receipts"), receiptId};
    default: return {};
    }
}

QList<ui::ExportColumn> invHistoryExportColumns()
{
    using K = ui::ExportKind;
    // Ten columns, in the same order as the values from invHistoryExportRow; the two lists must
    // change together.
    return {{QStringLiteral("GLYear"), K::Integer},   {QStringLiteral("Period"), K::Integer},
            {QStringLiteral("Date"), K::Date},        {QStringLiteral("Item no."), K::Text},
            {QStringLiteral("Description"), K::Text}, {QStringLiteral("Type"), K::Word},
            {QStringLiteral("Quantity"), K::Word},    {QStringLiteral("Unit Cost"), K::Money},
            {QStringLiteral("Warehouse"), K::Text},   {QStringLiteral("Transaction Description"), K::Text}};
}

QVariantList invHistoryExportRow(const db::Table& t, const InvNames& names)
{
    const int item = t.asInteger(QStringLiteral("ItemID"));
    const QVariant qty = t.value(QStringLiteral("Quantity"));
    // Item no. and description are both looked up from ItemID; a null quantity stays empty instead
    // of becoming a number.
    return {t.value(QStringLiteral("GLYear")),
            t.value(QStringLiteral("GLPeriod")),
            t.value(QStringLiteral("TransDate")),
            names.itemNo(item),
            names.itemDescription(item),
            invTransTypeText(t.asInteger(QStringLiteral("TransType"))),
            qty.isNull() ? QVariant() : QVariant(quantityText(qty.toDouble())),
            t.value(QStringLiteral("UnitCost")),
            names.warehouseName(t.asInteger(QStringLiteral("WarehouseID"))),
            t.asString(QStringLiteral("TransDescription"))};
}

} // namespace kt7::inventory
