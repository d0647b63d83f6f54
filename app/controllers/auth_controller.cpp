/*
 * Drives the sign-in, sign-up, code, password-reset, account and sign-out screens. Field setters
 * hold form text; validators return translation keys, empty when valid, and FormKey objects
 * publish them. Each flow is started through start(), awaits an AuthService call, passes the
 * answer to tell() for an alert, and only on acceptance changes the session through LocalStore and
 * constant, then navigates. Flows check a QPointer after each await because the controller may be
 * gone by then.
 */
#include "controllers/auth_controller.h"

#include "base/log.h"
#include "base/text_limits.h"
#include "constants/constant.h"
#include "constants/local_store.h"
#include "core/alert.h"
#include "core/navigator.h"
#include "core/request_alerts.h"
#include "core/translator.h"
#include "helpers/api_helper.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <QRegularExpression>
#include <chrono>
#include <exception>
#include <memory>

namespace {

// Route names handed to Navigator::push and replaceAll.
const QString kMainScreen = QStringLiteral("pages/MainScreen");
const QString kLoginScreen = QStringLiteral("auth/LoginScreen");
const QString kVerifyOtpScreen = QStringLiteral("auth/VerifyOtpScreen");
const QString kResetPasswordScreen = QStringLiteral("auth/ResetPasswordScreen");

// Runs a flow without waiting for it; what escapes it is reported on the console.
void start(QCoro::Task<void> task, const char *flow)
{
    // The wrapper coroutine owns the flow and catches whatever it throws, so a failing flow is
    // logged under `flow` instead of escaping unhandled; getInfoAsync rethrows on purpose to land
    // here.
    [](QCoro::Task<void> t, const char *name) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qCWarning(lcAuth, "%s stopped: %s", name, e.what());
        } catch (...) {
            qCWarning(lcAuth, "%s stopped", name);
        }
    }(std::move(task), flow);
}

// How long sign-out waits for the protected store to forget the token.
constexpr std::chrono::milliseconds kFlushBound{5000};

// Completes when the protected store's writes are done, or after `bound`: a store
// that never answers (no session bus on a desktop without a keyring) must not keep
// sign-out busy for ever. The token has left memory either way.
QCoro::Task<void> flushProtectedAtMost(std::chrono::milliseconds bound)
{
    // Shared so that the inner flush coroutine can still mark completion after this coroutine has
    // returned.
    auto flushed = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    // The inner coroutine may outlive the timer on this frame, so it reaches it only through a
    // QPointer.
    [](std::shared_ptr<bool> done, QPointer<QTimer> t) -> QCoro::Task<void> {
        co_await constant::flushProtected();
        *done = true;
        if (t)
            t->setInterval(0); // ends the wait below at once
    }(flushed, &timer);
    // The flush may already be done synchronously when nothing was queued; then there is nothing
    // to wait for.
    if (*flushed)
        co_return;
    // If the flush finishes later, the inner coroutine sets the running timer's interval to 0,
    // which restarts it and makes timeout fire at the next event loop pass instead of after the
    // full bound.
    timer.start(bound);
    co_await qCoro(&timer, &QTimer::timeout);
    if (!*flushed)
        qCWarning(lcAuth, "sign-out: the protected store did not confirm in time; the token is gone from memory");
}

// The alert texts of a request: its title, and the title and message of its own
// failure (none: a failure shows nothing).
struct RequestTexts
{
    QString title;
    QString failTitle;
    QString failMessage;
};

RequestTexts textsOf(AuthController::Request request)
{
    // Login and SignUp carry no failure texts, so tell() shows nothing for them when there is no
    // answer.
    switch (request) {
    case AuthController::Request::Login:
        return {QStringLiteral("ورود"), {}, {}};
    case AuthController::Request::SignUp:
        return {QStringLiteral("ثبت نام"), {}, {}};
    case AuthController::Request::VerifyOtp:
        return {QStringLiteral("تأیید کد"), QStringLiteral("OTP Verification"),
                QStringLiteral("OTP verification failed.")};
    case AuthController::Request::ResendOtp:
        return {QStringLiteral("Resend OTP"), QStringLiteral("Resend OTP"), QStringLiteral("Failed to resend OTP.")};
    case AuthController::Request::ForgotPassword:
        return {QStringLiteral("فراموشی رمز عبور"), QStringLiteral("Forgot Password"),
                QStringLiteral("Password reset request failed.")};
    case AuthController::Request::ResetPassword:
        return {QStringLiteral("Reset Password"), QStringLiteral("Reset Password"),
                QStringLiteral("Failed to reset password.")};
    }
    return {};
}

} // namespace

