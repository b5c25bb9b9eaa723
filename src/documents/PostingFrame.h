#pragma once
// The frame every posting run shares (journal vouchers, AP invoices and
// cheques, inventory receipts and adjustments, AR invoices and payments):
//
//   PostingLocks   the run's table locks, taken in order, asking Retry while
//                  one is refused, released when the run ends;
//   PostedClaim    the guarded update that claims a document for this run
//                  ("Posted" set only where it is not yet true), so that two
//                  workstations never post one document twice;
//   PostingLoop    the documents, read again once the locks are held: each
//                  posted in its own transaction (a savepoint inside a batch
//                  committed every N documents), whole or not at all; a
//                  document that cannot post soundly is rolled back, left
//                  unposted and named at the end; progress after each one.
//
// Each run keeps its own document logic: what it reads, checks and writes.
#include "platform/db/BatchStatements.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kt7::documents {

// What a run tells its dialog.
struct PostingProgress {
    std::function<void(int total)> started; // the table locks are held; `total` documents to go
    std::function<void(int done)> stepped;  // after each document
};

// Asked with a lock's message while the lock is refused; false gives up.
using RetryQuestion = std::function<bool(const QString& text)>;

struct PostingCounts {
    int posted = 0;          // documents posted by this run
    int postedElsewhere = 0; // found posted (or gone) by the time the run reached them
};

// A run's result: its counts and the documents it left unposted, with why.
template <class NotPosted>
struct PostingResult : PostingCounts {
    QList<NotPosted> notPosted;
};

class PostingLocks {
public:
    struct Table {
        QString name;
        QString message; // the question asked while its lock is refused
    };
    // Takes the locks in order, asking `retry` with a refused lock's message
    // (false gives up: those taken are released and the lock error is rethrown).
    PostingLocks(db::Database& db, const QList<Table>& tables, const RetryQuestion& retry);
    // Releases them, the last taken first.
    ~PostingLocks();
    PostingLocks(const PostingLocks&) = delete;
    PostingLocks& operator=(const PostingLocks&) = delete;

private:
    void release();
    std::vector<std::unique_ptr<db::TableLock>> held_;
};

class PostedClaim {
public:
    // UPDATE <table> SET "Posted" = TRUE[, <alsoSet> = ...] WHERE <key> = ...
    // AND "Posted" IS NOT TRUE [AND <alsoWhere>], prepared once.
    PostedClaim(db::Database& db, const QString& table, const QString& key, const QStringList& alsoSet = {}, const QString& alsoWhere = {});
    PostedClaim(const PostedClaim&) = delete;
    PostedClaim& operator=(const PostedClaim&) = delete;
    // True when this run claimed the document: its row changed. False when it
    // was posted meanwhile (an empty flag counts as unposted) or is gone.
    // `values` go to the `alsoSet` columns.
    bool claim(int id, const QVariantList& values = {});

private:
    db::Columns columns_; // the `alsoSet` columns, then the key
    db::BatchStatement update_;
};

// Thrown inside a document's transaction (PostingLoop::post) to roll the
// document back whole and leave it unposted; the run has named it already.
struct LeaveUnposted {};

enum class PostingOutcome { Posted, PostedElsewhere, NotPosted };

class PostingLoop {
public:
    // `batchSize` documents are committed together, each its own savepoint
    // inside; 0: each document is its own transaction, committed at once.
    PostingLoop(db::Database& db, PostingCounts& counts, PostingProgress progress, int batchSize);

    // Tells `started` the total, then runs `documents`, which hands each
    // document to post() or passOver(). An error ends the run and is
    // rethrown: the failing document is rolled back already (its own
    // savepoint), the ones before it are committed. When the connection to
    // the server was lost (the documents of the batch in hand went with it),
    // or another workstation held what the run needed past the engine's wait
    // (SQLite's busy time-out: a long write of another program), the error
    // also says how many were posted before it, and that the rest are still
    // unposted and wait for the run to be started again.
    void run(int total, const std::function<void()>& documents);

    // Posts one document in its own transaction: `write` claims it
    // (PostedClaim) and writes it, returning false when the claim found it
    // posted already; throwing LeaveUnposted rolls it back whole. A total or
    // balance it would carry out of the money range (db::ErrOutOfRange, from
    // the engine or from Money's checked sums) rolls it back whole too:
    // `outOfRange` names it (Money::outOfRangeMessage() says why) and the run
    // goes on.
    PostingOutcome post(const std::function<bool()>& write, const std::function<void()>& outOfRange);
    // A document left unposted before its transaction (the run has named it).
    void passOver();

private:
    void step();
    void commitBatch();

    db::Database& db_;
    PostingCounts& counts_;
    PostingProgress progress_;
    int batchSize_;
    std::optional<db::Transaction> batch_;
    int inBatch_ = 0;
    int done_ = 0;
    int committed_ = 0; // documents posted by this run and committed
};

// The unposted documents, read again a slice at a time in key order:
// `read(after)` gives the slice after the key `after` (none: from the first),
// `key(document)` a document's key; `each` is called for every document.
template <class Document, class Read, class Key, class Each>
void forEachSlice(Read read, Key key, Each each)
{
    std::optional<int> after;
    for (;;) {
        const QList<Document> slice = read(after);
        if (slice.isEmpty()) break;
        for (const Document& d : slice) each(d);
        after = key(slice.last());
    }
}

} // namespace kt7::documents
