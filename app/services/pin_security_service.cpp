/*
 * Keeps the start-up PIN lock in the local store: a hash record, an on flag, a count of wrong
 * entries and the end time of the running wait. The hashing functions are looked up in a
 * separately loaded part on first use through lazy_part::entry, each held in a static; when a
 * lookup fails, verify rejects and enable refuses, while pin() keeps the record unchecked.
 * verify() reads the record through pin() and applies the wait from waitRemainingMs(). It then
 * either clears the failure keys or raises the count, storing a new wait end from kFreeAttempts
 * wrong entries on.
 */
#include "services/pin_security_service.h"

#include "base/lazy_part.h"
#include "constants/local_store.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPin, "ravanik.pin")

namespace {

const QString kRecordKey = QStringLiteral("security_pin");
const QString kEnabledKey = QStringLiteral("security_pin_enabled");
const QString kFailuresKey = QStringLiteral("security_pin_failures");
const QString kWaitUntilKey = QStringLiteral("security_pin_wait_until");

// An empty function means the system clock; setClockForTests fills or empties it.
std::function<qint64()> &testClock()
{
    static std::function<qint64()> c;
    return c;
}

qint64 now()
{
    return testClock() ? testClock()() : QDateTime::currentMSecsSinceEpoch();
}

// The hashing lives in its part, loaded at the first use.
constexpr const char *kHashingPart = "libapp_pin.so";

LocalStore &store()
{
    return LocalStore::instance();
}

// Both removals always run, so one failing does not leave the other key behind; true only when
// both reached the file.
bool clearFailures()
{
    const bool a = store().remove(kFailuresKey);
    const bool b = store().remove(kWaitUntilKey);
    return a && b;
}

} // namespace

std::optional<QString> PinSecurityService::pin()
{
    const QJsonValue value = store().read(kRecordKey);
    if (!value.isString())
        return std::nullopt;
    const QByteArray record = value.toString().toLatin1();
    if (record.isEmpty())
        return std::nullopt;
    // A hash string of the kind this service writes; a PIN kept in plain text by
    // an earlier store, or a damaged value, is no record. Without the hashing part
    // a stored record is kept, so the lock stays on (and no entry opens it).
    static const auto readable =
        lazy_part::entry<bool (*)(const QByteArray &)>(kHashingPart, "ravanik_pin_record_readable");
    // With the part missing, readable is empty and the record is returned unchecked.
    if (readable && !readable(record))
        return std::nullopt;
    return value.toString();
}

bool PinSecurityService::isEnabled()
{
    return store().read(kEnabledKey).toBool(false) && hasPin();
}

bool PinSecurityService::isPinText(const QString &entry)
{
    // Exactly four ASCII digits; other Unicode digits fall outside the range check and are
    // rejected.
    if (entry.size() != 4)
        return false;
    for (QChar c : entry)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

PinSecurityService::Check PinSecurityService::verify(const QString &entry)
{
    const std::optional<QString> record = pin();
    // A record without the flag, or the flag without a record, is rejected without counting a
    // failure.
    if (!store().read(kEnabledKey).toBool(false) || !record)
        return Check::Rejected;
    if (waitRemainingMs() > 0)
        return Check::Waiting;
    const QByteArray text = entry.toUtf8();
    static const auto matches =
        lazy_part::entry<bool (*)(const QByteArray &, const QByteArray &)>(kHashingPart, "ravanik_pin_matches");
    // A text that is not a PIN is never hashed and counts as a wrong entry, just like a mismatch.
    if (isPinText(entry) && matches && matches(record->toLatin1(), text)) {
        if (!clearFailures())
            qCWarning(lcPin) << "the count of wrong entries could not be cleared in the file";
        return Check::Accepted;
    }
    const int failures = failedAttempts() + 1;
    bool written = store().write(kFailuresKey, failures);
    // Example: the fifth failure stores now plus 30 s, and the sixth stores now plus 60 s.
    if (failures >= kFreeAttempts)
        written = store().write(kWaitUntilKey, double(now() + waitAfterFailures(failures))) && written;
    if (!written)
        qCWarning(lcPin) << "the count of wrong entries could not be written to the file";
    return Check::Rejected;
}

bool PinSecurityService::enable(const QString &pin)
{
    static const auto hash =
        lazy_part::entry<bool (*)(const QByteArray &, QByteArray *)>(kHashingPart, "ravanik_pin_hash");
    if (!isPinText(pin) || !hash)
        return false;
    QByteArray record;
    // Every record gets a fresh random salt.
    if (!hash(pin.toLatin1(), &record)) {
        qCWarning(lcPin) << "the PIN could not be hashed (out of memory)";
        return false;
    }
    // The flag turns on only after the record has reached the file.
    if (!store().write(kRecordKey, QString::fromLatin1(record))) {
        qCWarning(lcPin) << "the PIN record could not be written to the file";
        return false;
    }
    const bool on = store().write(kEnabledKey, true);
    const bool cleared = clearFailures();
    if (!on)
        qCWarning(lcPin) << "the lock flag could not be written to the file";
    return on && cleared;
}

bool PinSecurityService::disable()
{
    const bool off = store().write(kEnabledKey, false);
    const bool removed = store().remove(kRecordKey);
    const bool cleared = clearFailures();
    if (!off || !removed)
        qCWarning(lcPin) << "turning the lock off did not reach the file";
    return off && removed && cleared;
}

int PinSecurityService::failedAttempts()
{
    const double n = store().read(kFailuresKey).toDouble(0);
    // A missing, negative or absurd count reads as 0 instead of overflowing int.
    return n > 0 && n < 1e6 ? int(n) : 0;
}

qint64 PinSecurityService::waitAfterFailures(int failures)
{
    if (failures < kFreeAttempts)
        return 0;
    // Doublings are capped at 10 so the shift stays small; for example 8 failures give 30 s << 3 =
    // 240 s, and 10 or more reach the 15-minute cap.
    const int doublings = std::min(failures - kFreeAttempts, 10);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

qint64 PinSecurityService::waitRemainingMs()
{
    const qint64 longest = waitAfterFailures(failedAttempts());
    if (longest == 0)
        return 0;
    const QJsonValue until = store().read(kWaitUntilKey);
    // A missing end counts as a full wait; a clock set back cannot stretch it.
    const qint64 left = until.isDouble() ? qint64(until.toDouble()) - now() : longest;
    // Example: with six failures, an end 5 s in the past gives 0 and an end 10 minutes ahead is
    // cut to 60 s.
    return std::clamp<qint64>(left, 0, longest);
}

void PinSecurityService::setClockForTests(std::function<qint64()> c)
{
    testClock() = std::move(c);
}
