#pragma once
// The figures of the inventory reports. Valuation: the quantity on hand
// (per item summed over warehouses, or per item and warehouse) times the
// item's unit cost (the standard cost for a standard-cost type, else the
// weighted-average cost), rounded to cents. Perpetual: the movement of one
// fiscal period, rolled back from the current quantity on hand through the
// history rows of that period and every later one (a later year counts as
// later periods).
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kt7::inventory {

// The twelve reports in the wizard's order.
enum class InvReport {
    ValueByItem,
    ValueByItemWhse,
    ValueByType,
    ValueByTypeItem,
    ValueByTypeItemWhse,
    ValueByGLAccountItem,
    PerpetualByItem,
    PerpetualByItemWhse,
    PerpetualByTypeItem,
    PerpetualByTypeItemWhse,
    PerpetualSummaryByItem,
    PerpetualSummaryByTypeItem,
};
constexpr int kInvReportCount = 12;

struct InvReportInfo {
    QString listName, title;
    bool warehouse = false, itemType = false, period = false; // the options the report reads
    bool perWarehouse = false;                                // one line per item and warehouse
    bool byType = false;                                      // grouped by item type
};
const InvReportInfo& invReportInfo(InvReport report);
inline bool isPerpetual(InvReport r) { return int(r) >= int(InvReport::PerpetualByItem); }

// The wizard's choices; an option the report does not read is ignored.
struct InvReportOptions {
    int warehouseId = 0; // 0: all
    int itemTypeId = 0;  // 0: all
    int period = 1, year = 2000;
};

// One line of a report: an item (summed over the warehouses chosen) or one
// item in one warehouse; names of deleted items, types, warehouses and
// accounts are empty.
struct InvReportLine {
    int itemId = 0, warehouseId = 0, itemTypeId = 0, glAccountId = 0;
    QString itemNo, itemDescription, warehouseName, typeName, glAccount, accountName;
    double quantity = 0; // on hand now
    // Valuation.
    Money unitCost, value;
    // Perpetual.
    struct Move {
        QDate date;
        int transType = 0;
        QString description;
        double quantity = 0, balance = 0;
    };
    double opening = 0, closing = 0;
    double receipts = 0, adjustments = 0, sales = 0; // summaries
    QList<Move> moves;                               // listings: the period's rows, by date
};

// The lines of a report in its order, with their figures.
QList<InvReportLine> invReportLines(db::Database& db, InvReport report, const InvReportOptions& options);

} // namespace kt7::inventory
