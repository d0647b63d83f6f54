// The PIN's Argon2id hashing through libsodium, a part of its own: only a start with
// a PIN stored, or a change of the PIN, loads it.
#include "base/lazy_part.h"

#include <QByteArray>
#include <sodium.h>

namespace {

bool ready()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

// Whether `record` is a hash string of the kind ravanik_pin_hash writes.
RAVANIK_PART_ENTRY bool ravanik_pin_record_readable(const QByteArray &record)
{
    return !record.isEmpty() && record.size() < qsizetype(crypto_pwhash_STRBYTES) && ready()
        && crypto_pwhash_str_needs_rehash(record.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        >= 0;
}

RAVANIK_PART_ENTRY bool ravanik_pin_matches(const QByteArray &record, const QByteArray &text)
{
    return ready() && crypto_pwhash_str_verify(record.constData(), text.constData(), quint64(text.size())) == 0;
}

// A new record for `text`, with a fresh random salt; false when hashing failed (out of
// memory).
RAVANIK_PART_ENTRY bool ravanik_pin_hash(const QByteArray &text, QByteArray *record)
{
    char out[crypto_pwhash_STRBYTES];
    if (!ready()
        || crypto_pwhash_str(out, text.constData(), quint64(text.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
            != 0)
        return false;
    *record = QByteArray(out);
    return true;
}
