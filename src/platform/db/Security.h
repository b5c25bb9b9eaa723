#pragma once
// Password hashing for the Users table: Argon2id strings from libsodium.
#include <QString>

namespace kt7::db::security {

// A self-describing Argon2id hash string of the password (salted; about 97 characters).
QString hashPassword(const QString& password);
// True when `password` matches `stored`. A stored value that is not a hash
// (a plain password met in old data) is compared exactly; the caller then
// replaces it with hashPassword().
bool verifyPassword(const QString& password, const QString& stored);
bool isPasswordHash(const QString& stored);

} // namespace kt7::db::security
