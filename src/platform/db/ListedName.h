#pragma once
// The name a company is listed by under File > Companies, kept by its
// session. When the connection to the database server breaks while the
// session holds a record lock (an open editor) or exclusive use, those locks
// cannot be given back soundly, so the very first error already says that
// the company must be reopened, and how: "File > Companies, then <name>"
// ("the company's name" while the session knows none).
#include <QString>

namespace kt7::db {

class Database;

void setListedName(Database& db, const QString& name);

} // namespace kt7::db