bool AuthController::tell(Request request, const AuthAnswer &answer)
{
    const RequestTexts texts = textsOf(request);
    // Only Accepted returns true; every other result ends the calling flow after its alert, or
    // silently for NoAnswer without failure texts.
    switch (answer.result) {
    case AuthAnswer::Result::NoAnswer:
        if (!texts.failMessage.isEmpty())
            alert::alert(texts.failMessage, texts.failTitle, std::nullopt, false);
        return false;
    case AuthAnswer::Result::UserUnreadable:
        // A code's own failure message; the sign-in forms say the answer was unreadable.
        if (!texts.failMessage.isEmpty())
            alert::alert(texts.failMessage, texts.failTitle, std::nullopt, false);
        else
            alert::alert(trk("auth_answer_unreadable"), texts.title, std::nullopt, false);
        return false;
    case AuthAnswer::Result::Refused:
        // A refusal shows the server's own message under the request's title.
        alert::alert(answer.message, texts.title, std::nullopt, false);
        return false;
    case AuthAnswer::Result::Accepted:
        alert::alert(answer.message, texts.title, std::nullopt, true);
        return true;
    }
    return false;
}

// The four form keys are children of the controller and are deleted with it; the sign-in form is
// passed to validateLogin by the caller instead.
AuthController::AuthController(QObject *parent)
    : ControllerBase(parent), m_signupFormKey(new FormKey(this)), m_forgotFormKey(new FormKey(this)),
      m_otpFormKey(new FormKey(this)), m_resetFormKey(new FormKey(this))
{
}

void AuthController::onInit()
{
    // The isLogin flag written by enterSession survives restarts, so a signed-in start refreshes
    // the account from the backend.
    if (LocalStore::instance().readBool(QStringLiteral("isLogin")))
        getInfo();
}

void AuthController::onClose()
{
    // Clears the text fields on leaving, except the code field and the reset flag.
    setNameController({});
    setEmailController({});
    setPasswordController({});
    setForgotEmailController({});
    setNewPasswordController({});
    setConfirmPasswordController({});
    setOtpEmailController({});
}

// clang-format off
void AuthController::setNameController(const QString &v) { if (assign(m_name, v)) emit nameControllerChanged(); }
void AuthController::setEmailController(const QString &v) { if (assign(m_email, v)) emit emailControllerChanged(); }
void AuthController::setPasswordController(const QString &v) { if (assign(m_password, v)) emit passwordControllerChanged(); }
void AuthController::setForgotEmailController(const QString &v) { if (assign(m_forgotEmail, v)) emit forgotEmailControllerChanged(); }
void AuthController::setNewPasswordController(const QString &v) { if (assign(m_newPassword, v)) emit newPasswordControllerChanged(); }
void AuthController::setConfirmPasswordController(const QString &v) { if (assign(m_confirmPassword, v)) emit confirmPasswordControllerChanged(); }
void AuthController::setOtpEmailController(const QString &v) { if (assign(m_otpEmail, v)) emit otpEmailControllerChanged(); }
// clang-format on

void AuthController::setOtpController(const QString &v)
{
    // The stored code holds at most six ASCII digits. If typed text reduces to the same digits
    // (for example "1234a" while "1234" is held), the signal is still emitted so the entry redraws
    // with "1234".
    const QString digits = otpDigits(v);
    if (assign(m_otp, digits))
        emit otpControllerChanged();
    else if (digits != v)
        emit otpControllerChanged(); // the entry showed more than it holds; set it back
}

void AuthController::setUser(const std::optional<User> &user)
{
    // Emits even when the user is unchanged, so bound views always refresh.
    m_user = user;
    emit userChanged();
    emit updated();
}

void AuthController::setResetFlow(bool value)
{
    if (assign(m_isResetFlow, value))
        emit isResetFlowChanged();
    emit updated();
}

// ---- validators

