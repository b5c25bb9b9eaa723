#pragma once
// Entry of one inventory receipt or adjustment: the document's header and
// lines kept in memory and written together, in one transaction, when it is
// saved; cancelling discards them and the stored document stays as it was.
// The receipt and adjustment entry windows (TfrmInvReceipt,
// TfrmInvAdjustment) are thin over it.
//
// Its rules decide and never ask: the edit gate, line changes and the save
// return a Decision (allowed, or refused with the message and the control to
// focus, or the period warning to confirm); the window shows it and asks.
#include "inventory/InvPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Money.h"
#include "platform/db/Table.h"
#include "platform/system/Decision.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kt7::inventory {

// The columns of the lines grid: receipts Quantity, Item no., Description,
// Unit Cost; adjustments the first three.
enum class StockColumn { Quantity = 0, ItemNo = 1, Description = 2, UnitCost = 3 };

// The controls a refusal puts the focus on (objectNames of the entry windows).
inline const QString StockPeriodField = QStringLiteral("editGLPeriod");
inline const QString StockVendorField = QStringLiteral("editVendorNo");
inline const QString StockWarehouseField = QStringLiteral("cboWarehouse");
inline const QString StockNumberField = QStringLiteral("editReceiptNo");
inline const QString StockDescriptionField = QStringLiteral("editAdjDescription");
inline const QString StockReceiptDateField = QStringLiteral("editReceiptDate");
inline const QString StockAdjDateField = QStringLiteral("editAdjDate");
inline const QString StockLinesField = QStringLiteral("DBGrid1");

struct StockEntryHeader {
    int id = 0;        // ReceiptID or AdjustmentID
    QString receiptNo; // receipts
    std::optional<int> glYear;
    std::optional<int> glPeriod;
    QDate date;              // ReceiptDate or AdjDate
    QString purchaseOrderNo; // receipts
    int vendorId = 0;        // receipts; 0 for none
    QString description;     // adjustments
    int warehouseId = 0;     // 0 for none
    bool posted = false;
};

struct StockEntryLine {
    int seq = 0;                        // 0 until the line is first saved
    int itemId = 0;                     // 0 for none
    std::optional<double> quantity;     // QtyReceived or Quantity
    std::optional<kt7::Money> unitCost; // receipts, in the vendor's currency
    bool blank() const { return seq == 0 && itemId == 0 && !quantity && !unitCost; }
};

class StockEntry {
public:
    StockEntry(db::Database& db, StockDocumentKind kind);
    ~StockEntry();
    StockEntry(const StockEntry&) = delete;
    StockEntry& operator=(const StockEntry&) = delete;

    db::Database& database() const { return db_; }
    StockDocumentKind kind() const { return kind_; }
    bool receipt() const { return kind_ == StockDocumentKind::Receipt; }

    // A new document: its ID (and a receipt's number) taken from ItemCtl at
    // once (used up even when the document is cancelled), today's date, the
    // company's default period. Nothing else is written until save().
    void startNew();
    // An existing document as stored; false when it is gone.
    bool open(int id);

    StockEntryHeader& header() { return h_; }
    const StockEntryHeader& header() const { return h_; }
    const QList<StockEntryLine>& lines() const { return lines_; }

    bool isNew() const { return new_; }
    bool changing() const { return new_ || changing_; }
    bool modified() const { return modified_; }
    void markModified() { modified_ = true; }

    // Receipts: "New Inventory Receipt" while a new receipt has no number or
    // no vendor, else "Receipt <no>". Adjustments: "New Inventory Adjustment"
    // while a new one has no description, else the description.
    QString caption() const;

    // The edit gate, run before every change. A new document or one already
    // in change passes; an existing one takes its record lock and is read
    // again, and a posted one is refused (information). A lock held
    // elsewhere raises DbError 10258.
    Decision beginChange();

    // Line changes; each runs the edit gate first.
    Decision appendLine();
    Decision setQuantity(int row, std::optional<double> quantity);
    Decision setItem(int row, int itemId);
    Decision setUnitCost(int row, std::optional<kt7::Money> cost);
    Decision deleteLine(int row);
    // Puts line `row` back as `line` (the window's undo of a line); nothing
    // happens when the row holds it already.
    Decision restoreLine(int row, const StockEntryLine& line);
    // The checks the save makes of line `row`, run when the user leaves the
    // line for another: a refusal names the row and column to focus. A line
    // appended and never filled passes (the save drops it).
    Decision checkLine(int row) const;

    QString itemNo(int row) const;
    QString itemDescription(int row) const;

    // Saves header and lines in one transaction. Refused (with the control,
    // and for a line its row and column) when a check fails (a new receipt's
    // vendor suspended since it was chosen among them); the period
    // warning needs confirmation and is passed with `periodWarningAccepted`.
    Decision save(bool periodWarningAccepted = false);
    // Discards every change and releases the record lock.
    void cancel();

private:
    void readLines();
    QString headerTable() const;
    QString linesTable() const;
    QString key() const;

    db::Database& db_;
    StockDocumentKind kind_;
    std::unique_ptr<db::Table> doc_; // holds the record lock while an existing document changes
    StockEntryHeader h_;
    QList<StockEntryLine> lines_;
    bool new_ = false;
    bool changing_ = false;
    bool modified_ = false;
};

// The receipts' and adjustments' "posted" information texts.
QString postedDocumentMessage(StockDocumentKind kind);

} // namespace kt7::inventory
