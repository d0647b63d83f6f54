#pragma once

#include "app_export.h"
#include "core/controller_base.h"
#include "core/form_key.h"
#include "models/user.h"
#include "services/auth_service.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The owner's account: the signed-in user, the fields of the account forms and the
// flows of sign-in, sign-up with a one-time code, password reset and sign-out.
// Registered once at start and kept for the whole run.
class APP_EXPORT AuthController : public ControllerBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AuthController is found in the controller registry")

    /// The signed-in account (an empty record while there is none).
    Q_PROPERTY(User user READ user NOTIFY userChanged)
    /// Whether an account has been read.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    /// The account's picture on the backend's own site; empty when there is none.
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY userChanged)
    /// Busy flag of the account screens.
    Q_PROPERTY(bool isLoading READ loading NOTIFY loadingChanged)
    /// Key of the sign-up form.
    Q_PROPERTY(FormKey *signupFormKey READ signupFormKey CONSTANT)
    /// Key of the forgotten-password form.
    Q_PROPERTY(FormKey *forgotFormKey READ forgotFormKey CONSTANT)
    /// Key of the code form.
    Q_PROPERTY(FormKey *otpFormKey READ otpFormKey CONSTANT)
    /// Key of the reset form.
    Q_PROPERTY(FormKey *resetFormKey READ resetFormKey CONSTANT)
    /// Sign-up name.
    Q_PROPERTY(QString nameController READ nameController WRITE setNameController NOTIFY nameControllerChanged)
    /// E-mail, shared by the sign-in and the sign-up screen.
    Q_PROPERTY(QString emailController READ emailController WRITE setEmailController NOTIFY emailControllerChanged)
    /// Password, shared by the sign-in and the sign-up screen.
    Q_PROPERTY(QString passwordController READ passwordController WRITE setPasswordController NOTIFY passwordControllerChanged)
    /// E-mail of the forgotten-password screen.
    Q_PROPERTY(QString forgotEmailController READ forgotEmailController WRITE setForgotEmailController NOTIFY forgotEmailControllerChanged)
    /// New password of the reset screen.
    Q_PROPERTY(QString newPasswordController READ newPasswordController WRITE setNewPasswordController NOTIFY newPasswordControllerChanged)
    /// Confirmation of the reset screen.
    Q_PROPERTY(QString confirmPasswordController READ confirmPasswordController WRITE setConfirmPasswordController NOTIFY confirmPasswordControllerChanged)
    /// The one-time code typed so far: ASCII digits only, at most six.
    Q_PROPERTY(QString otpController READ otpController WRITE setOtpController NOTIFY otpControllerChanged)
    /// The e-mail the code was sent to (shown, never typed into).
    Q_PROPERTY(QString otpEmailController READ otpEmailController WRITE setOtpEmailController NOTIFY otpEmailControllerChanged)
    /// The sign-in/sign-up password is hidden.
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY obscurePasswordChanged)
    /// The new password is hidden.
    Q_PROPERTY(bool obscureNewPassword READ obscureNewPassword NOTIFY obscureNewPasswordChanged)
    /// The confirmation is hidden.
    Q_PROPERTY(bool obscureConfirmPassword READ obscureConfirmPassword NOTIFY obscureConfirmPasswordChanged)
    /// The code being confirmed belongs to a password reset.
    Q_PROPERTY(bool isResetFlow READ isResetFlow NOTIFY isResetFlowChanged)