bool AuthController::isEmail(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

QString AuthController::validateLoginEmail(const QString &text)
{
    return isEmail(text) ? QString() : QStringLiteral("login_email_invalid");
}

QString AuthController::validateLoginPassword(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("login_password_required") : QString();
}

QString AuthController::validateSignupName(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("signup_name_required");
    // Emptiness is checked on the raw text, but the length limit on the trimmed text, so a name of
    // spaces passes the first test.
    return text_limits::fits(text.trimmed(), text_limits::kName) ? QString() : QStringLiteral("text_too_long");
}

QString AuthController::validateSignupEmail(const QString &text)
{
    return isEmail(text) ? QString() : QStringLiteral("signup_email_required");
}

QString AuthController::validateSignupPassword(const QString &text)
{
    const QString sent = text.trimmed();
    // Length is counted after trimming: "  abc12  " trims to five characters and is refused.
    if (sent.size() < 6)
        return QStringLiteral("signup_password_required");
    return text_limits::fits(sent, text_limits::kPassword) ? QString() : QStringLiteral("text_too_long");
}

QString AuthController::validateForgotEmail(const QString &text)
{
    return isEmail(text) ? QString() : QStringLiteral("forgot_password_required");
}

QString AuthController::validateNewPassword(const QString &text)
{
    const QString sent = text.trimmed();
    if (sent.isEmpty())
        return QStringLiteral("reset_password_new_required");
    if (sent.size() < 6)
        return QStringLiteral("reset_password_minimum_length");
    if (!text_limits::fits(sent, text_limits::kPassword))
        return QStringLiteral("text_too_long");
    return {};
}

QString AuthController::validateConfirmPassword(const QString &text, const QString &newPassword)
{
    const QString sent = text.trimmed();
    if (sent.isEmpty())
        return QStringLiteral("reset_password_confirm_required");
    // Both sides are trimmed, so surrounding spaces never cause a mismatch.
    if (sent != newPassword.trimmed())
        return QStringLiteral("reset_password_mismatch");
    return {};
}

// Keeps ASCII, Persian and Arabic-Indic digits, converted to ASCII, drops everything else, and
// stops at six: "۱2٣-456789" gives "123456".
QString AuthController::otpDigits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            out.append(c);
        else if (u >= 0x06F0 && u <= 0x06F9) // Persian
            out.append(QChar(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic
            out.append(QChar(u'0' + (u - 0x0660)));
        if (out.size() == 6)
            break;
    }
    return out;
}

bool AuthController::validateLogin(FormKey *form)
{
    if (!form)
        return false;
    // All field errors are published before the shown() check, so the messages appear even when
    // the result is false.
    const bool passed = form->publish({{QStringLiteral("email"), validateLoginEmail(m_email)},
                                       {QStringLiteral("password"), validateLoginPassword(m_password)}});
    return passed && form->shown();
}

bool AuthController::validSingUp()
{
    // A form that is not shown publishes nothing and blocks the flow.
    if (!m_signupFormKey->shown())
        return false;
    return m_signupFormKey->publish({{QStringLiteral("name"), validateSignupName(m_name)},
                                     {QStringLiteral("email"), validateSignupEmail(m_email)},
                                     {QStringLiteral("password"), validateSignupPassword(m_password)}});
}

bool AuthController::validForgotPassword()
{
    if (!m_forgotFormKey->shown())
        return false;
    return m_forgotFormKey->publish({{QStringLiteral("email"), validateForgotEmail(m_forgotEmail)}});
}

// The code field has no validator; setOtpController already reduces it to digits.
bool AuthController::validOtp()
{
    return m_otpFormKey->shown();
}

bool AuthController::validReset()
{
    if (!m_resetFormKey->shown())
        return false;
    return m_resetFormKey->publish(
        {{QStringLiteral("newPassword"), validateNewPassword(m_newPassword)},
         {QStringLiteral("confirmPassword"), validateConfirmPassword(m_confirmPassword, m_newPassword)}});
}

// ---- simple operations

void AuthController::prepareForgotPassword()
{
    // Starts the forgotten-password form with the sign-in email and marks the reset flow, which
    // verifyOtpAsync reads to choose its branch.
    setForgotEmailController(m_email.trimmed());
    setResetFlow(true);
}

void AuthController::prepareVerifyOtp()
{
    // The code screen then confirms the address the reset was requested for.
    setOtpEmailController(m_forgotEmail.trimmed());
    setResetFlow(true);
}

// Leaves the new and confirm password fields and the reset flag as they are.
void AuthController::clear()
{
    setNameController({});
    setEmailController({});
    setPasswordController({});
    setForgotEmailController({});
    setOtpEmailController({});
    setOtpController({});
}

void AuthController::togglePassword()
{
    m_obscurePassword = !m_obscurePassword;
    emit obscurePasswordChanged();
    emit updated();
}

void AuthController::toggleNewPassword()
{
    m_obscureNewPassword = !m_obscureNewPassword;
    emit obscureNewPasswordChanged();
    emit updated();
}

void AuthController::toggleConfirmPassword()
{
    m_obscureConfirmPassword = !m_obscureConfirmPassword;
    emit obscureConfirmPasswordChanged();
    emit updated();
}

QUrl AuthController::avatarUrl() const
{
    // A blank or whitespace path gives an empty URL, so no request is made for a missing avatar.
    if (!m_user || m_user->avatarPath().trimmed().isEmpty())
        return {};
    return ApiHelper::siteAddress(m_user->avatarPath());
}

QString AuthController::codeEmail() const
{
    // A typed address wins; otherwise the email saved at sign-up is used, or an empty string when
    // none is saved.
    const QString typed = m_otpEmail.trimmed();
    if (!typed.isEmpty())
        return typed;
    return constant::getData(QStringLiteral("email")).value_or(QString());
}

// The isLogin flag goes to LocalStore and the numeric id to the preferences as text; logoutAsync
// removes both.
void AuthController::enterSession(const User &user)
{
    setUser(user);
    LocalStore::instance().write(QStringLiteral("isLogin"), true);
    constant::saveData(QStringLiteral("id"), QString::number(user.id));
}

// ---- flows

void AuthController::login() { start(loginAsync(), "sign-in"); }
void AuthController::signUp() { start(signUpAsync(), "sign-up"); }
void AuthController::verifyOtp() { start(verifyOtpAsync(), "code confirmation"); }
void AuthController::resendOtp() { start(resendOtpAsync(), "new code"); }
void AuthController::forgotPassword() { start(forgotPasswordAsync(), "forgotten password"); }
void AuthController::resetPassword() { start(resetPasswordAsync(), "password reset"); }
void AuthController::getInfo() { start(getInfoAsync(), "reading the account"); }
void AuthController::logout() { start(logoutAsync(), "sign-out"); }

// Bumping the generation makes a sign-in still in flight drop its answer when it returns.
void AuthController::dropLogin()
{
    ++m_loginGeneration;
    m_loginBusy.reset();
}

QCoro::Task<void> AuthController::loginAsync()
{
    QPointer<AuthController> self(this);
    // Each attempt takes a new generation number; only the latest one may act on its answer.
    const quint64 mine = ++m_loginGeneration;
    // Kept in a member rather than on the frame so that dropLogin can release it before the
    // request returns.
    m_loginBusy.emplace(this);
    User credentials;
    credentials.email = m_email.trimmed();
    credentials.password = m_password.trimmed();
    const AuthAnswer answer = co_await AuthService::login(credentials);
    // Left while it ran (or signed in again): the answer is nobody's now.
    if (!self || mine != m_loginGeneration)
        co_return;
    // Released before the alert, so the form is usable again while it shows.
    m_loginBusy.reset();
    if (!tell(Request::Login, answer))
        co_return;
    enterSession(*answer.user);
    clear();
    Navigator::instance().replaceAll(kMainScreen);
}

QCoro::Task<void> AuthController::signUpAsync()
{
    // An invalid form stops before anything is saved or sent.
    if (!validSingUp())
        co_return;
    QPointer<AuthController> self(this);
    Busy busy(this);
    // Saved before the request so that codeEmail and the code screen find the address even after
    // the fields are cleared.
    constant::saveData(QStringLiteral("email"), m_email.trimmed());
    User account;
    account.name = m_name.trimmed();
    account.email = m_email.trimmed();
    account.password = m_password.trimmed();
    const AuthAnswer answer = co_await AuthService::signUp(account);
    if (!tell(Request::SignUp, answer) || !self)
        co_return;
    // Set directly and announced once; updated is emitted after the code email is in place.
    m_user = *answer.user;
    emit userChanged();
    if (assign(m_isResetFlow, false))
        emit isResetFlowChanged();
    // The email field is kept for the code screen, while name and password are emptied below.
    setOtpEmailController(constant::getData(QStringLiteral("email")).value_or(QString()));
    emit updated();
    setNameController({});
    setPasswordController({});
    Navigator::instance().push(kVerifyOtpScreen);
}

QCoro::Task<void> AuthController::verifyOtpAsync()
{
    if (!validOtp())
        co_return;
    QPointer<AuthController> self(this);
    const QString email = codeEmail();
    Busy busy(this);
    const AuthAnswer answer = co_await AuthService::verifyOtp(email, m_otp.trimmed());
    if (!tell(Request::VerifyOtp, answer) || !self)
        co_return;
    // In the reset flow the account is not entered: the value held under "token" is kept for
    // resetPasswordAsync and the reset flag is cleared.
    if (m_isResetFlow) {
        m_resetToken = constant::getData(QStringLiteral("token")).value_or(QString());
        setResetFlow(false);
        setOtpController({});
        Navigator::instance().push(kResetPasswordScreen);
        co_return;
    }
    enterSession(*answer.user);
    setOtpController({});
    setOtpEmailController({});
    // The email saved at sign-up is only needed until the code is confirmed.
    constant::clearData({QStringLiteral("email")});
    Navigator::instance().replaceAll(kMainScreen);
}

QCoro::Task<void> AuthController::resendOtpAsync()
{
    Busy busy(this);
    // The answer only drives the alert; nothing else changes on success.
    tell(Request::ResendOtp, co_await AuthService::resendOtp(codeEmail()));
}

QCoro::Task<void> AuthController::forgotPasswordAsync()
{
    if (!validForgotPassword())
        co_return;
    QPointer<AuthController> self(this);
    Busy busy(this);
    const AuthAnswer answer = co_await AuthService::forgotPassword(m_forgotEmail.trimmed());
    if (!tell(Request::ForgotPassword, answer) || !self)
        co_return;
    // Copies the forgot email into the code email and keeps the reset flow on.
    prepareVerifyOtp();
    Navigator::instance().push(kVerifyOtpScreen);
}

QCoro::Task<void> AuthController::resetPasswordAsync()
{
    if (!validReset())
        co_return;
    QPointer<AuthController> self(this);
    Busy busy(this);
    const AuthAnswer answer =
        co_await AuthService::resetPassword(m_otpEmail.trimmed(), m_newPassword.trimmed(), m_resetToken);
    if (!tell(Request::ResetPassword, answer) || !self)
        co_return;
    // The token is used once; a later reset needs a new code.
    m_resetToken.clear();
    Navigator::instance().push(kLoginScreen);
}

QCoro::Task<void> AuthController::getInfoAsync()
{
    QPointer<AuthController> self(this);
    Busy busy(this);
    std::optional<User> user;
    try {
        // Any exception is shown through request_alerts and rethrown, so the rest of this method
        // runs only on success.
        user = co_await AuthService::getInfo();
    } catch (const std::exception &) {
        // An unavailable backend is shown; the failure passes on either way.
        request_alerts::showFailure(std::current_exception(), false, lcAuth);
        throw;
    }
    if (self)
        setUser(*user);
}

QCoro::Task<void> AuthController::logoutAsync()
{
    QPointer<AuthController> self(this);
    Busy busy(this);
    // Local flags go first, so even if the protected store never answers, the next start no longer
    // reads isLogin as set.
    LocalStore::instance().erase();
    // `book` and `currency_id` go too, so the next account never sees this one's book.
    constant::clearData({QStringLiteral("id"), QStringLiteral("book_id"), QStringLiteral("token"),
                         QStringLiteral("book"), QStringLiteral("currency_id")});
    // Clearing "token" queues a delete in the protected store; sign-out waits at most kFlushBound
    // (five seconds) for it before returning to the sign-in screen.
    co_await flushProtectedAtMost(kFlushBound);
    if (!self)
        co_return;
    Navigator::instance().replaceAll(kLoginScreen);
}
