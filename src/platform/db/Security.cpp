/*
 * Hashes and checks user passwords with libsodium's self-describing password-hash strings,
 * starting the library on each call. Stored values that are not hashes are compared byte for byte
 * with sodium_memcmp.
 */
#include "platform/db/Security.h"

#include "platform/db/DbError.h"

#include <sodium.h>

namespace kt7::db::security {

static void ensureInit()
{
    // sodium_init returns 0 the first time, 1 once already started and -1 on failure, so calling
    // it on every use is harmless.
    if (sodium_init() < 0) throw DbError(ErrGeneral, QStringLiteral("The password library could not start"));
}

QString hashPassword(const QString& password)
{
    ensureInit();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(ErrGeneral, QStringLiteral("Out of memory while hashing the password"));
    // The hash string is plain ASCII, so reading it as Latin-1 keeps every character.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)); }

bool verifyPassword(const QString& password, const QString& stored)
{
    ensureInit();
    const QByteArray p = password.toUtf8();
    if (!isPasswordHash(stored)) {
        const QByteArray s = stored.toUtf8();
        // The lengths are compared first because sodium_memcmp compares a fixed count of bytes,
        // here the password's length.
        return s.size() == p.size() && sodium_memcmp(s.constData(), p.constData(), size_t(p.size())) == 0;
    }
    const QByteArray h = stored.toLatin1();
    // The hash's parameters and salt are read from the stored string itself, so hashes made with
    // other limits still verify.
    return crypto_pwhash_str_verify(h.constData(), p.constData(), quint64(p.size())) == 0;
}

} // namespace kt7::db::security
