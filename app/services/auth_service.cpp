#include "services/auth_service.h"

#include "helpers/api_helper.h"

#include "constants/constant.h"
#include "core/alert.h"
#include "core/translator.h"

#include <QJsonObject>
#include <QUuid>
#include <exception>

namespace auth_service {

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
    static const QString id;
    return id;
}

} // namespace auth_service

namespace {

// How an envelope key that is absent counts.
enum class Absent { TypeError, Default };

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
    if (message.isUndefined() && messageAbsent == Absent::Default)
        e.message = QString();
    else if (message.isString())
        e.message = message.toString();
    else
        throw ParseError(QStringLiteral("message is not text"));
    const QJsonValue success = e.body.value(QLatin1String("success"));
    if (success.isUndefined() && successAbsent == Absent::Default)
        e.success = false;
    else if (success.isBool())
        e.success = success.toBool();
    else
        throw ParseError(QStringLiteral("success is not a boolean"));
    return e;
}

// The user of a signed-in answer. One without an id is no user.
User readSignedInUser(const QJsonObject &body)
{
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject())
        throw ParseError(QStringLiteral("the answer carries no user"));
    const QJsonValue id = data.toObject().value(QLatin1String("id"));
    if (id.isUndefined() || id.isNull())
        throw ParseError(QStringLiteral("the user has no id"));
    return User::fromMap(data.toObject());
}

// The answer's token ("" when absent) and book id (0 when absent).
void saveToken(const QJsonObject &body)
{
    constant::saveData(QStringLiteral("token"), body.value(QLatin1String("token")).toString());
}

void saveBookId(const QJsonObject &body)
{
    constant::saveIntData(QStringLiteral("book_id"), body.value(QLatin1String("book_id")).toVariant().toInt());
}

FormBody codeForm(const QString &email, const QString &otp)
{
    return FormBody{{QStringLiteral("email"), email}, {QStringLiteral("otp"), otp}};
}

const QString kVerifyTitle = QStringLiteral("OTP ویرفای");
const QString kVerifyFailTitle = QStringLiteral("OTP Verification");
const QString kVerifyFailed = QStringLiteral("OTP verification failed.");

void failed(const QString &message, const QString &title)
{
    alert::alert(message, title, std::nullopt, false);
}

QString url(const char *path)
{
    return backendBaseUrl() + QLatin1String(path);
}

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

// Sign-in and sign-up share everything but the path, the title and the console line.
QCoro::Task<std::optional<User>> signIn(const char *path, FormBody form, QString title, const char *what_,
                                        Absent messageAbsent, bool logStatus)
{
    std::exception_ptr error;
    try {
        const ApiAnswer answer = co_await ApiHelper::send("POST", url(path), std::move(form));
        if (answer.status != 200) {
            if (logStatus)
                qWarning("Sign up failed");
            co_return std::nullopt;
        }
        const Envelope e = readEnvelope(answer, messageAbsent, Absent::TypeError);
        if (!e.success) {
            failed(e.message, title);
            co_return std::nullopt;
        }
        std::optional<User> user;
        try {
            user = readSignedInUser(e.body);
        } catch (const ParseError &p) {
            qWarning("%s: the answer's user cannot be read: %s", what_, p.what());
            failed(trk("auth_answer_unreadable"), title);
            co_return std::nullopt;
        }
        saveBookId(e.body);
        saveToken(e.body);
        alert::alert(e.message, title, std::nullopt, true);
        co_return user;
    } catch (...) {
        error = std::current_exception();
    }
    qWarning("%s failed: %s", what_, what(error));
    co_return std::nullopt;
}

