#pragma once
// Journal voucher numbering: every voucher takes its identity (JVID) and its
// visible number (JVNumber) from the one counter row of JVCtl.
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <array>
#include <optional>

namespace kt7::ledger {

struct JVIdentity {
    int jvId = 0;
    int jvNumber = 0;
};

enum class JVNumbering {
    TakeNext,         // the entry window: the next number, used or not (a clash is refused on save)
    SkipUsedInPeriod, // posting runs: moved past numbers already used in the voucher's period
};

// Visible numbers run from 1001 to 10,000,000; a counter outside restarts at 1001.
inline constexpr int FirstJVNumber = 1001;
inline constexpr int LastJVNumber = 10'000'000;

// Allocates the next JVID and JVNumber under the JVCtl table lock (a caller
// that holds the lock for a whole run keeps it), in one statement that reads
// and advances the counter row together: on the server the row stays held
// until the caller's transaction ends, so concurrent sessions are handed
// successive numbers. An empty counter row counts as 0, so a new company's
// first voucher is JVID 0, number 1001. `glYear` and `glPeriod` are the
// voucher's period, used by SkipUsedInPeriod. Throws DbError 10258 when
// another session keeps the counter locked.
JVIdentity allocateJVNumber(db::Database& db, int glYear, int glPeriod, JVNumbering numbering = JVNumbering::TakeNext);

// The allocation as one statement, for a writer on the server that numbers
// a voucher and writes it in one statement of its own (holding the JVCtl lock
// for its whole length): an UPDATE of the counter row returning "JVID" and
// "JVNumber", no row when the counter row is missing (a new company:
// addMissingJVCounterRow() makes it, or when `onlyIf`, an SQL condition of
// the caller's, is false). Its binds are jvCounterBinds().
QString jvCounterAdvance(db::Database& db, JVNumbering numbering, const QString& onlyIf = {});
QVariantList jvCounterBinds(int glYear, int glPeriod, JVNumbering numbering);
// Makes the counter row a new company lacks, after an advance found none. On
// the server, inside a transaction, another session may have made it without
// committing yet: the table lock, held to the end of the transaction, waits
// for that one, and the row is made only if still missing.
void addMissingJVCounterRow(db::Database& db);

// The same allocation with its statements kept prepared, for a posting run
// that numbers many vouchers on one session.
class JVNumberAllocator {
public:
    explicit JVNumberAllocator(db::Database& db);
    JVIdentity next(int glYear, int glPeriod, JVNumbering numbering);

private:
    db::Database& db_;
    std::array<std::optional<QSqlQuery>, 2> advance_; // by numbering
};

} // namespace kt7::ledger
