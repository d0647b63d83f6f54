/*
 * Account requests to the backend: sign-in, sign-up, OTP verification and resend, forgotten and
 * reset password, and the user's info. Each request posts a form through ApiHelper::send, decodes
 * a 200 answer into an Envelope with readEnvelope, and maps it to an AuthAnswer::Result. Transport
 * and decoding exceptions are caught, logged and returned as NoAnswer. Accepted sign-in, sign-up
 * and OTP answers also store the user's name, token and book_id. getInfo goes through the response
 * cache and lets its errors pass to the caller.
 */
#include "services/auth_service.h"

#include "base/log.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "helpers/api_helper.h"

#include <QJsonObject>
#include <QUuid>
#include <exception>

namespace auth_service {

// The first call makes a UUID without braces and saves it under "device_id", and later calls
// return the saved one. A stored empty string counts as none and is replaced by a new UUID.
QString getDeviceId()
{
    const QString key = QStringLiteral("device_id");
    const QString stored = constant::getData(key).value_or(QString());
    if (!stored.isEmpty())
        return stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    constant::saveData(key, made);
    return made;
}

QString playerId()
{
    // Always the empty string.
    static const QString id;
    return id;
}

} // namespace auth_service

namespace {

// How an envelope key that is absent counts.
enum class Absent { TypeError, Default };

// The answer's success flag and message, with the whole object kept in body for the later user,
// token and book_id reads.
struct Envelope
{
    bool success = false;
    QString message;
    QJsonObject body;
};

// The decoded 200 answer; ParseError when a key has the wrong type (or is absent
// where that counts as wrong), ApiTransportError when the body does not decode.
Envelope readEnvelope(const ApiAnswer &answer, Absent messageAbsent, Absent successAbsent)
{
    const QJsonValue decoded = answer.json();
    if (!decoded.isObject())
        throw ParseError(QStringLiteral("the answer is not an object"));
    Envelope e;
    e.body = decoded.toObject();
    const QJsonValue message = e.body.value(QLatin1String("message"));
    // With Absent::Default a missing message becomes "". With TypeError a missing key falls
    // through to the throw, as does any non-string, null included.
    if (message.isUndefined() && messageAbsent == Absent::Default)
        e.message = QString();
    else if (message.isString())
        e.message = message.toString();
    else
        throw ParseError(QStringLiteral("message is not text"));
    const QJsonValue success = e.body.value(QLatin1String("success"));
    // A missing success flag under Default reads as false, so a code request that leaves it out
    // comes back Refused.
    if (success.isUndefined() && successAbsent == Absent::Default)
        e.success = false;
    else if (success.isBool())
        e.success = success.toBool();
    else
        throw ParseError(QStringLiteral("success is not a boolean"));
    return e;
}

// The name for the exports, from a user record that read; a record without one
// removes it.
void saveUserName(const QJsonObject &data)
{
    // A missing, null or non-string name removes the stored "user" entry rather than leaving an
    // older name in place.
    const QJsonValue name = data.value(QLatin1String("name"));
    if (name.isString())
        LocalStore::instance().write(QStringLiteral("user"), name);
    else
        LocalStore::instance().remove(QStringLiteral("user"));
}

// The user of a signed-in answer. One without an id is no user.
User readSignedInUser(const QJsonObject &body)
{
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject())
        throw ParseError(QStringLiteral("the answer carries no user"));
    const QJsonValue id = data.toObject().value(QLatin1String("id"));
    // Only a missing or null id is rejected; an id of any other JSON type passes on to
    // User::fromMap.
    if (id.isUndefined() || id.isNull())
        throw ParseError(QStringLiteral("the user has no id"));
    User user = User::fromMap(data.toObject());
    // The name is written only after User::fromMap has returned, so a throwing fromMap leaves the
    // store untouched.
    saveUserName(data.toObject());
    return user;
}

// The answer's token ("" when absent) and book id (0 when absent).
void saveToken(const QJsonObject &body)
{
    // A missing or non-string token saves "", overwriting any earlier token.
    constant::saveData(QStringLiteral("token"), body.value(QLatin1String("token")).toString());
}

void saveBookId(const QJsonObject &body)
{
    // Through QVariant, both a number and a numeric string read as an int; a missing key gives 0.
    constant::saveIntData(QStringLiteral("book_id"), body.value(QLatin1String("book_id")).toVariant().toInt());
}

FormBody codeForm(const QString &email, const QString &otp)
{
    return FormBody{{QStringLiteral("email"), email}, {QStringLiteral("otp"), otp}};
}

QString url(const char *path)
{
    return backendBaseUrl() + QLatin1String(path);
}

