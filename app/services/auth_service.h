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

// What an account request came to; the caller tells the user.
struct APP_EXPORT AuthAnswer
{
    enum class Result {
        // No usable answer: a lost connection, a status other than 200, or an answer
        // that does not read (logged).
        NoAnswer,
        // The backend answered `success` false (or, for the code requests, left it out).
        Refused,
        // Accepted, but the answer's user cannot be read: nobody is signed in.
        UserUnreadable,
        Accepted,
    };
    Result result = Result::NoAnswer;
    // The answer's `message` ("" when absent).
    QString message;
    // The signed-in user of an accepted sign-in, sign-up or code.
    std::optional<User> user;

    bool accepted() const { return result == Result::Accepted; }
};

// The account requests. Each catches its own transport and decoding errors.
class APP_EXPORT AuthService
{
public:
    // Sign-in; when accepted saves book_id, token and the user's name (`user`).
    static QCoro::Task<AuthAnswer> login(User user);
    static QCoro::Task<AuthAnswer> signUp(User user);
    // When accepted saves token, book_id and the name (also for a reset code).
    static QCoro::Task<AuthAnswer> verifyOtp(QString email, QString otp);
    static QCoro::Task<AuthAnswer> resendOtp(QString email);
    static QCoro::Task<AuthAnswer> forgotPassword(QString email);
    // Sent with the token that the confirmed reset code answered as its bearer.
    static QCoro::Task<AuthAnswer> resetPassword(QString email, QString password, QString resetToken);
    // The stored user's account, through the response cache; saves the name.
    // Errors pass on.
    static QCoro::Task<User> getInfo();
};
