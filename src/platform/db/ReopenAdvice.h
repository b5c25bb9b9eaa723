#pragma once
// How the user reopens a company, in the words of the program above the
// engine ("File > Companies, then Acme Ltd"), kept by its session. When the
// connection to the database server breaks while the session holds locks
// (an open editor's record lock, a posting run's table locks, exclusive
// use), their guarantees cannot be given back soundly, so the very first
// error already says that the company must be reopened, followed by these
// words when the session was given them.
#include <QString>

namespace kt7::db {

class Database;

void setReopenAdvice(Database& db, const QString& howToReopen);

} // namespace kt7::db
