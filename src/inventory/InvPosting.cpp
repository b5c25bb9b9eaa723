/*
 * Posts unposted inventory receipts or adjustments into stock. kindOf maps the kind to its header
 * table, line table, key column and message names, so one code path serves both kinds. run takes
 * the table locks in a fixed order, then calls postUnposted. That step counts the documents for
 * the progress hooks and reads them again in slices ordered by id. It attaches each slice's lines,
 * converting a receipt's unit costs at its vendor's currency rate, and feeds each document to the
 * PostingLoop. A document is passed over with a reason, or claimed and moved through
 * InventoryMovement, or rolled back when a movement names a missing item. The reasons gather in
 * the result for notPostedMessage.
 */
#include "inventory/InvPosting.h"

#include "documents/PostingFrame.h"
#include "ledger/CurrencyRules.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>
#include <limits>
#include <optional>

namespace kt7::inventory {

using db::Database;

namespace {

// The header table, the line table, the key column, then the singular and plural labels used in
// messages.
struct Kind {
    QString header, lines, key, single, plural;
};

Kind kindOf(StockDocumentKind k)
{
    // Any kind other than Receipt gets the adjustment tables.
    if (k == StockDocumentKind::Receipt)
        return {QStringLiteral("IReceipt"), QStringLiteral("IRecDet"), QStringLiteral("ReceiptID"), QStringLiteral("Receipt"),
                QStringLiteral("receipt(s)")};
    return {QStringLiteral("IAdjust"), QStringLiteral("IAdjDet"), QStringLiteral("AdjustmentID"), QStringLiteral("Adjustment"),
            QStringLiteral("adjustment(s)")};
}

// One unposted document as the run reads it.
struct Unposted {
    StockDocument doc;
    QString name;
    // Only a receipt's read can clear this, so an adjustment never fails the vendor check.
    bool vendorExists = true;
    QString currency; // a receipt's vendor's currency and its rate
    double rate = 0;
};

// The number of documents read per header query. Each later slice continues after the ids already
// read, so no read grows with the whole backlog.
const int SliceSize = 500;

} // namespace

QString notPostedMessage(StockDocumentKind kind, const QList<StockNotPosted>& documents)
{
    // An empty list gives an empty string, so a caller can show the message only when it is
    // non-empty.
    if (documents.isEmpty()) return {};
    const Kind k = kindOf(kind);
    // Two receipts give "2 receipt(s) not posted:", then one line each such as "Receipt 'R1':
    // Vendor no longer exists".
    QStringList lines{QStringLiteral("%1 %2 not posted:").arg(documents.size()).arg(k.plural)};
    for (const StockNotPosted& d : documents) lines << QStringLiteral("%1 '%2': %3").arg(k.single, d.name, d.reason);
    return lines.join(QLatin1Char('\n'));
}

InvPostingRun::InvPostingRun(Database& db, StockDocumentKind kind) : db_(db), kind_(kind) {}

int InvPostingRun::countUnposted(Database& db, StockDocumentKind kind)
{
    const Kind k = kindOf(kind);
    db::Query q(db);
    // IS NOT TRUE counts a null flag as unposted, the same condition the slice queries use.
    q.lines() << QStringLiteral(R"(SELECT COUNT(*) FROM %1 WHERE "Posted" IS NOT TRUE)").arg(db::sql::quoteId(k.header));
    q.open();
    // No row returned gives 0.
    return q.next() ? q.value(0).toInt() : 0;
}

Decision InvPostingRun::mayRun(StockDocumentKind kind, bool entryWindowOpen)
{
    // The decision rests only on the caller's flag; the kind only picks the window named in the
    // refusal.
    if (!entryWindowOpen) return Decision::allow();
    return Decision::refuse(
        QStringLiteral("A conflicting program is running...\nPlease close '%1' form")
            .arg(kind == StockDocumentKind::Receipt ? QStringLiteral("Inventory Receipt") : QStringLiteral("Inventory Adjustment")));
}

QStringList InvPostingRun::lockMessages(StockDocumentKind kind)
{
    const QString tail = QStringLiteral(" table... this table is being updated by another job.");
    // The messages pair by index with the tables that run builds: three for receipts, two for
    // adjustments. Both lists must keep the same order.
    if (kind == StockDocumentKind::Receipt)
        return {QStringLiteral("Unable to lock Receipts") + tail, QStringLiteral("Unable to lock Item Balance") + tail,
                QStringLiteral("Unable to lock Item") + tail};
    return {QStringLiteral("Unable to lock Adjustments") + tail, QStringLiteral("Unable to lock Item Balance") + tail};
}

StockPostingResult InvPostingRun::run(const std::function<bool(const QString&)>& retry)
{
    const Kind k = kindOf(kind_);
    // Built in the same order as lockMessages, so messages[i] describes tables[i].
    QStringList tables{k.header, QStringLiteral("IBalance")};
    if (kind_ == StockDocumentKind::Receipt) tables << QStringLiteral("Item");
    const QStringList messages = lockMessages(kind_);
    QList<documents::PostingLocks::Table> locks;
    for (int i = 0; i < tables.size(); ++i) locks << documents::PostingLocks::Table{tables[i], messages[i]};
    // Taken in order; a refusal given up releases those already held.
    const documents::PostingLocks held(db_, locks, retry);
    // The locks stay held for the whole posting. They are released when held goes out of scope,
    // whether postUnposted returns or throws.
    return postUnposted();
}

StockPostingResult InvPostingRun::postUnposted()
{
    const Kind k = kindOf(kind_);
    const bool receipt = kind_ == StockDocumentKind::Receipt;
    StockPostingResult r;
    // The loop records into r, reports through the started and stepped hooks, and groups documents
    // per batch by batchSize_.
    documents::PostingLoop loop(db_, r, {hooks_.started, hooks_.stepped}, batchSize_);
    const int total = countUnposted(db_, kind_);
    InventoryMovement movement(db_);
    // claim sets a header's Posted flag by its key and returns false when the document is already
    // posted.
    documents::PostedClaim claim(db_, k.header, k.key);

    // The unposted documents, read again now that the locks are held, a slice at a time.
    auto readSlice = [&](std::optional<int> afterKey) {
        // The first slice has no key, so it starts above the smallest int and includes every id.
        const int after = afterKey.value_or(std::numeric_limits<int>::min());
        QList<Unposted> out;
        db::Query h(db_);
        if (receipt)
            h.lines() << R"(SELECT r."ReceiptID", r."ReceiptNo", r."GLYear", r."GLPeriod", r."ReceiptDate", r."PurchaseOrderNo",)"
                      << R"( r."WarehouseID", v."VendorID" AS vendor, c."CurrencyName" AS currency,)"
                      << R"( c."ExchangeRate" AS rate FROM "IReceipt" AS r)"
                      << R"(LEFT JOIN "Vendor" AS v ON v."VendorID" = r."VendorID")"
                      << R"(LEFT JOIN "Currency" AS c ON c."CurrencyID" = v."CurrencyID")"
                      << R"(WHERE r."Posted" IS NOT TRUE AND r."ReceiptID" > :after)"
                      << QStringLiteral(R"(ORDER BY r."ReceiptID" LIMIT %1)").arg(SliceSize);
        else
            h.lines() << R"(SELECT "AdjustmentID", "GLYear", "GLPeriod", "AdjDate", "AdjDescription", "WarehouseID" FROM "IAdjust")"
                      << R"(WHERE "Posted" IS NOT TRUE AND "AdjustmentID" > :after)"
                      << QStringLiteral(R"(ORDER BY "AdjustmentID" LIMIT %1)").arg(SliceSize);
        h.bind(QStringLiteral("after"), after);
        // Each receipt's rate, keyed by its id, kept for converting its line costs once the lines
        // are read.
        QHash<int, double> rates;
        for (h.open(); h.next();) {
            Unposted u;
            StockDocument& d = u.doc;
            d.glYear = h.asInteger(QStringLiteral("GLYear"));
            d.glPeriod = h.asInteger(QStringLiteral("GLPeriod"));
            d.warehouseId = h.asInteger(QStringLiteral("WarehouseID"));
            if (receipt) {
                d.transType = StockTransType::Receipt;
                d.receiptId = h.asInteger(QStringLiteral("ReceiptID"));
                d.transDate = h.asDate(QStringLiteral("ReceiptDate"));
                u.name = h.asString(QStringLiteral("ReceiptNo"));
                d.description = receiptHistoryText(u.name, h.asString(QStringLiteral("PurchaseOrderNo")));
                // The LEFT JOIN gives a null vendor when the receipt's vendor row is gone. That
                // case is refused later without writing anything.
                u.vendorExists = !h.value(QStringLiteral("vendor")).isNull();
                u.currency = h.asString(QStringLiteral("currency"));
                u.rate = h.asFloat(QStringLiteral("rate"));
                rates.insert(d.receiptId, u.rate);
            } else {
                d.transType = StockTransType::Adjustment;
                d.adjustmentId = h.asInteger(QStringLiteral("AdjustmentID"));
                d.transDate = h.asDate(QStringLiteral("AdjDate"));
                u.name = h.asString(QStringLiteral("AdjDescription"));
                d.description = u.name;
            }
            out << u;
        }
        // An empty slice ends the reading and skips the line query.
        if (out.isEmpty()) return out;
        auto id = [&](const Unposted& u) { return receipt ? u.doc.receiptId : u.doc.adjustmentId; };
        db::Query l(db_);
        // Columns come back by position: 0 is the key, 1 the item, 2 the quantity and, for
        // receipts, 3 the unit cost. For adjustments this reads SELECT "AdjustmentID", "ItemID",
        // "Quantity" FROM "IAdjDet".
        l.lines() << QStringLiteral(R"(SELECT %1, "ItemID", %2%3 FROM %4)")
                         .arg(db::sql::quoteId(k.key), receipt ? QStringLiteral(R"("QtyReceived")") : QStringLiteral(R"("Quantity")"),
                              receipt ? QStringLiteral(R"(, "UnitCost")") : QString(), db::sql::quoteId(k.lines))
                  << QStringLiteral("WHERE %1 >= :first AND %1 <= :last ORDER BY %1, \"Seq\"").arg(db::sql::quoteId(k.key));
        // The slice is ordered by id, so first to last covers all its documents. Lines of already
        // posted documents in that range are read too, but they are never looked up below.
        l.bind(QStringLiteral("first"), id(out.first()));
        l.bind(QStringLiteral("last"), id(out.last()));
        QHash<int, QList<StockLine>> lines;
        for (l.open(); l.next();) {
            StockLine s;
            s.itemId = l.asInteger(QStringLiteral("ItemID"));
            s.quantity = l.value(2).toDouble(); // an empty quantity reads 0
            if (receipt) s.unitCost = Money::fromUnits(l.value(3).toLongLong());
            // The ORDER BY key and Seq keeps each document's lines in their entry order.
            lines[l.value(0).toInt()] << s;
        }
        for (Unposted& u : out) {
            // A document with no line rows gets an empty list.
            u.doc.lines = lines.value(id(u));
            if (receipt) {
                const double rate = rates.value(u.doc.receiptId);
                for (StockLine& s : u.doc.lines) s.unitCost = s.unitCost.convertedAt(rate);
            }
        }
        return out;
    };

    auto idOf = [&](const Unposted& u) { return receipt ? u.doc.receiptId : u.doc.adjustmentId; };
    // forEachSlice gets readSlice and idOf, so each read can continue after the ids of the slice
    // before it.
    loop.run(total, [&] {
        documents::forEachSlice<Unposted>(readSlice, idOf, [&](const Unposted& u) {
            const int id = idOf(u);
            // Both refusals come before anything is written; passOver leaves the document unposted
            // and moves on.
            if (!u.vendorExists) {
                r.notPosted << StockNotPosted{id, u.name, QStringLiteral("Vendor no longer exists")};
                return loop.passOver();
            }
            if (!ledger::exchangeRateUsable(u.rate)) {
                r.notPosted << StockNotPosted{id, u.name, ledger::exchangeRateRefusal(u.currency)};
                return loop.passOver();
            }
            // The first callable does one document's writes. The second records the out-of-range
            // money reason when the loop calls it.
            loop.post(
                [&] {
                    if (!claim.claim(id)) return false; // another workstation got there first
                    if (hooks_.beforeMoves) hooks_.beforeMoves(id);
                    // A non-empty result means an item is missing. Throwing LeaveUnposted makes
                    // the loop roll back this document, its claim included, so it stays unposted.
                    if (!movement.post(u.doc).isEmpty()) {
                        r.notPosted << StockNotPosted{id, u.name, QStringLiteral("Item no longer exists")};
                        throw documents::LeaveUnposted{};
                    }
                    return true;
                },
                [&] {
                    r.notPosted << StockNotPosted{id, u.name, Money::outOfRangeMessage()};
                });
        });
    });
    return r;
}

} // namespace kt7::inventory
