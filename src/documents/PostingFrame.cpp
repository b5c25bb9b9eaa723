#include "documents/PostingFrame.h"

#include "platform/db/SqlDialect.h"

#include <QSqlError>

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

PostedClaim::PostedClaim(db::Database& db, const QString& table, const QString& key, const QStringList& alsoSet,
                         const QString& alsoWhere)
    : db_(db), table_(table), update_(db.connection())
{
    const db::TableDef& def = db.table(table);
    QString sets = QStringLiteral(R"("Posted" = TRUE)");
    for (const QString& column : alsoSet)
        sets += QStringLiteral(", %1 = %2").arg(db::sql::quoteId(column), db::sql::param(db.engine(), *def.field(column)));
    QString text = QStringLiteral(R"(UPDATE %1 SET %2 WHERE %3 = %4 AND "Posted" IS NOT TRUE)")
                       .arg(db::sql::quoteId(table), sets, db::sql::quoteId(key), db::sql::param(db.engine(), *def.field(key)));
    if (!alsoWhere.isEmpty()) text += QStringLiteral(" AND ") + alsoWhere;
    if (!update_.prepare(text)) throw db.classify(update_.lastError(), table);
}

bool PostedClaim::claim(int id, const QVariantList& values)
{
    db_.execPrepared(update_, QVariantList(values) << id, table_);
    return update_.numRowsAffected() == 1;
}

// ---------------------------------------------------------------- PostingLoop

PostingLoop::PostingLoop(db::Database& db, PostingCounts& counts, PostingProgress progress, int batchSize)
    : db_(db), counts_(counts), progress_(std::move(progress)), batchSize_(batchSize > 0 ? batchSize : 0)
{
}

void PostingLoop::run(int total, const std::function<void()>& documents)
{
    if (progress_.started) progress_.started(total);
    if (batchSize_ > 0) batch_.emplace(db_);
    try {
        documents();
    } catch (...) {
        // Keep the documents before the failing one. Should that commit fail
        // too, the guard undoes the batch.
        if (batch_) batch_->commit();
        batch_.reset();
        throw;
    }
    if (batch_) batch_->commit();
    batch_.reset();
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
    step();
    return outcome;
}

void PostingLoop::passOver() { step(); }

void PostingLoop::step()
{
    if (batch_ && ++inBatch_ >= batchSize_) {
        batch_->commitAndBegin();
        inBatch_ = 0;
    }
    if (progress_.stepped) progress_.stepped(++done_);
}

} // namespace kt7::documents
