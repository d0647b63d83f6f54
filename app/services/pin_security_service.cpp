#include "services/pin_security_service.h"

#include "constants/local_store.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <sodium.h>

Q_LOGGING_CATEGORY(lcPin, "ravanik.pin")

namespace {

const QString kRecordKey = QStringLiteral("security_pin");
const QString kEnabledKey = QStringLiteral("security_pin_enabled");
const QString kFailuresKey = QStringLiteral("security_pin_failures");
const QString kWaitUntilKey = QStringLiteral("security_pin_wait_until");

std::function<qint64()> &testClock()
{
    static std::function<qint64()> c;
    return c;
}

qint64 now()
{
    return testClock() ? testClock()() : QDateTime::currentMSecsSinceEpoch();
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

LocalStore &store()
{
    return LocalStore::instance();
}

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
    // A hash string of the kind this service writes; a PIN kept in plain text by
    // an earlier store, or a damaged value, is no record.
    if (record.isEmpty() || record.size() >= crypto_pwhash_STRBYTES || !sodiumReady()
        || crypto_pwhash_str_needs_rehash(record.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return std::nullopt;
    return value.toString();
}

bool PinSecurityService::isEnabled()
{
    return store().read(kEnabledKey).toBool(false) && hasPin();
}

bool PinSecurityService::isPinText(const QString &entry)
{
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
    if (!store().read(kEnabledKey).toBool(false) || !record)
        return Check::Rejected;
    if (waitRemainingMs() > 0)
        return Check::Waiting;
    const QByteArray text = entry.toUtf8();
    if (isPinText(entry)
        && crypto_pwhash_str_verify(record->toLatin1().constData(), text.constData(), quint64(text.size())) == 0) {
        if (!clearFailures())
            qCWarning(lcPin) << "the count of wrong entries could not be cleared in the file";
        return Check::Accepted;
    }
    const int failures = failedAttempts() + 1;
    bool written = store().write(kFailuresKey, failures);
    if (failures >= kFreeAttempts)
        written = store().write(kWaitUntilKey, double(now() + waitAfterFailures(failures))) && written;
    if (!written)
        qCWarning(lcPin) << "the count of wrong entries could not be written to the file";
    return Check::Rejected;
}

bool PinSecurityService::enable(const QString &pin)
{
    if (!isPinText(pin) || !sodiumReady())
        return false;
    char record[crypto_pwhash_STRBYTES];
    const QByteArray text = pin.toLatin1();
    // crypto_pwhash_str draws a fresh random salt for every record.
    if (crypto_pwhash_str(record, text.constData(), quint64(text.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        qCWarning(lcPin) << "the PIN could not be hashed (out of memory)";
        return false;
    }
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
    return n > 0 && n < 1e6 ? int(n) : 0;
}

qint64 PinSecurityService::waitAfterFailures(int failures)
{
    if (failures < kFreeAttempts)
        return 0;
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
    return std::clamp<qint64>(left, 0, longest);
}

void PinSecurityService::setClockForTests(std::function<qint64()> c)
{
    testClock() = std::move(c);
}
