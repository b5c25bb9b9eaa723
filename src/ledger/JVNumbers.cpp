#include "ledger/JVNumbers.h"

#include "platform/db/BatchStatements.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QSqlError>

namespace kt7::ledger {

namespace {

// The counter's number, restarted at 1001 outside the range.
QString counterStart()
{
    return QStringLiteral(
               R"((CASE WHEN "NextJVNumber" IS NULL OR "NextJVNumber" < %1 OR "NextJVNumber" > %2 THEN %1 ELSE "NextJVNumber" END))")
        .arg(FirstJVNumber)
        .arg(LastJVNumber);
}

// The number a voucher of the period is given: the counter's (restarted at
// 1001 outside the range), or with SkipUsedInPeriod the first number from
// there that no voucher of the period holds: the start itself when it is free
// (the normal case); else one past the first used number from the start
// whose next number is free, a search made only when the start is taken.
// Both steps probe the period's unique index (GLYear, GLPeriod, JVNumber),
// so their cost does not grow with the period. Its binds: jvCounterBinds().
//
// On the server each step asks for the first voucher at or after a key in
// the index's order (a row comparison, that order, LIMIT 1) and compares it
// with the key wanted, so that a plan made for the table as it stands reads
// the index once the table is more than a page or two. A plan kept for a
// whole run would not do: the server fixes a kept statement's plan after its
// first few executions from what it knew of the JV table then, and a table
// analyzed while small (Pack analyzes every table; so does the server's
// automatic analyze of a young company) looks like a page or two. Then a
// sequential scan and a sort answer the probe most cheaply, and the kept
// plan would scan the whole table for every voucher of the run, however long
// the run makes it. So on the server this expression is always planned with
// its values (jvFreeNumber(), the allocator), and the writer's statement,
// which is kept, decides the usual case without it (jvCounterAdvance()).
// Locally the engine keeps to the index for the equality probes.
QString numberExpression(db::Database& db, JVNumbering numbering)
{
    const db::Engine e = db.engine();
    const db::TableDef& jv = db.table(QStringLiteral("JV"));
    const QString year = db::sql::param(e, *jv.field(QStringLiteral("GLYear")));
    const QString period = db::sql::param(e, *jv.field(QStringLiteral("GLPeriod")));
    const QString start = counterStart();
    if (numbering == JVNumbering::TakeNext) return start;
    if (e == db::Engine::PostgreSQL) {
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
        return QStringLiteral(R"((CASE WHEN %1 THEN (SELECT u."JVNumber" + 1 FROM "JV" u WHERE %2 >= (%3, %4, %5) AND %6 %7) )"
                              R"(ELSE %5 END))")
            .arg(taken, key("u"), year, period, start, nextFree, first("u"));
    }
    return QStringLiteral(
               R"((CASE WHEN NOT EXISTS (SELECT 1 FROM "JV" s WHERE s."GLYear" = %2 AND s."GLPeriod" = %3 AND s."JVNumber" = %1) )"
               R"(THEN %1 ELSE (SELECT MIN(u."JVNumber") + 1 FROM "JV" u WHERE u."GLYear" = %2 AND u."GLPeriod" = %3 )"
               R"(AND u."JVNumber" >= %1 AND NOT EXISTS (SELECT 1 FROM "JV" f WHERE f."GLYear" = %2 AND f."GLPeriod" = %3 )"
               R"(AND f."JVNumber" = u."JVNumber" + 1)) END))")
        .arg(start, year, period);
}

QVariantList jvCounterBinds(int glYear, int glPeriod, JVNumbering numbering)
{
    if (numbering != JVNumbering::SkipUsedInPeriod) return {};
    // The start probed, then the search past it (on the server the start's
    // probe names the period twice: the key compared, the key read from).
    return {glYear, glPeriod, glYear, glPeriod, glYear, glPeriod};
}

// The counter row: the first, should a damaged table hold more than one.
QString counterRow() { return QStringLiteral(R"(%1 = (SELECT MIN(%1) FROM "JVCtl"))").arg(db::sql::RowId); }

// UPDATE of the counter row handing out the identity and the number
// `number` (an expression of the counter row) in one statement, the counter
// left past both; nothing when the row is missing or `onlyIf`, an SQL
// condition of the caller's, is false.
QString advanceStatement(const QString& number, const QString& onlyIf = {})
{
    return QStringLiteral(R"(UPDATE "JVCtl" SET "NextJVID" = COALESCE("NextJVID", 0) + 1, "NextJVNumber" = %1 + 1 )"
                          R"(WHERE %2%3 RETURNING "NextJVID" - 1 AS "JVID", "NextJVNumber" - 1 AS "JVNumber")")
        .arg(number, counterRow(), onlyIf.isEmpty() ? QString() : QStringLiteral(" AND ") + onlyIf);
}

// A statement run once, prepared afresh (one of the engine's own, as every
// statement of the session), so that the server plans it with its values
// and the table as it stands.
QSqlQuery runOnce(db::Database& db, const QString& text, const QVariantList& binds)
{
    QSqlQuery q = db.statement();
    if (!q.prepare(text)) throw db.classify(q.lastError(), QStringLiteral("JVCtl"));
    db.execPrepared(q, binds, QStringLiteral("JVCtl"));
    return q;
}

} // namespace

// In the usual case the counter's own number is free in the period, and the
// header's insert takes it: the unique index's own check of the new entry
// answers whether the period holds it, whatever a plan made of the table's
// statistics, so the writer's statement, kept for a whole run, costs no more
// as the table grows. Only when the number was taken is the search run, on
// its own and planned with its values (jvFreeNumber()).
QString jvCounterAdvance(db::Database& db, const QString& onlyIf)
{
    const QString given = db::sql::param(db.engine(), *db.table(QStringLiteral("JV")).field(QStringLiteral("JVNumber")));
    return advanceStatement(QStringLiteral("COALESCE(%1, %2)").arg(given, counterStart()), onlyIf);
}

QVariantList jvNumberToTry(std::optional<int> number) { return {number ? QVariant(*number) : QVariant(QMetaType::fromType<int>())}; }

QString jvNumberTakenClause() { return QStringLiteral(R"(ON CONFLICT ("GLYear", "GLPeriod", "JVNumber") DO NOTHING)"); }

void jvCounterBack(db::Database& db, const JVIdentity& handedOut)
{
    db::Query q(db);
    q.lines() << QStringLiteral(R"(UPDATE "JVCtl" SET "NextJVID" = :id, "NextJVNumber" = :number WHERE %1)").arg(counterRow());
    q.bind(QStringLiteral("id"), handedOut.jvId);
    q.bind(QStringLiteral("number"), handedOut.jvNumber);
    q.exec();
}

int jvFreeNumber(db::Database& db, int glYear, int glPeriod)
{
    QSqlQuery q = runOnce(
        db, QStringLiteral(R"(SELECT %1 FROM "JVCtl" WHERE %2)").arg(numberExpression(db, JVNumbering::SkipUsedInPeriod), counterRow()),
        jvCounterBinds(glYear, glPeriod, JVNumbering::SkipUsedInPeriod));
    if (!q.next()) throw db::DbError(db::ErrGeneral, QStringLiteral("The voucher counter cannot be read"), QStringLiteral("JVCtl"));
    return q.value(0).toInt();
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
    const QVariantList binds = jvCounterBinds(glYear, glPeriod, numbering);
    // On the server the search past used numbers is planned with its values
    // for each voucher (see numberExpression()); the rest is kept prepared.
    const bool keep = db_.engine() == db::Engine::SQLite || numbering == JVNumbering::TakeNext;
    std::optional<QSqlQuery> once;
    auto advance = [&]() -> QSqlQuery& {
        if (!keep) {
            once.emplace(runOnce(db_, advanceStatement(numberExpression(db_, numbering)), binds));
            return *once;
        }
        auto& statement = advance_[numbering == JVNumbering::SkipUsedInPeriod ? 1 : 0];
        if (!statement) statement.emplace(db_, QStringLiteral("JVCtl"), advanceStatement(numberExpression(db_, numbering)));
        return statement->exec(binds);
    };
    QSqlQuery* q = &advance();
    if (!q->next()) {
        // A new company's counter table has no row yet: make it, then advance it.
        q->finish();
        addMissingJVCounterRow(db_);
        q = &advance();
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
