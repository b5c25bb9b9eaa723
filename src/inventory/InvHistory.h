#pragma once
// Inventory History's rows: the movement rows of IHist newest first, the
// filter's choice (item, warehouse, type, year, period) as a structured
// filter, the type texts, the drill-down targets and the export.
#include "platform/db/Filter.h"
#include "platform/db/Table.h"
#include "platform/ui/ExportWriter.h"

#include <QHash>
#include <QString>
#include <optional>

namespace kt7::inventory {

// Unit costs of inventory as lists and reports show them.
inline const QString kUnitCostFormat = QStringLiteral("#,###,##0.00###;(#,###,##0.00###)");

// "Adjust" (1), "Sale" (2), "PO Receipt" (3), "Mfg Receipt" (4), "Usage" (5), "" otherwise.
QString invTransTypeText(int transType);

// What the history filter chose; the year and period are parsed already.
struct InvHistoryChoice {
    int itemId = 0, warehouseId = 0; // 0: none
    int transType = 0;               // 1 to 3; 0: none
    std::optional<int> year, period; // nullopt: "All"
    bool filters() const { return itemId > 0 || warehouseId > 0 || transType > 0 || year || period; }
};
// The filter of a choice: its conditions (item, warehouse, type, year,
// period) joined by AND, each value bound as an integer.
db::Filter invHistoryFilter(const InvHistoryChoice& choice);

// Item numbers and descriptions and warehouse names, read at once for the
// browser's and the report's lookup columns; an ID that is gone reads "".
class InvNames {
public:
    void reload(db::Database& db);
    QString itemNo(int itemId) const { return items_.value(itemId).first; }
    QString itemDescription(int itemId) const { return items_.value(itemId).second; }
    QString warehouseName(int warehouseId) const { return warehouses_.value(warehouseId); }

private:
    QHash<int, QPair<QString, QString>> items_;
    QHash<int, QString> warehouses_;
};

// Where Source leads from a row: the document window (object name), the
// right and label checked first, and the document's ID; empty for types 4, 5 and others.
struct InvSourceTarget {
    QString objectName, right, label;
    int id = 0;
    bool valid() const { return !objectName.isEmpty(); }
};
InvSourceTarget invSourceTargetOf(int transType, int adjustmentId, int arInvoiceId, int receiptId);

// The export's columns and the values of the table's current row.
QList<ui::ExportColumn> invHistoryExportColumns();
QVariantList invHistoryExportRow(const db::Table& t, const InvNames& names);

} // namespace kt7::inventory
