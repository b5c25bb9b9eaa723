#pragma once
// Posting inventory receipts and adjustments into stock. One plain class for
// both, used by the two posting dialogs, the tests and the bench: it takes
// the table locks, reads the unposted documents again once they are held and
// posts each document in its own transaction (a savepoint inside a batch):
// its Posted flag, guarded by "WHERE Posted IS NOT TRUE" so that a document
// posted meanwhile by another workstation is passed over, its history rows,
// its on-hand changes and (receipts) its items' costs, through
// InventoryMovement. A document naming a vendor or an item that no longer
// exists is left unposted and named at the end.
#include "inventory/InventoryMovement.h"
#include "documents/PostingFrame.h"
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QList>
#include <QString>
#include <functional>

namespace kt7::inventory {

enum class StockDocumentKind { Receipt, Adjustment };

// A document the run left unposted, and why.
struct StockNotPosted {
    int documentId = 0;
    QString name;   // the receipt number or the adjustment's description
    QString reason; // "Vendor no longer exists", "Item no longer exists"
};

using StockPostingResult = documents::PostingResult<StockNotPosted>;

// The message naming the documents left unposted, with their count; empty when none.
QString notPostedMessage(StockDocumentKind kind, const QList<StockNotPosted>& documents);

struct StockPostingHooks {
    std::function<void(int total)> started{};          // every table lock held; `total` documents to go
    std::function<void(int done)> stepped{};           // after each document
    std::function<void(int documentId)> beforeMoves{}; // after a document's flag, before its movements
};

class InvPostingRun {
public:
    InvPostingRun(db::Database& db, StockDocumentKind kind);

    // Unposted documents of the kind (a flag never set counts as unposted).
    static int countUnposted(db::Database& db, StockDocumentKind kind);
    // May a run start now? The caller says whether an entry window of the
    // kind is open on this workstation: refused while one is.
    static Decision mayRun(StockDocumentKind kind, bool entryWindowOpen);
    // The lock messages, in the order the run takes the locks: the document
    // table, IBalance and, for receipts, Item.
    static QStringList lockMessages(StockDocumentKind kind);

    void setHooks(StockPostingHooks hooks) { hooks_ = std::move(hooks); }
    void setBatchSize(int n) { batchSize_ = n > 0 ? n : 1; }

    // The whole run (the caller has asked mayRun first): takes the table
    // locks in order, asking `retry` with the lock's message while one is
    // refused (false gives up: the locks taken are released and the lock
    // error is rethrown, nothing written); posts; releases the locks. An
    // error stops the run and is rethrown; the documents before it stay
    // posted with all their movements, the failing one keeps none.
    StockPostingResult run(const std::function<bool(const QString& text)>& retry);
    // The posting step of run(), for callers that hold the locks themselves.
    StockPostingResult postUnposted();

private:
    db::Database& db_;
    StockDocumentKind kind_;
    StockPostingHooks hooks_;
    int batchSize_ = 250;
};

} // namespace kt7::inventory
