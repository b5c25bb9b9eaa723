#pragma once
// Unposting a journal voucher: the inverse of posting for one voucher, so that
// a posted manual voucher can be changed or deleted again.
#include "platform/db/Database.h"
#include "platform/system/Decision.h"

#include <QString>
#include <functional>

namespace kt7::ledger {

// The unpost button's rule: a posted manual ("GL") voucher of the company's
// fiscal year or later.
bool canUnpostJV(bool posted, const QString& source, int glYear, int fiscalYear);

// Unposting deletes the voucher's history rows. When one of them has been
// reconciled in a bank reconciliation, that finished reconciliation would
// change without a word: the decision asks first (a confirmation), otherwise
// it allows.
Decision unpostReconciledDecision(db::Database& db, int jvId);

// Takes voucher `jvId` back out of the ledger in one transaction, holding the
// GLActual table lock (asking `retry` with the lock message while another job
// holds it; false gives up and rethrows the lock error, nothing changed):
// clears Posted, deletes the voucher's history rows (or, when its history was
// purged, appends compensating rows without a JVID) and takes its amounts,
// auto-reversal included, back out of the period balances. A voucher that is
// no longer posted raises UserError "JV has already been unposted by another
// user." and nothing changes.
void unpostJV(db::Database& db, int jvId, const std::function<bool(const QString& text)>& retry);

} // namespace kt7::ledger
