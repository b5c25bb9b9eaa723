#pragma once
// Journal voucher numbering: every voucher takes its identity (JVID) and its
// visible number (JVNumber) from the one counter row of JVCtl.
#include "platform/db/Database.h"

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

// Allocates the next JVID and JVNumber under the JVCtl table lock, in one
// transaction (a caller that holds the lock for a whole run keeps it). An empty
// counter row counts as 0, so a new company's first voucher is JVID 0, number
// 1001. `glYear` and `glPeriod` are the voucher's period, used by
// SkipUsedInPeriod. Throws DbError 10258 when another session keeps the counter
// locked.
JVIdentity allocateJVNumber(db::Database& db, int glYear, int glPeriod,
                            JVNumbering numbering = JVNumbering::TakeNext);

} // namespace kt7::ledger
