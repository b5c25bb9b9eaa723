#pragma once
// Inventory movements: the one way stock moves. Receipt posting, adjustment
// posting and AR invoice posting hand each document to InventoryMovement,
// which appends one history row (IHist) per line and changes the quantity on
// hand (IBalance) of the line's item in the document's warehouse, line by
// line; a receipt also moves each line's item weighted-average cost from the
// stock before that line. A document's writes take a fixed handful of
// statements whatever its number of lines.
//
// The caller holds the table lock of IBalance (and of Item for receipts) and
// runs post() inside the document's own transaction, so the quantities read
// are the ones written over.
#include "platform/db/Database.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kt7::inventory {

// IHist.TransType.
enum class StockTransType { Adjustment = 1, Sale = 2, Receipt = 3 };

// One line of a document as it moves stock.
struct StockLine {
    int itemId = 0;
    double quantity = 0; // as the document states it (the history row's Quantity)
    kt7::Money unitCost; // receipts: the unit cost in the home currency
};

// A document's movements: what its history rows share, and its lines in order.
struct StockDocument {
    StockTransType transType = StockTransType::Adjustment;
    int warehouseId = 0;
    int glYear = 0;
    int glPeriod = 0;
    QDate transDate;
    QString description;                                  // the history rows' TransDescription
    int receiptId = 0, adjustmentId = 0, arInvoiceId = 0; // the back-link of its kind
    QList<StockLine> lines;
};

// The history description of a receipt: "Receipt: <no>", then "   PO: <po>" when there is one.
QString receiptHistoryText(const QString& receiptNo, const QString& purchaseOrderNo);

// An on-hand quantity after a change of an existing balance row: the sum
// rounded to 6 decimals (an exact half to the even neighbour).
double roundQuantity(double quantity);

// The weighted-average cost after receiving `received` at `homeCost` onto
// `onHandBefore` (all warehouses) held at `currentCost`; nullopt when the
// cost stays as it is (the new quantity not above 0.000001, or the new value
// not above 0). The intermediate values are whole ten-thousandths (halves to
// even); the result is rounded to cents, except that a cost taken over from
// the line (nothing on hand, or no cost yet) is the line's cost as it is.
std::optional<kt7::Money> weightedAverageCost(kt7::Money currentCost, double onHandBefore, double received, kt7::Money homeCost);

class InventoryMovement {
public:
    explicit InventoryMovement(db::Database& db);
    ~InventoryMovement();
    InventoryMovement(const InventoryMovement&) = delete;
    InventoryMovement& operator=(const InventoryMovement&) = delete;

    // Writes the document's history rows and on-hand changes (and, for a
    // receipt, its items' weighted-average costs), in line order. The signed
    // change of a line is its quantity for receipts and adjustments and minus
    // its quantity for sales. A first movement of an item in a warehouse
    // creates the balance row holding exactly the change; later ones round
    // the sum to 6 decimals. A document naming an item that does not exist
    // cannot be posted soundly: nothing is written and the missing items are
    // returned (in line order, each once); empty once the document is written.
    QList<int> post(const StockDocument& doc);

    // The quantity on hand of an item, in one warehouse or over all of them.
    double onHand(int itemId, int warehouseId);
    double onHand(int itemId);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace kt7::inventory
