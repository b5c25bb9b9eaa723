#pragma once
#include "platform/db/Database.h"

#include <QString>

namespace kt7::db {

// A mark of the company's data as the session sees it now: it differs from an
// earlier one whenever a row may have changed since, through this session or
// another (local: the file's change counter, which moves with every other
// session's commit, and the rows this connection changed; server: the
// server's snapshot, which moves whenever a transaction that wrote ends).
// Inside a transaction the session's own uncommitted changes may leave it
// where it was: readers read afresh there. One small statement; readers that
// keep rows read them again only when it moved.
QString dataVersion(const Database& db);

} // namespace kt7::db
