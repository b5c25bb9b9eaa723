#include "ledger/JVNumbers.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>

namespace kt7::ledger {

namespace {

// UPDATE of the counter row handing out the number and the identity in one
// statement. The number starts from the counter (restarted at 1001 outside
// the range); with SkipUsedInPeriod it is the first number from there that no
// voucher of the period holds. Both steps probe the period's unique index
// (GLYear, GLPeriod, JVNumber), so their cost does not grow with the period:
// the start itself when it is free (the normal case); else one past the first
// used number from the start whose next number is free, a search made only
// when the start is taken.
QString advanceStatement(db::Database& db, JVNumbering numbering, const QString& onlyIf)
{
    const db::Engine e = db.engine();
    const db::TableDef& jv = db.table(QStringLiteral("JV"));
    const QString year = db::sql::param(e, *jv.field(QStringLiteral("GLYear")));
    const QString period = db::sql::param(e, *jv.field(QStringLiteral("GLPeriod")));
    const QString start = QStringLiteral(R"((CASE WHEN "NextJVNumber" IS NULL OR "NextJVNumber" < %1 OR "NextJVNumber" > %2 )"
                                         R"(THEN %1 ELSE "NextJVNumber" END))")
                              .arg(FirstJVNumber)
                              .arg(LastJVNumber);
    QString number = start;
    if (numbering == JVNumbering::SkipUsedInPeriod)
        number = QStringLiteral(
                     R"((CASE WHEN NOT EXISTS (SELECT 1 FROM "JV" s WHERE s."GLYear" = %2 AND s."GLPeriod" = %3 AND s."JVNumber" = %1) )"
                     R"(THEN %1 ELSE (SELECT MIN(u."JVNumber") + 1 FROM "JV" u WHERE u."GLYear" = %2 AND u."GLPeriod" = %3 )"
                     R"(AND u."JVNumber" >= %1 AND NOT EXISTS (SELECT 1 FROM "JV" f WHERE f."GLYear" = %2 AND f."GLPeriod" = %3 )"
                     R"(AND f."JVNumber" = u."JVNumber" + 1)) END))")
                     .arg(start, year, period);
    return QStringLiteral(
               R"(UPDATE "JVCtl" SET "NextJVID" = COALESCE("NextJVID", 0) + 1, "NextJVNumber" = %1 + 1 )"
               R"(WHERE %2 = (SELECT MIN(%2) FROM "JVCtl")%3 RETURNING "NextJVID" - 1 AS "JVID", "NextJVNumber" - 1 AS "JVNumber")")
        .arg(number, db::sql::RowId, onlyIf.isEmpty() ? QString() : QStringLiteral(" AND ") + onlyIf);
}

} // namespace

QString jvCounterAdvance(db::Database& db, JVNumbering numbering, const QString& onlyIf) { return advanceStatement(db, numbering, onlyIf); }

QVariantList jvCounterBinds(int glYear, int glPeriod, JVNumbering numbering)
{
    if (numbering != JVNumbering::SkipUsedInPeriod) return {};
    return {glYear, glPeriod, glYear, glPeriod, glYear, glPeriod}; // the start probed, then the search past it
}

void addMissingJVCounterRow(db::Database& db)
{
    if (db.engine() == db::Engine::PostgreSQL && db.inTransaction()) {
        db::Query hold(db);
        hold.lines() << R"(LOCK TABLE "JVCtl" IN SHARE ROW EXCLUSIVE MODE)";
        hold.exec();
    }
    db::Query insert(db);
    insert.lines() << R"(INSERT INTO "JVCtl" ("NextJVID", "NextJVNumber") SELECT NULL, NULL)"
                   << R"(WHERE NOT EXISTS (SELECT 1 FROM "JVCtl"))";
    insert.exec();
}

JVNumberAllocator::JVNumberAllocator(db::Database& db) : db_(db) {}

JVIdentity JVNumberAllocator::next(int glYear, int glPeriod, JVNumbering numbering)
{
    // The table lock keeps the counter to one session at a time (a run holding
    // it for its whole length takes it here without a word to the engine).
    std::optional<db::TableLock> lock;
    db::holdCounterTable(lock, db_, QStringLiteral("JVCtl"));
    auto& q = advance_[numbering == JVNumbering::SkipUsedInPeriod ? 1 : 0];
    if (!q) {
        q.emplace(db_.connection());
        if (!q->prepare(advanceStatement(db_, numbering, {}))) throw db_.classify(q->lastError(), QStringLiteral("JVCtl"));
    }
    const QVariantList binds = jvCounterBinds(glYear, glPeriod, numbering);
    db_.execPrepared(*q, binds, QStringLiteral("JVCtl"));
    if (!q->next()) {
        // A new company's counter table has no row yet: make it, then advance it.
        q->finish();
        addMissingJVCounterRow(db_);
        db_.execPrepared(*q, binds, QStringLiteral("JVCtl"));
        if (!q->next()) throw db::DbError(db::ErrGeneral, QStringLiteral("The voucher counter cannot be read"), QStringLiteral("JVCtl"));
    }
    JVIdentity out{q->value(0).toInt(), q->value(1).toInt()};
    q->finish();
    return out;
}

JVIdentity allocateJVNumber(db::Database& db, int glYear, int glPeriod, JVNumbering numbering)
{
    return JVNumberAllocator(db).next(glYear, glPeriod, numbering);
}

} // namespace kt7::ledger
