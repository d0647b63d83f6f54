#pragma once

#include "app_export.h"
#include "models/user.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace auth_service {
// A stable identifier of this installation, made once and kept in the preferences.
APP_EXPORT QString getDeviceId();
// The push subscription id; the desktop has none, so "".
APP_EXPORT QString playerId();
}

// The account requests. Each catches its own transport and decoding errors.
class APP_EXPORT AuthService
{
public:
    // Sign-in; on success saves book_id and token. None on any failure.
    static QCoro::Task<std::optional<User>> login(User user);
    static QCoro::Task<std::optional<User>> signUp(User user);
    // On success saves token and book_id (also for a reset code).
    static QCoro::Task<std::optional<User>> verifyOtp(QString email, QString otp);
    static QCoro::Task<bool> resendOtp(QString email);
    static QCoro::Task<bool> forgotPassword(QString email);
    // Sent with the token that the confirmed reset code answered as its bearer.
    static QCoro::Task<bool> resetPassword(QString email, QString password, QString resetToken);
    // The stored user's account, through the response cache; errors pass on.
    static QCoro::Task<User> getInfo();
};
