/*
 * Holds one receipt or adjustment in memory, as a header and an ordered list of lines, for an
 * entry window. startNew or open loads it. Every line edit goes through beginChange, which on the
 * first change of a stored document rereads the header row, takes its record lock by editing it,
 * rechecks Posted and rereads the lines. save drops blank lines, checks the header, then in one
 * transaction holds the referenced rows, rewrites the header and replaces all stored lines. cancel
 * releases the lock and reloads the stored document. The flags new_, changing_ and modified_ track
 * which of these phases the entry is in.
 */
#include "inventory/StockEntry.h"

#include "database/FiscalPeriod.h"
#include "payables/VendorRules.h"
#include "platform/db/Query.h"
#include "platform/db/RowLookup.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <tuple>

namespace kt7::inventory {

namespace {

// An empty optional becomes a null QVariant, so an unset year or period is stored as NULL rather
// than 0.
QVariant optionalValue(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

// Appended to every refusal text from checkLine.
const QString kUndo = QStringLiteral("...\nMake changes or press Esc to undo");

} // namespace

QString postedDocumentMessage(StockDocumentKind kind)
{
    if (kind == StockDocumentKind::Receipt)
        return QStringLiteral("Posted receipts cannot be changed...\n\nTo undo a receipt after posting, you must \"reverse\" it "
                              "(enter it again with the opposite amount).");
    return QStringLiteral("Posted adjustments cannot be changed...\n\nTo undo an adjustment after posting, you must \"reverse\" it "
                          "(enter it again with the opposite amount).");
}

StockEntry::StockEntry(db::Database& db, StockDocumentKind kind) : db_(db), kind_(kind) {}

// cancel can reach the database (releasing the lock, rereading the document); any exception is
// swallowed because a destructor must not throw.
StockEntry::~StockEntry()
{
    try {
        cancel();
    } catch (...) {
    }
}

QString StockEntry::headerTable() const { return receipt() ? QStringLiteral("IReceipt") : QStringLiteral("IAdjust"); }
QString StockEntry::linesTable() const { return receipt() ? QStringLiteral("IRecDet") : QStringLiteral("IAdjDet"); }
QString StockEntry::key() const { return receipt() ? QStringLiteral("ReceiptID") : QStringLiteral("AdjustmentID"); }

void StockEntry::startNew()
{
    // A document held in change mode is released before the new one replaces it.
    cancel();
    const QString ctl = QStringLiteral("ItemCtl");
    StockEntryHeader h;
    // The counter has no floor: the first document of a company is number 0.
    h.id = int(db_.allocateCounter(ctl, receipt() ? QStringLiteral("NextInvReceiptID") : QStringLiteral("NextInvAdjustmentID")));
    // Only receipts get a number. The lambda keeps the receipt number counter between 1001 and
    // 10,000,000: a stored 0 gives "1001", a stored 5000 stays "5000".
    if (receipt())
        h.receiptNo = QString::number(db_.allocateCounter(ctl, QStringLiteral("NextInvReceiptNo"),
                                                          [](qint64 v) { return v < 1001 || v > 10'000'000 ? qint64(1001) : v; }));
    const database::GLPeriod p = database::defaultGLPeriod(database::CompanyPeriods::read(db_), kt7::clock().today());
    h.glYear = p.year;
    h.glPeriod = p.period;
    h.date = kt7::clock().today();
    h_ = h;
    lines_.clear();
    // Nothing is written yet, though both counters have already been advanced; the header row is
    // inserted only by save.
    new_ = true;
    changing_ = modified_ = false;
}

bool StockEntry::open(int id)
{
    cancel();
    // A fresh table per open; when the id is not found doc_ is dropped, so a later beginChange on
    // this entry is refused.
    doc_ = std::make_unique<db::Table>(db_, headerTable());
    doc_->open();
    if (!doc_->locate({key()}, {id})) {
        doc_.reset();
        return false;
    }
    StockEntryHeader h;
    const db::Table& t = *doc_;
    h.id = id;
    // Null period columns stay empty optionals rather than 0, so save's required-field checks can
    // still catch them.
    h.glYear = t.isNull(QStringLiteral("GLYear")) ? std::nullopt : std::optional<int>(t.asInteger(QStringLiteral("GLYear")));
    h.glPeriod = t.isNull(QStringLiteral("GLPeriod")) ? std::nullopt : std::optional<int>(t.asInteger(QStringLiteral("GLPeriod")));
    h.warehouseId = t.asInteger(QStringLiteral("WarehouseID"));
    h.posted = t.asBoolean(QStringLiteral("Posted"));
    if (receipt()) {
        h.receiptNo = t.asString(QStringLiteral("ReceiptNo"));
        h.date = t.asDate(QStringLiteral("ReceiptDate"));
        h.purchaseOrderNo = t.asString(QStringLiteral("PurchaseOrderNo"));
        h.vendorId = t.asInteger(QStringLiteral("VendorID"));
    } else {
        h.date = t.asDate(QStringLiteral("AdjDate"));
        h.description = t.asString(QStringLiteral("AdjDescription"));
    }
    h_ = h;
    readLines();
    new_ = changing_ = modified_ = false;
    return true;
}

void StockEntry::readLines()
{
    db::Query q(db_);
    // Receipts select four columns (QtyReceived and UnitCost), adjustments three (Quantity), which
    // is why value(3) is read only for receipts. Ordering by "Seq" keeps row indexes in stored
    // order.
    q.lines() << QStringLiteral(R"(SELECT "Seq", "ItemID", %1%2 FROM %3 WHERE %4 = :id ORDER BY "Seq")")
                     .arg(receipt() ? QStringLiteral(R"("QtyReceived")") : QStringLiteral(R"("Quantity")"),
                          receipt() ? QStringLiteral(R"(, "UnitCost")") : QString(), db::sql::quoteId(linesTable()),
                          db::sql::quoteId(key()));
    q.bind(QStringLiteral("id"), h_.id);
    lines_.clear();
    for (q.open(); q.next();) {
        StockEntryLine l;
        l.seq = q.value(0).toInt();
        l.itemId = q.value(1).toInt();
        if (!q.value(2).isNull()) l.quantity = q.value(2).toDouble();
        // The stored cost is an integer count of Money units; a null cost or quantity leaves the
        // field unset.
        if (receipt() && !q.value(3).isNull()) l.unitCost = Money::fromUnits(q.value(3).toLongLong());
        lines_ << l;
    }
}

QString StockEntry::caption() const
{
    if (receipt()) {
        // A new receipt keeps the "New" caption until both its number and vendor are set.
        if (new_ && (h_.receiptNo.isEmpty() || h_.vendorId == 0)) return QStringLiteral("New Inventory Receipt");
        return QStringLiteral("Receipt ") + h_.receiptNo;
    }
    if (new_ && h_.description.isEmpty()) return QStringLiteral("New Inventory Adjustment");
    return h_.description;
}

// The gate before any edit, checked in order: posted in memory informs; a new document or one
// already in change mode passes; a document no longer loaded is refused. Otherwise the stored
// header is re-fetched and locked before change mode starts.
Decision StockEntry::beginChange()
{
    if (h_.posted) return Decision::inform(postedDocumentMessage(kind_));
    if (new_ || changing_) return Decision::allow();
    if (!doc_) return Decision::refuse(db::recordChangedMessage());
    // Re-fetching by its own row id gets the row as stored now; false means it was deleted
    // elsewhere.
    if (!doc_->gotoRowId(doc_->rowId())) throw db::recordChanged(doc_->definition().name);
    doc_->edit(); // the record lock, and the row as it is now
    if (doc_->asBoolean(QStringLiteral("Posted"))) {
        // Cancelling the edit releases the lock just taken.
        doc_->cancel();
        h_.posted = true; // posted meanwhile on another workstation
        return Decision::inform(postedDocumentMessage(kind_));
    }
    // Lines changed since the window read them are taken as they are now.
    readLines();
    changing_ = true;
    return Decision::allow();
}

Decision StockEntry::appendLine()
{
    if (Decision d = beginChange(); !d) return d;
    // The appended blank line marks the entry modified, but save drops it if it is never filled.
    lines_.append(StockEntryLine{});
    modified_ = true;
    return Decision::allow();
}

Decision StockEntry::setQuantity(int row, std::optional<double> quantity)
{
    // An out-of-range row is refused with no message before beginChange, so no lock is taken for
    // it.
    if (row < 0 || row >= lines_.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    lines_[row].quantity = quantity;
    modified_ = true;
    return Decision::allow();
}

Decision StockEntry::setItem(int row, int itemId)
{
    if (row < 0 || row >= lines_.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    lines_[row].itemId = itemId;
    modified_ = true;
    return Decision::allow();
}

Decision StockEntry::setUnitCost(int row, std::optional<Money> cost)
{
    if (row < 0 || row >= lines_.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    lines_[row].unitCost = cost;
    modified_ = true;
    return Decision::allow();
}

Decision StockEntry::deleteLine(int row)
{
    if (row < 0 || row >= lines_.size()) return Decision::refuse({});
    if (Decision d = beginChange(); !d) return d;
    lines_.removeAt(row);
    modified_ = true;
    return Decision::allow();
}

Decision StockEntry::restoreLine(int row, const StockEntryLine& line)
{
    if (row < 0 || row >= lines_.size()) return Decision::refuse({});
    const StockEntryLine& l = lines_.at(row);
    // A line restored unchanged passes without beginChange, so an undo that changes nothing
    // neither locks the document nor marks it modified.
    if (std::tie(l.seq, l.itemId, l.quantity, l.unitCost) == std::tie(line.seq, line.itemId, line.quantity, line.unitCost))
        return Decision::allow();
    if (Decision d = beginChange(); !d) return d;
    lines_[row] = line;
    modified_ = true;
    return Decision::allow();
}

QString StockEntry::itemNo(int row) const
{
    const int id = lines_.at(row).itemId;
    // Item id 0 means no item chosen and gives empty text without a lookup.
    return id ? db::lookUpField(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), id, QStringLiteral("ItemNo")).toString() : QString();
}

QString StockEntry::itemDescription(int row) const
{
    const int id = lines_.at(row).itemId;
    return id ? db::lookUpField(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), id, QStringLiteral("ItemDescription")).toString()
              : QString();
}

Decision StockEntry::checkLine(int row) const
{
    // Blank and out-of-range rows pass. The check order decides which column the refusal focuses:
    // quantity (receipts), item number, item existence, then unit cost.
    if (row < 0 || row >= lines_.size() || lines_.at(row).blank()) return Decision::allow();
    const StockEntryLine& l = lines_.at(row);
    auto refuse = [&](const QString& text, StockColumn column) {
        return Decision::refuse(text + kUndo, StockLinesField, row, int(column));
    };
    // A receipt's quantity is required; an adjustment's is a signed quantity
    // taken as it is, a blank one being 0.
    if (receipt() && !l.quantity) return refuse(QStringLiteral("Field 'Quantity' must have a value"), StockColumn::Quantity);
    if (l.itemId == 0) return refuse(QStringLiteral("Field 'Item no.' must have a value"), StockColumn::ItemNo);
    // Leaving a line, the item is read; saving, held until the save ends.
    if (!db::findRow(db_, QStringLiteral("Item"), QStringLiteral("ItemID"), l.itemId))
        return refuse(QStringLiteral("Item not found"), StockColumn::ItemNo);
    if (receipt()) {
        if (!l.unitCost) return refuse(QStringLiteral("Field 'Unit Cost' must have a value"), StockColumn::UnitCost);
        // A zero cost passes; only a negative one is refused.
        if (l.unitCost->units() < 0) return refuse(QStringLiteral("Field 'Unit Cost' must not be less than zero"), StockColumn::UnitCost);
    }
    return Decision::allow();
}

// periodWarningAccepted lets a second call go through when checkGLPeriod only asked for
// confirmation; the first call returns that decision to the caller.
Decision StockEntry::save(bool periodWarningAccepted)
{
    if (!changing()) return Decision::allow(); // nothing to write
    // Lines appended and never filled are dropped.
    QList<StockEntryLine> kept;
    for (const StockEntryLine& l : lines_)
        if (!l.blank()) kept << l;
    // Blank lines go before the checks, so a document with only blank lines is refused with
    // "Quantities have not been entered".
    lines_ = kept;

    const QString must = QStringLiteral("Field '%1' must have a value");
    // These checks read no referenced rows, so they run before the transaction.
    if (receipt() && h_.vendorId == 0) return Decision::refuse(must.arg(QStringLiteral("Vendor")), StockVendorField);
    if (Decision d = database::checkPeriodNumber(h_.glPeriod, StockPeriodField); !d) return d;
    const Decision period =
        database::checkGLPeriod(database::CompanyPeriods::read(db_), h_.glYear.value_or(0), h_.glPeriod.value_or(0), StockPeriodField);
    if (period.refused() || (period.needsConfirmation() && !periodWarningAccepted)) return period;

    // The checks of the rows the document names run in the transaction that
    // writes it and hold those rows until it ends, so that a delete elsewhere
    // cannot come between a check and the write.
    auto checkReferences = [&]() -> Decision {
        // holdRow returning false means the row is gone.
        if (receipt() && !db_.holdRow(QStringLiteral("Vendor"), QStringLiteral("VendorID"), h_.vendorId))
            return Decision::refuse(QStringLiteral("Vendor no longer exists"), StockVendorField);
        // A new receipt is not written for a vendor suspended since it was chosen.
        if (receipt() && new_)
            if (const Decision d = payables::mayChooseVendor(db_, h_.vendorId, false); !d)
                return Decision::refuse(d.message, StockVendorField);
        // Warehouse id 0 (none chosen) gets the same refusal as a deleted warehouse.
        if (h_.warehouseId == 0 || !db_.holdRow(QStringLiteral("Warehse"), QStringLiteral("WarehouseID"), h_.warehouseId))
            return Decision::refuse(QStringLiteral("Warehouse no longer exists"), StockWarehouseField);
        if (lines_.isEmpty()) return Decision::refuse(QStringLiteral("Quantities have not been entered"), StockLinesField);
        // The first failing line is returned, so focus goes to the earliest bad row.
        for (int row = 0; row < lines_.size(); ++row)
            if (Decision d = checkLine(row); !d) return d;
        // Required fields, by their labels.
        if (receipt() && h_.receiptNo.trimmed().isEmpty())
            return Decision::refuse(must.arg(QStringLiteral("Receipt no.")), StockNumberField);
        if (!h_.glYear) return Decision::refuse(must.arg(QStringLiteral("Year of Period")), StockPeriodField);
        if (!h_.glPeriod) return Decision::refuse(must.arg(QStringLiteral("Period")), StockPeriodField);
        if (!h_.date.isValid())
            return Decision::refuse(must.arg(QStringLiteral("Date")), receipt() ? StockReceiptDateField : StockAdjDateField);
        if (!receipt() && h_.description.trimmed().isEmpty())
            return Decision::refuse(must.arg(QStringLiteral("Description")), StockDescriptionField);
        return Decision::allow();
    };
    // Lines without a number get the next ones after the highest in use.
    int nextSeq = 1;
    // E.g. stored seqs 2, 0, 5, 0 give nextSeq 6; the zeros become 6 and 7, giving 2, 6, 5, 7.
    // Numbering is done on a copy so lines_ takes the new numbers only after a successful save.
    for (const StockEntryLine& l : lines_) nextSeq = std::max(nextSeq, l.seq + 1);
    QList<StockEntryLine> numbered = lines_;
    for (StockEntryLine& l : numbered) {
        if (l.seq == 0) l.seq = nextSeq++;
        if (!l.quantity) l.quantity = 0.0; // an adjustment's blank quantity (a receipt's is refused)
    }

    // The transaction lambda returns nothing, so a refusal from checkReferences is carried out
    // through this variable.
    Decision refused;
    const QString table = headerTable();
    // A new document whose ID another one has taken meanwhile (a counter set
    // back by hand, an import) takes the next one from the counter.
    for (int attempt = 0;; ++attempt) {
        try {
            db_.transaction([&] {
                refused = checkReferences();
                if (refused.refused()) return; // nothing written yet
                if (new_) {
                    if (!doc_) {
                        doc_ = std::make_unique<db::Table>(db_, table);
                        doc_->open();
                    }
                    // A header still in Insert from an earlier pass is reused; one cancelled in
                    // the catch below is inserted again.
                    if (doc_->state() != db::Table::State::Insert) doc_->insert();
                    doc_->setValue(key(), h_.id);
                }
                doc_->setValue(QStringLiteral("GLYear"), optionalValue(h_.glYear));
                doc_->setValue(QStringLiteral("GLPeriod"), optionalValue(h_.glPeriod));
                doc_->setValue(QStringLiteral("WarehouseID"), h_.warehouseId);
                doc_->setValue(QStringLiteral("Posted"), h_.posted);
                if (receipt()) {
                    doc_->setValue(QStringLiteral("ReceiptNo"), h_.receiptNo);
                    doc_->setValue(QStringLiteral("ReceiptDate"), h_.date);
                    doc_->setValue(QStringLiteral("PurchaseOrderNo"), h_.purchaseOrderNo);
                    doc_->setValue(QStringLiteral("VendorID"), h_.vendorId);
                } else {
                    doc_->setValue(QStringLiteral("AdjDate"), h_.date);
                    doc_->setValue(QStringLiteral("AdjDescription"), h_.description);
                }
                db::Query del(db_);
                // Lines are replaced wholesale: every stored line of the document is deleted, then
                // the numbered lines are inserted, so removed lines disappear and kept ones keep
                // their seq.
                del.lines() << QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(db::sql::quoteId(linesTable()), db::sql::quoteId(key()));
                del.bind(QStringLiteral("id"), h_.id);
                del.exec();
                db::Query ins(db_);
                if (receipt())
                    ins.lines() << R"(INSERT INTO "IRecDet" ("ReceiptID", "Seq", "ItemID", "QtyReceived", "UnitCost"))"
                                << "VALUES (:id, :seq, :item, :qty, :cost)";
                else
                    ins.lines() << R"(INSERT INTO "IAdjDet" ("AdjustmentID", "Seq", "ItemID", "Quantity"))"
                                << "VALUES (:id, :seq, :item, :qty)";
                for (const StockEntryLine& l : numbered) {
                    ins.bind(QStringLiteral("id"), h_.id);
                    ins.bind(QStringLiteral("seq"), l.seq);
                    ins.bind(QStringLiteral("item"), l.itemId);
                    // quantity is always set in numbered (blank ones became 0), and checkLine has
                    // refused any receipt line without a cost.
                    ins.bind(QStringLiteral("qty"), *l.quantity);
                    if (receipt()) ins.bind(QStringLiteral("cost"), QVariant::fromValue(*l.unitCost));
                    ins.exec();
                }
                doc_->post(); // last: a failure leaves the header in edit and the transaction rolls back
            });
            break;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrDuplicateKey || !new_ || attempt >= 150) throw;
            // The half-inserted header is dropped so the retry inserts it afresh under the new ID.
            if (doc_ && doc_->state() == db::Table::State::Insert) doc_->cancel();
            h_.id = int(db_.allocateCounter(QStringLiteral("ItemCtl"),
                                            receipt() ? QStringLiteral("NextInvReceiptID") : QStringLiteral("NextInvAdjustmentID")));
        }
    }
    // Checked after the transaction, since the refusal was recorded inside it.
    if (refused.refused()) return refused;
    // lines_ now carry their assigned seq numbers, so a later save keeps them.
    lines_ = numbered;
    new_ = changing_ = modified_ = false;
    return Decision::allow();
}

void StockEntry::cancel()
{
    // Cancelling a header edit or insert releases its record lock.
    if (doc_ && (doc_->state() == db::Table::State::Edit || doc_->state() == db::Table::State::Insert)) doc_->cancel();
    if (changing_ && !new_) {
        // Back to the document as stored.
        const int id = h_.id;
        // Cleared before open, whose own cancel then takes the plain path instead of reloading
        // again.
        changing_ = false;
        modified_ = false;
        // If the stored document has been deleted meanwhile, the header stays as it was and the
        // lines are emptied.
        if (!open(id)) lines_.clear();
        return;
    }
    // For a new document only the flags are cleared; the header and lines entered so far stay in
    // memory.
    changing_ = false;
    modified_ = false;
}

} // namespace kt7::inventory
