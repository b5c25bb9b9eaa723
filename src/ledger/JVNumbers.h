#pragma once
// Journal voucher numbering: every voucher takes its identity (JVID) and its
// visible number (JVNumber) from the one counter row of JVCtl.
#include "platform/db/BatchStatements.h"
#include "platform/db/Database.h"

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

// On the server a writer numbers a voucher as it inserts its header, in one
// statement of its own holding the JVCtl lock for its whole length, which
// reaches the counter row once, and in the usual case no read of the JV table
// decides the number: the period's unique index refuses a number the period
// holds as the header goes in. The parts of that statement:
//  - jvCounterAdvance(): the counter row's UPDATE, its first step, handing
//    out "JVID" (the identity) and "JVNumber" (the number to try: the one
//    bound, else the counter's own, restarted at 1001 outside the range)
//    and leaving the counter past both; nothing, and the counter untouched,
//    when the counter row is missing (a new company:
//    addMissingJVCounterRow() makes it) or when `onlyIf`, an SQL condition
//    of the caller's, is false. Its one bind: jvNumberToTry().
//  - jvNumberTakenClause(): the end of the header's INSERT ... SELECT from
//    the advance that leaves the header unwritten when the period holds the
//    number already.
// When the number tried was taken, the counter has moved past a voucher not
// written: jvCounterBack() puts it back at what the first advance handed out
// (in the same transaction, a statement of its own; an empty identity goes
// back as 0 and a number outside the range as 1001, what they stood for), so
// that identities stay without a gap and the search starts where it did, and
// jvFreeNumber() gives the number to try next.
QString jvCounterAdvance(db::Database& db, const QString& onlyIf = {});
QVariantList jvNumberToTry(std::optional<int> number = {});
QString jvNumberTakenClause();
void jvCounterBack(db::Database& db, const JVIdentity& handedOut);
// The number SkipUsedInPeriod hands out now: the first from the counter's
// that no voucher of the period holds (the counter left as it is).
int jvFreeNumber(db::Database& db, int glYear, int glPeriod);
// Makes the counter row a new company lacks, after an advance found none. On
// the server, inside a transaction, another session may have made it without
// committing yet: the table lock, held to the end of the transaction, waits
// for that one, and the row is made only if still missing.
void addMissingJVCounterRow(db::Database& db);

// The same allocation with its statements kept prepared, for a run that
// numbers many vouchers on one session (on the server, SkipUsedInPeriod is
// planned afresh for each voucher: see JVNumbers.cpp).
class JVNumberAllocator {
public:
    explicit JVNumberAllocator(db::Database& db);
    JVIdentity next(int glYear, int glPeriod, JVNumbering numbering);

private:
    db::Database& db_;
    std::array<std::optional<db::BatchStatement>, 2> advance_; // kept prepared, by numbering
};

} // namespace kt7::ledger