public:
    explicit AuthController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    bool isLoading() const { return loading(); }
    User user() const { return m_user.value_or(User()); }
    bool hasUser() const { return m_user.has_value(); }
    QUrl avatarUrl() const;
    const std::optional<User> &currentUser() const { return m_user; }

    FormKey *signupFormKey() const { return m_signupFormKey; }
    FormKey *forgotFormKey() const { return m_forgotFormKey; }
    FormKey *otpFormKey() const { return m_otpFormKey; }
    FormKey *resetFormKey() const { return m_resetFormKey; }

    QString nameController() const { return m_name; }
    QString emailController() const { return m_email; }
    QString passwordController() const { return m_password; }
    QString forgotEmailController() const { return m_forgotEmail; }
    QString newPasswordController() const { return m_newPassword; }
    QString confirmPasswordController() const { return m_confirmPassword; }
    QString otpController() const { return m_otp; }
    QString otpEmailController() const { return m_otpEmail; }
    void setNameController(const QString &v);
    void setEmailController(const QString &v);
    void setPasswordController(const QString &v);
    void setForgotEmailController(const QString &v);
    void setNewPasswordController(const QString &v);
    void setConfirmPasswordController(const QString &v);
    // Keeps only the digits (see otpDigits).
    void setOtpController(const QString &v);
    void setOtpEmailController(const QString &v);

    bool obscurePassword() const { return m_obscurePassword; }
    bool obscureNewPassword() const { return m_obscureNewPassword; }
    bool obscureConfirmPassword() const { return m_obscureConfirmPassword; }
    bool isResetFlow() const { return m_isResetFlow; }

    // The field validators: the translation key of the message, or "" when the text
    // passes. Passwords are checked as they are sent, trimmed.
    Q_INVOKABLE static QString validateLoginEmail(const QString &text);
    Q_INVOKABLE static QString validateLoginPassword(const QString &text);
    Q_INVOKABLE static QString validateSignupName(const QString &text);
    Q_INVOKABLE static QString validateSignupEmail(const QString &text);
    Q_INVOKABLE static QString validateSignupPassword(const QString &text);
    Q_INVOKABLE static QString validateForgotEmail(const QString &text);
    Q_INVOKABLE static QString validateNewPassword(const QString &text);
    Q_INVOKABLE static QString validateConfirmPassword(const QString &text, const QString &newPassword);
    static bool isEmail(const QString &text);
    // The ASCII digits of a typed or pasted code (Persian and Arabic-Indic digits
    // count as theirs), at most the first six.
    Q_INVOKABLE static QString otpDigits(const QString &text);

    // Checks the sign-in form of a LoginScreen against the shared fields.
    Q_INVOKABLE bool validateLogin(FormKey *form);
    // True when that form is shown and passes its check.
    Q_INVOKABLE bool validSingUp();
    Q_INVOKABLE bool validForgotPassword();
    Q_INVOKABLE bool validOtp();
    Q_INVOKABLE bool validReset();

    // The flows, started from the screens; none returns a value.
    Q_INVOKABLE void login();
    // The sign-in screen is being left: a sign-in under way ends its busy state now
    // and its late answer is dropped (no session, no message).
    Q_INVOKABLE void dropLogin();
    Q_INVOKABLE void signUp();
    Q_INVOKABLE void verifyOtp();
    Q_INVOKABLE void resendOtp();
    Q_INVOKABLE void forgotPassword();
    Q_INVOKABLE void resetPassword();
    Q_INVOKABLE void getInfo();
    Q_INVOKABLE void logout();

    // The same flows, to await.
    QCoro::Task<void> loginAsync();
    QCoro::Task<void> signUpAsync();
    QCoro::Task<void> verifyOtpAsync();
    QCoro::Task<void> resendOtpAsync();
    QCoro::Task<void> forgotPasswordAsync();
    QCoro::Task<void> resetPasswordAsync();
    // A failure passes out and leaves the user as it was.
    QCoro::Task<void> getInfoAsync();
    QCoro::Task<void> logoutAsync();

    Q_INVOKABLE void prepareForgotPassword();
    Q_INVOKABLE void prepareVerifyOtp();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void togglePassword();
    Q_INVOKABLE void toggleNewPassword();
    Q_INVOKABLE void toggleConfirmPassword();

    // The e-mail a code belongs to: the code e-mail, else the stored `email`, else "".
    QString codeEmail() const;

    // The account requests, each with the alerts it raises.
    enum class Request { Login, SignUp, VerifyOtp, ResendOtp, ForgotPassword, ResetPassword };
    // Tells the user what a request came to (the backend's message under the
    // request's title; its own failure message when there was no usable answer);
    // true when it was accepted.
    static bool tell(Request request, const AuthAnswer &answer);

signals:
    void userChanged();
    void nameControllerChanged();
    void emailControllerChanged();
    void passwordControllerChanged();
    void forgotEmailControllerChanged();
    void newPasswordControllerChanged();
    void confirmPasswordControllerChanged();
    void otpControllerChanged();
    void otpEmailControllerChanged();
    void obscurePasswordChanged();
    void obscureNewPasswordChanged();
    void obscureConfirmPasswordChanged();
    void isResetFlowChanged();

protected:
    void setUser(const std::optional<User> &user);

private:
    // The busy state of the sign-in under way, and the count that makes its answer late.
    std::optional<Busy> m_loginBusy;
    quint64 m_loginGeneration = 0;
    void setResetFlow(bool value);
    // Signs the account in: isLogin, id, then the whole stack becomes the shell.
    void enterSession(const User &user);

    std::optional<User> m_user;
    FormKey *m_signupFormKey;
    FormKey *m_forgotFormKey;
    FormKey *m_otpFormKey;
    FormKey *m_resetFormKey;
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_forgotEmail;
    QString m_newPassword;
    QString m_confirmPassword;
    QString m_otp;
    QString m_otpEmail;
    bool m_obscurePassword = true;
    bool m_obscureNewPassword = true;
    bool m_obscureConfirmPassword = true;
    bool m_isResetFlow = false;
    // The token the confirmed reset code answered; the reset's bearer.
    QString m_resetToken;
};
