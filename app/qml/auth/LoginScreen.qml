import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Sign-in by e-mail and password; the first screen while nobody is signed in.
AuthScaffold {
    id: screen
    objectName: "loginScreen"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool busy: auth?.isLoading ?? false
    // This screen's own form; every LoginScreen makes a new one.
    property FormKey formKey: FormKey {}

    ControllerView { id: authView; type: "AuthController" }
    Component.onCompleted: formKey.attach()
    Component.onDestruction: formKey.detach()

    title: qsTr("login_welcome")
    subtitle: qsTr("login_page_title")
    boxIcon: "shield"
    boxText: qsTr("login_page_subtitle")

    // The links stay usable while a sign-in runs; leaving drops its late answer.
    function leave() {
        if (screen.busy)
            screen.auth.dropLogin()
    }

    function submit() {
        if (screen.busy)
            return
        if (screen.auth.validateLogin(screen.formKey))
            screen.auth.login()
    }

    AuthField {
        id: emailField
        objectName: "emailField"
        label: qsTr("login_email_label")
        hint: qsTr("login_email_hint")
        iconName: "email"
        inputHints: Qt.ImhEmailCharactersOnly + Qt.ImhNoAutoUppercase
        text: screen.auth?.emailController ?? ""
        error: screen.formKey?.errors.email ?? ""
        onEdited: (t) => screen.auth.emailController = t
    }
    AuthField {
        id: passwordField
        objectName: "passwordField"
        label: qsTr("login_password_label")
        hint: qsTr("login_password_hint")
        iconName: "lock"
        password: true
        obscured: screen.auth?.obscurePassword ?? true
        text: screen.auth?.passwordController ?? ""
        error: screen.formKey?.errors.password ?? ""
        onEdited: (t) => screen.auth.passwordController = t
        onToggleObscured: screen.auth.togglePassword()
        onAccepted: screen.submit()
    }
    AuthLink {
        objectName: "forgotButton"
        Layout.alignment: Qt.AlignRight
        text: qsTr("login_forgot_password")
        onClicked: {
            screen.leave()
            screen.auth.prepareForgotPassword()
            Navigator.push("auth/ForgotPassword")
        }
    }
    AppButton {
        objectName: "loginButton"
        Layout.fillWidth: true
        text: qsTr("login_button")
        isLoading: screen.busy
        pressedAction: function() { screen.submit() }
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 2
        Text {
            text: qsTr("login_no_account")
            color: screen.theme.subtleText
            font.family: "Vazirmatn"
            font.pixelSize: 14
        }
        AuthLink {
            objectName: "signUpButton"
            text: qsTr("login_sign_up")
            onClicked: {
                screen.leave()
                Navigator.replaceAll("auth/SignupScreen")
            }
        }
    }
    AuthLink {
        objectName: "contactAuthButton"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("contact_auth_title")
        color: screen.theme.subtleText
        onClicked: {
            screen.leave()
            Navigator.push("auth/ContactAuthScreen")
        }
    }

    floating: IconButton {
        objectName: "supportButton"
        width: 56
        height: 56
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        fill: screen.theme.primary
        elevation: 4
        iconName: "support_agent"
        iconColor: "white"
        iconSize: 26
        Accessible.name: qsTr("support")
        onClicked: Support.showSupportDialog()
    }
}
