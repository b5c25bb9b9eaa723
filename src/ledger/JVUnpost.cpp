/*
 * Decides whether a journal voucher may be unposted, and carries the unpost out. canUnpostJV gates
 * the command, and unpostReconciledDecision asks first when reconciled history rows would be
 * removed. unpostJV takes the GLActual table lock before it opens its transaction. Inside it, it
 * rereads the voucher, clears Posted, deletes or compensates the history and writes the ledger
 * rows back, passing -1.
 */
#include "ledger/JVUnpost.h"

#include "ledger/JVPosting.h"
#include "platform/db/Query.h"
#include "platform/system/Error.h"

#include <optional>

namespace kt7::ledger {

bool canUnpostJV(bool posted, const QString& source, int glYear, int fiscalYear)
{
    return posted && source == QLatin1String("GL") && glYear >= fiscalYear;
}

Decision unpostReconciledDecision(db::Database& db, int jvId)
{
    db::Query q(db);
    q.lines() << R"(SELECT COUNT(*) FROM "GLHist" WHERE "JVID" = :id AND "Reconciled" IS TRUE)";
    q.bind(QStringLiteral("id"), jvId);
    q.open();
    // When the count query returns no row, or a count of 0, nothing of the voucher is reconciled,
    // so the unpost goes ahead without asking.
    if (!q.next() || q.value(0).toInt() == 0) return Decision::allow();
    return Decision::confirm(QStringLiteral("This JV has lines that have been reconciled in a bank reconciliation.\n"
                                            "Unposting it takes them out of that reconciliation.\n\n"
                                            "Unpost it anyway?"));
}

void unpostJV(db::Database& db, int jvId, const std::function<bool(const QString&)>& retry)
{
    // The lock sits in an optional so that it can be emplaced inside the retry lambda. It stays
    // held until unpostJV returns, which is after the transaction has finished.
    std::optional<db::TableLock> actual;
    db::retryWhileLocked([&] { actual.emplace(db, QStringLiteral("GLActual")); },
                         [&](const db::DbError&) { return retry && retry(glActualLockMessage()); });
    db.transaction([&] {
        const QString already = QStringLiteral("JV has already been unposted by another user.");
        const std::optional<JournalVoucher> v = readJournalVoucher(db, jvId);
        if (!v) throw UserError(already);
        LedgerWriter w(db);
        // A false result from setPosted means the flag could not be cleared. A second user's
        // unpost therefore fails with the same message as a voucher that has vanished, and the
        // transaction is abandoned.
        if (!w.setPosted(jvId, false)) throw UserError(already);
        // When the history was purged, compensating rows stay in it for good.
        const bool purged = w.deleteHistory(jvId) == 0;
        // The purged flag chooses between the two kinds of history handling described above.
        w.writeLedgerRows(*v, -1, purged, false);
    });
}

} // namespace kt7::ledger