// Rethrows the captured exception only to get its text. Anything not derived from std::exception
// is logged as "unknown error".
const char *what(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Carries only the result and message; user stays empty unless the caller sets it.
AuthAnswer answered(AuthAnswer::Result result, const Envelope &e)
{
    AuthAnswer a;
    a.result = result;
    a.message = e.message;
    return a;
}

// Sign-in and sign-up share everything but the path and the console lines.
QCoro::Task<AuthAnswer> signIn(const char *path, FormBody form, const char *what_, Absent messageAbsent,
                               bool logStatus)
{
    // Any exception from send, json decoding or readEnvelope is caught below and ends as NoAnswer
    // with its text logged.
    std::exception_ptr error;
    try {
        const ApiAnswer answer = co_await ApiHelper::send("POST", url(path), std::move(form));
        if (answer.status != 200) {
            // Only sign-up passes logStatus true, which is why the line always says "Sign up".
            if (logStatus)
                qCWarning(lcAuth, "Sign up failed");
            co_return AuthAnswer{};
        }
        // success must be present and boolean for both sign-in and sign-up. Only the rule for
        // message differs between them.
        const Envelope e = readEnvelope(answer, messageAbsent, Absent::TypeError);
        if (!e.success)
            co_return answered(AuthAnswer::Result::Refused, e);
        AuthAnswer out = answered(AuthAnswer::Result::Accepted, e);
        // A user that does not read gives UserUnreadable with the envelope's message, and then
        // neither token nor book_id is saved.
        try {
            out.user = readSignedInUser(e.body);
        } catch (const ParseError &p) {
            qCWarning(lcAuth, "%s: the answer's user cannot be read: %s", what_, p.what());
            co_return answered(AuthAnswer::Result::UserUnreadable, e);
        }
        // Both are saved only once the user has read, so a partial sign-in stores nothing but
        // possibly the name.
        saveBookId(e.body);
        saveToken(e.body);
        co_return out;
    } catch (...) {
        error = std::current_exception();
    }
    qCWarning(lcAuth, "%s failed: %s", what_, what(error));
    co_return AuthAnswer{};
}

// The code and password requests: absent keys count as "" and false; `name` names
// the request on the console.
QCoro::Task<std::optional<Envelope>> codeRequest(const char *path, FormBody form, const char *name,
                                                 QMap<QString, QString> headers = {})
{
    std::exception_ptr error;
    try {
        // headers is empty except for resetPassword, which passes its bearer token here.
        const ApiAnswer answer = co_await ApiHelper::send("POST", url(path), std::move(form), std::move(headers));
        if (answer.status != 200)
            co_return std::nullopt;
        co_return readEnvelope(answer, Absent::Default, Absent::Default);
    } catch (...) {
        error = std::current_exception();
    }
    qCWarning(lcAuth, "%s failed: %s", name, what(error));
    co_return std::nullopt;
}

QCoro::Task<AuthAnswer> simpleCodeRequest(const char *path, FormBody form, const char *name,
                                          QMap<QString, QString> headers = {})
{
    const std::optional<Envelope> e = co_await codeRequest(path, std::move(form), name, std::move(headers));
    if (!e)
        co_return AuthAnswer{};
    // A missing success flag reads as false, so it comes back Refused.
    co_return answered(e->success ? AuthAnswer::Result::Accepted : AuthAnswer::Result::Refused, *e);
}

} // namespace

QCoro::Task<AuthAnswer> AuthService::login(User user)
{
    // Sign-in treats a missing message as a ParseError, so it ends as NoAnswer; sign-up below
    // accepts it as "".
    return signIn("/login", user.toMap(auth_service::getDeviceId(), auth_service::playerId()), "sign-in",
                  Absent::TypeError, false);
}

QCoro::Task<AuthAnswer> AuthService::signUp(User user)
{
    return signIn("/auth/sign-up", user.toMap(auth_service::getDeviceId(), auth_service::playerId()), "sign-up",
                  Absent::Default, true);
}

QCoro::Task<AuthAnswer> AuthService::verifyOtp(QString email, QString otp)
{
    // The request is sent like the code requests, but an accepted answer is then handled like a
    // sign-in: user, token and book_id.
    const std::optional<Envelope> e = co_await codeRequest("/auth/verify-otp", codeForm(email, otp), "OTP Verification");
    if (!e)
        co_return AuthAnswer{};
    if (!e->success)
        co_return answered(AuthAnswer::Result::Refused, *e);
    AuthAnswer out = answered(AuthAnswer::Result::Accepted, *e);
    try {
        out.user = readSignedInUser(e->body);
    } catch (const ParseError &p) {
        qCWarning(lcAuth, "OTP Verification failed: the answer's user cannot be read: %s", p.what());
        co_return answered(AuthAnswer::Result::UserUnreadable, *e);
    }
    saveToken(e->body);
    saveBookId(e->body);
    co_return out;
}

QCoro::Task<AuthAnswer> AuthService::resendOtp(QString email)
{
    return simpleCodeRequest("/auth/resend-otp", FormBody{{QStringLiteral("email"), email}}, "Resend OTP");
}

QCoro::Task<AuthAnswer> AuthService::forgotPassword(QString email)
{
    return simpleCodeRequest("/auth/forgot-password", FormBody{{QStringLiteral("email"), email}}, "Forgot Password");
}

QCoro::Task<AuthAnswer> AuthService::resetPassword(QString email, QString password, QString resetToken)
{
    // The reset token is sent only in the Authorization header, not in the form.
    return simpleCodeRequest(
        "/auth/reset-password", FormBody{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
        "Reset Password", {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + resetToken}});
}

QCoro::Task<User> AuthService::getInfo()
{
    // With no stored id the cache key is "user" and the URL ends in "/user/".
    const QString id = constant::getData(QStringLiteral("id")).value_or(QString());
    std::optional<QJsonObject> read;
    // The lambda keeps a reference to read and fills it only after User::fromMap succeeds, so the
    // name is saved below only when the parser ran to the end during this call.
    std::function<User(const QJsonValue &)> parser = [&read](const QJsonValue &answer) {
        const QJsonValue data = answer.toObject().value(QLatin1String("data"));
        if (!data.isObject())
            throw ParseError(QStringLiteral("user: data is not an object"));
        User u = User::fromMap(data.toObject());
        read = data.toObject();
        return u;
    };
    const User user = co_await ApiHelper::fetchWithCache<User>(QStringLiteral("user") + id, std::move(parser),
                                                               backendBaseUrl() + QStringLiteral("/user/") + id,
                                                               bearerHeader());
    if (read)
        saveUserName(*read);
    co_return user;
}
