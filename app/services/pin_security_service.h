#pragma once

#include "app_export.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The start-up PIN, kept in the local store: `security_pin` holds an Argon2id hash
// string (its own random salt inside, made anew at every enable), never the PIN;
// `security_pin_enabled` is the lock flag. After five wrong entries in a row every
// further entry waits: 30 s, doubling, at most 15 minutes. The count and the end of
// the wait are stored too, so a restart does not clear them.
class APP_EXPORT PinSecurityService
{
public:
    enum class Check {
        Accepted,
        Rejected,
        // A wait after wrong entries is running; the entry was not looked at.
        Waiting,
    };

    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstWaitMs = 30 * 1000;
    static constexpr qint64 kLongestWaitMs = 15 * 60 * 1000;

    // The stored PIN record when it is one this service can check, else none.
    static std::optional<QString> pin();
    static bool hasPin() { return pin().has_value(); }
    // The flag is on and a readable record is stored; an "on" without one is off.
    static bool isEnabled();

    static bool isPinText(const QString &entry);

    // Accepted only while the lock is on and the entry hashes to the record. A wrong
    // entry counts towards the waits; an accepted one clears the count.
    static Check verify(const QString &entry);

    // A new record for `pin` (four ASCII digits), then the flag on. False when the PIN
    // is not four digits, hashing failed or a write did not reach the file.
    static bool enable(const QString &pin);
    // The flag off first, then the record removed, so a stop between the two writes
    // leaves the lock off. False when a write did not reach the file.
    static bool disable();

    static int failedAttempts();
    // Milliseconds left of the running wait, 0 when none runs.
    static qint64 waitRemainingMs();
    // The wait that follows the n-th wrong entry in a row.
    static qint64 waitAfterFailures(int failures);

    // Milliseconds since the epoch; tests put a clock of their own here (empty
    // restores the system clock).
    static void setClockForTests(std::function<qint64()> clock);
};
