#include "ledger/JVNumbers.h"

#include "platform/db/Query.h"

#include <QThread>

namespace kt7::ledger {

namespace {

bool numberUsed(db::Database& db, int glYear, int glPeriod, qint64 number)
{
    db::Query q(db);
    q.lines() << R"(SELECT 1 FROM "JV")"
              << R"(WHERE "GLYear" = :year AND "GLPeriod" = :period AND "JVNumber" = :number)";
    q.bind("year", glYear);
    q.bind("period", glPeriod);
    q.bind("number", number);
    q.open();
    return q.next();
}

} // namespace

JVIdentity allocateJVNumber(db::Database& db, int glYear, int glPeriod, JVNumbering numbering)
{
    JVIdentity out;
    for (int attempt = 0;; ++attempt) {
        try {
            db.transaction(QStringList{QStringLiteral("JVCtl")}, [&] {
                out.jvId = int(db.allocateCounter(QStringLiteral("JVCtl"), QStringLiteral("NextJVID")));
                out.jvNumber = int(db.allocateCounter(QStringLiteral("JVCtl"), QStringLiteral("NextJVNumber"), [&](qint64 next) {
                    if (next < FirstJVNumber || next > LastJVNumber) next = FirstJVNumber;
                    if (numbering == JVNumbering::SkipUsedInPeriod)
                        while (numberUsed(db, glYear, glPeriod, next)) ++next;
                    return next;
                }));
            });
            return out;
        } catch (const db::DbError& e) {
            // Another session is allocating: its lock is held for a moment only.
            if (e.code() != db::ErrRecordLocked || attempt >= 50) throw;
            QThread::msleep(20);
        }
    }
}

} // namespace kt7::ledger
