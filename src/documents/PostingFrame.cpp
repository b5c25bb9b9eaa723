#include "documents/PostingFrame.h"

#include "platform/db/SqlDialect.h"

namespace kt7::documents {

// ---------------------------------------------------------------- PostingLocks

PostingLocks::PostingLocks(db::Database& db, const QList<Table>& tables, const RetryQuestion& retry)
{
    try {
        for (const Table& t : tables)
            db::retryWhileLocked([&] { held_.push_back(std::make_unique<db::TableLock>(db, t.name)); },
                                 [&](const db::DbError&) { return retry && retry(t.message); });
    } catch (...) {
        release();
        throw;
    }
}

PostingLocks::~PostingLocks() { release(); }

void PostingLocks::release()
{
    while (!held_.empty()) held_.pop_back();
}

// ---------------------------------------------------------------- PostedClaim

PostedClaim::PostedClaim(db::Database& db, const QString& table, const QString& key, const QStringList& alsoSet, const QString& alsoWhere)
    : columns_(db, table, QStringList(alsoSet) << key), update_(db, table, [this, alsoWhere](int) {
          QString sets = QStringLiteral(R"("Posted" = TRUE)");
          const int last = columns_.size() - 1;
          for (int i = 0; i < last; ++i) sets += QStringLiteral(", %1 = %2").arg(columns_.name(i), columns_.param(i));
          QString text = QStringLiteral(R"(UPDATE %1 SET %2 WHERE %3 = %4 AND "Posted" IS NOT TRUE)")
                             .arg(db::sql::quoteId(columns_.table()), sets, columns_.name(last), columns_.param(last));
          if (!alsoWhere.isEmpty()) text += QStringLiteral(" AND ") + alsoWhere;
          return text;
      })
{
    update_.prepared({1, 0, 0}); // a statement that does not prepare fails the run before its first document
}

bool PostedClaim::claim(int id, const QVariantList& values)
{
    QVariantList binds;
    columns_.bind(binds, QVariantList(values) << id);
    return update_.exec(binds).numRowsAffected() == 1;
}

// ---------------------------------------------------------------- PostingLoop

PostingLoop::PostingLoop(db::Database& db, PostingCounts& counts, PostingProgress progress, int batchSize)
    : db_(db), counts_(counts), progress_(std::move(progress)), batchSize_(batchSize > 0 ? batchSize : 0)
{
}

namespace {

// The end of a run an error stopped part-way, when the rest of its documents
// can be posted later as they are: the connection to the server was lost, or
// another workstation held what the run needed (the company's file, a row)
// for longer than the run waits. Empty for any other error.
QString stoppedPartWay(const db::DbError& e, int posted)
{
    const QString before = QStringLiteral("The posting stopped part-way: %1 document(s) were posted before ").arg(posted);
    if (e.code() == db::ErrConnectionLost)
        return before + QStringLiteral("the connection was lost. The rest are still unposted; post them once the company is reopened.");
    if (e.code() == db::ErrRecordLocked)
        return before
               + QStringLiteral("the wait for another workstation ran out. The rest are still unposted; post them when the other "
                                "workstation is done.");
    return {};
}

} // namespace

void PostingLoop::run(int total, const std::function<void()>& documents)
{
    if (progress_.started) progress_.started(total);
    try {
        if (batchSize_ > 0) batch_.emplace(db_);
        try {
            documents();
        } catch (...) {
            // Keep the documents before the failing one. Should that commit
            // fail too, the guard undoes the batch.
            commitBatch();
            throw;
        }
        commitBatch();
    } catch (const db::DbError& e) {
        batch_.reset();
        const QString stopped = stoppedPartWay(e, committed_);
        if (stopped.isEmpty()) throw;
        throw db::DbError(e.code(), e.message() + QStringLiteral("\n\n") + stopped, e.tableName());
    }
}

void PostingLoop::commitBatch()
{
    if (batch_) batch_->commit();
    batch_.reset();
    committed_ = counts_.posted;
}

PostingOutcome PostingLoop::post(const std::function<bool()>& write, const std::function<void()>& outOfRange)
{
    PostingOutcome outcome = PostingOutcome::PostedElsewhere;
    try {
        db_.transaction([&] {
            if (write()) outcome = PostingOutcome::Posted;
        });
    } catch (const LeaveUnposted&) {
        outcome = PostingOutcome::NotPosted; // rolled back whole
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrOutOfRange) throw;
        outcome = PostingOutcome::NotPosted; // rolled back whole
        outOfRange();
    }
    if (outcome == PostingOutcome::Posted) ++counts_.posted;
    else if (outcome == PostingOutcome::PostedElsewhere) ++counts_.postedElsewhere;
    if (!batch_) committed_ = counts_.posted; // its own transaction, committed
    step();
    return outcome;
}

void PostingLoop::passOver() { step(); }

void PostingLoop::step()
{
    if (batch_ && ++inBatch_ >= batchSize_) {
        batch_->commitAndBegin();
        committed_ = counts_.posted;
        inBatch_ = 0;
    }
    if (progress_.stepped) progress_.stepped(++done_);
}

} // namespace kt7::documents