// The code and password requests: absent keys count as "" and false; every failure
// shows the request's fixed message.
QCoro::Task<std::optional<Envelope>> codeRequest(const char *path, FormBody form, QString title,
                                                 QString failTitle, QString failMessage,
                                                 QMap<QString, QString> headers = {})
{
    std::exception_ptr error;
    try {
        const ApiAnswer answer = co_await ApiHelper::send("POST", url(path), std::move(form), std::move(headers));
        if (answer.status != 200) {
            failed(failMessage, failTitle);
            co_return std::nullopt;
        }
        co_return readEnvelope(answer, Absent::Default, Absent::Default);
    } catch (...) {
        error = std::current_exception();
    }
    qWarning("%s failed: %s", qPrintable(failTitle), what(error));
    failed(failMessage, failTitle);
    co_return std::nullopt;
}

QCoro::Task<bool> simpleCodeRequest(const char *path, FormBody form, QString title, QString failTitle,
                                    QString failMessage, QMap<QString, QString> headers = {})
{
    const std::optional<Envelope> e =
        co_await codeRequest(path, std::move(form), title, failTitle, failMessage, std::move(headers));
    if (!e)
        co_return false;
    alert::alert(e->message, title, std::nullopt, e->success);
    co_return e->success;
}

} // namespace

QCoro::Task<std::optional<User>> AuthService::login(User user)
{
    return signIn("/login", user.toMap(auth_service::getDeviceId(), auth_service::playerId()),
                              QStringLiteral("ورود"), "sign-in", Absent::TypeError, false);
}

QCoro::Task<std::optional<User>> AuthService::signUp(User user)
{
    return signIn("/auth/sign-up", user.toMap(auth_service::getDeviceId(), auth_service::playerId()),
                              QStringLiteral("ثبت نام"), "sign-up", Absent::Default, true);
}

QCoro::Task<std::optional<User>> AuthService::verifyOtp(QString email, QString otp)
{
    const std::optional<Envelope> e =
        co_await codeRequest("/auth/verify-otp", codeForm(email, otp), kVerifyTitle, kVerifyFailTitle, kVerifyFailed);
    if (!e)
        co_return std::nullopt;
    if (!e->success) {
        failed(e->message, kVerifyTitle);
        co_return std::nullopt;
    }
    std::optional<User> user;
    try {
        user = readSignedInUser(e->body);
    } catch (const ParseError &p) {
        qWarning("OTP Verification failed: the answer's user cannot be read: %s", p.what());
        failed(kVerifyFailed, kVerifyFailTitle);
        co_return std::nullopt;
    }
    saveToken(e->body);
    saveBookId(e->body);
    alert::alert(e->message, kVerifyTitle, std::nullopt, true);
    co_return user;
}

QCoro::Task<bool> AuthService::resendOtp(QString email)
{
    return simpleCodeRequest("/auth/resend-otp", FormBody{{QStringLiteral("email"), email}},
                                  QStringLiteral("Resend OTP"), QStringLiteral("Resend OTP"),
                                         QStringLiteral("Failed to resend OTP."));
}

QCoro::Task<bool> AuthService::forgotPassword(QString email)
{
    return simpleCodeRequest("/auth/forgot-password", FormBody{{QStringLiteral("email"), email}},
                                         QStringLiteral("فرواش رمز عبور"), QStringLiteral("Forgot Password"),
                                         QStringLiteral("Password reset request failed."));
}

QCoro::Task<bool> AuthService::resetPassword(QString email, QString password, QString resetToken)
{
    return simpleCodeRequest(
        "/auth/reset-password",
        FormBody{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
        QStringLiteral("Reset Password"), QStringLiteral("Reset Password"), QStringLiteral("Failed to reset password."),
        {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + resetToken}});
}

QCoro::Task<User> AuthService::getInfo()
{
    const QString id = constant::getData(QStringLiteral("id")).value_or(QString());
    return ApiHelper::fetchWithCache<User>(
        QStringLiteral("user") + id,
        [](const QJsonValue &answer) {
            const QJsonValue data = answer.toObject().value(QLatin1String("data"));
            if (!data.isObject())
                throw ParseError(QStringLiteral("user: data is not an object"));
            return User::fromMap(data.toObject());
        },
        backendBaseUrl() + QStringLiteral("/user/") + id, bearerHeader());
}
