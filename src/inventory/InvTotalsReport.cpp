/*
 * Builds the printed Inventory Totals list. The constructor reads the rows for the given choice
 * through readInvTotals, turns each into four text values (the quantity through quantityText) in a
 * ListRowSource, and makes that source the report's data set. It then adds the shared list frame
 * with four headed columns and one detail field under each. previewInvTotals hands previewReport a
 * factory that builds this report.
 */
#include "inventory/InvTotalsReport.h"

#include "shell/ReportSetup.h"

namespace kt7::inventory {

using namespace report;

TrptInvTotals::TrptInvTotals(db::Database& db, const InvTotalsChoice& choice)
{
    rows_ = std::make_unique<ListRowSource>(QStringList{QStringLiteral("ItemNo"), QStringLiteral("ItemDescription"),
                                                        QStringLiteral("WarehouseName"), QStringLiteral("Quantity")});
    for (const InvTotalsRow& r : readInvTotals(db, choice))
        rows_->append({r.itemNo, r.itemDescription, r.warehouseName, quantityText(r.qtyOnHand)});
    // setDataSet gets a plain pointer; the rows_ member keeps the source alive as long as the
    // report.
    setDataSet(rows_.get());
    const QList<shell::ListColumn> cols = {
        {QStringLiteral("lblItemNo"), QStringLiteral("Item no."), 0, 30},
        {QStringLiteral("lblDescription"), QStringLiteral("Description"), 32, 80},
        {QStringLiteral("lblWarehouse"), QStringLiteral("Warehouse"), 114, 40},
        {QStringLiteral("lblQuantity"), QStringLiteral("Quantity On Hand"), 156, 34, Align::Right},
    };
    Band& detail = shell::addListFrame(*this, QStringLiteral("Inventory Totals"), cols);
    const Font body{QStringLiteral("Arial"), 9, false};
    const QStringList fields = {QStringLiteral("ItemNo"), QStringLiteral("ItemDescription"), QStringLiteral("WarehouseName"),
                                QStringLiteral("Quantity")};
    // fields[i] pairs with cols[i] by index, so both lists must keep the same four entries in the
    // same order; each field sits at its column's x and width, 0.5 down and 4 high.
    for (int i = 0; i < cols.size(); ++i)
        detail.addField(fields[i], fields[i], {cols[i].x, 0.5, cols[i].width, 4}, {}, cols[i].align, body);
}

TrptInvTotals::~TrptInvTotals() = default;

void previewInvTotals(db::Database& db, const InvTotalsChoice& choice)
{
    // The lambda captures db and choice by reference, so they are valid only while this call
    // lasts.
    shell::previewReport([&] { return std::make_unique<TrptInvTotals>(db, choice); });
}

} // namespace kt7::inventory
