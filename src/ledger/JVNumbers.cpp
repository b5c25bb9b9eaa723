#include "ledger/JVNumbers.h"

#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>

namespace kt7::ledger {

namespace {

// UPDATE of the counter row handing out the number and the identity in one
// statement. The number starts from the counter (restarted at 1001 outside
// the range); with SkipUsedInPeriod it is the first number from there that no
// voucher of the period holds: the start itself when it is free (the normal
// case); else one past the first used number from the start whose next
// number is free, a search made only when the start is taken. Both steps
// probe the period's unique index (GLYear, GLPeriod, JVNumber), so their cost
// does not grow with the period.
//
// On the server a run keeps this statement prepared, and after its first few
// executions the server keeps one plan for it, made from what it knew of the
// JV table then. A table analyzed while empty or nearly so (Pack analyzes
// it; so does the server's automatic analyze after the first few dozen
// vouchers) looks like a page or two: asked whether a voucher of the period
// holds a number, the server finds a scan of that page cheapest, and the
// kept plan then scans the whole table for every voucher of the run,
// however long the run makes it. So on the server each step asks for the
// first voucher at or after a key in the index's order (a row comparison,
// that order, LIMIT 1) and compares it with the key wanted: a scan could
// answer that only by reading and sorting every row, and the index stays
// the cheaper plan whatever the server thinks of the table's size. Locally
// the engine keeps to the index for such probes.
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
    if (numbering == JVNumbering::SkipUsedInPeriod && e == db::Engine::PostgreSQL) {
        auto key = [](const char* alias) { return QStringLiteral(R"((%1."GLYear", %1."GLPeriod", %1."JVNumber"))").arg(alias); };
        auto first = [](const char* alias) { // the index's order: ascending, nulls first
            return QStringLiteral(R"(ORDER BY %1."GLYear" NULLS FIRST, %1."GLPeriod" NULLS FIRST, %1."JVNumber" NULLS FIRST LIMIT 1)")
                .arg(alias);
        };
        // The start is taken when the first voucher at or after (year, period, start) is that one.
        const QString taken = QStringLiteral(R"((SELECT s."GLYear" = %2 AND s."GLPeriod" = %3 AND s."JVNumber" = %1 FROM "JV" s )"
                                             R"(WHERE %4 >= (%2, %3, %1) %5) IS TRUE)")
                                  .arg(start, year, period, key("s"), first("s"));
        // The number after u is free when the voucher following u in the index is not (u's period, u's number + 1).
        const QString nextFree = QStringLiteral(R"((SELECT f."GLYear" = u."GLYear" AND f."GLPeriod" = u."GLPeriod" AND )"
                                                R"(f."JVNumber" = u."JVNumber" + 1 FROM "JV" f WHERE %1 > %2 %3) IS NOT TRUE)")
                                     .arg(key("f"), key("u"), first("f"));
        // The search starts at the start, taken in the period, and the
        // period's last voucher has a free number after it: the first u found
        // is of the period.
        number = QStringLiteral(R"((CASE WHEN %1 THEN (SELECT u."JVNumber" + 1 FROM "JV" u WHERE %2 >= (%3, %4, %5) AND %6 %7) )"
                                R"(ELSE %5 END))")
                     .arg(taken, key("u"), year, period, start, nextFree, first("u"));
    } else if (numbering == JVNumbering::SkipUsedInPeriod) {
        number = QStringLiteral(
                     R"((CASE WHEN NOT EXISTS (SELECT 1 FROM "JV" s WHERE s."GLYear" = %2 AND s."GLPeriod" = %3 AND s."JVNumber" = %1) )"
                     R"(THEN %1 ELSE (SELECT MIN(u."JVNumber") + 1 FROM "JV" u WHERE u."GLYear" = %2 AND u."GLPeriod" = %3 )"
                     R"(AND u."JVNumber" >= %1 AND NOT EXISTS (SELECT 1 FROM "JV" f WHERE f."GLYear" = %2 AND f."GLPeriod" = %3 )"
                     R"(AND f."JVNumber" = u."JVNumber" + 1)) END))")
                     .arg(start, year, period);
    }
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
    // The start probed, then the search past it (on the server the start's
    // probe names the period twice: the key compared, the key read from).
    return {glYear, glPeriod, glYear, glPeriod, glYear, glPeriod};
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
