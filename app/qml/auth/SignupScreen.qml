import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Sign-up with name, e-mail and password; the code screen follows.
AuthScaffold {
    id: screen
    objectName: "signupScreen"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool busy: auth?.isLoading ?? false
    readonly property FormKey formKey: auth?.signupFormKey ?? null

    ControllerView { id: authView; type: "AuthController" }
    Component.onCompleted: formKey.attach()
    Component.onDestruction: if (formKey) formKey.detach()

    title: qsTr("signup_page_title")
    shrinkTitle: true
    boxIcon: "check_circle"
    boxText: qsTr("signup_page_subtitle")

    AuthField {
        objectName: "nameField"
        label: qsTr("signup_name_label")
        hint: qsTr("signup_name_hint")
        iconName: "person"
        text: screen.auth?.nameController ?? ""
        error: screen.formKey?.errors.name ?? ""
        onEdited: (t) => screen.auth.nameController = t
    }
    AuthField {
        objectName: "emailField"
        label: qsTr("signup_email_label")
        hint: qsTr("signup_email_hint")
        iconName: "email"
        inputHints: Qt.ImhEmailCharactersOnly + Qt.ImhNoAutoUppercase
        text: screen.auth?.emailController ?? ""
        error: screen.formKey?.errors.email ?? ""
        onEdited: (t) => screen.auth.emailController = t
    }
    AuthField {
        objectName: "passwordField"
        label: qsTr("signup_password_label")
        hint: qsTr("signup_password_hint")
        iconName: "lock"
        password: true
        obscured: screen.auth?.obscurePassword ?? true
        text: screen.auth?.passwordController ?? ""
        error: screen.formKey?.errors.password ?? ""
        onEdited: (t) => screen.auth.passwordController = t
        onToggleObscured: screen.auth.togglePassword()
    }
    AppButton {
        objectName: "signupButton"
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: qsTr("signup_button")
        isLoading: screen.busy
        pressedAction: function() { screen.auth.signUp() }
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("signup_finish_hint")
        color: screen.theme.subtleText
        font.family: "Vazirmatn"
        font.pixelSize: 12
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 2
        Text {
            text: qsTr("signup_already_account")
            color: screen.theme.subtleText
            font.family: "Vazirmatn"
            font.pixelSize: 14
        }
        AuthLink {
            objectName: "loginButton"
            text: qsTr("signup_login")
            // Waits while a sign-up runs, so its answer never lands on another screen.
            enabled: !screen.busy
            onClicked: Navigator.push("auth/LoginScreen")
        }
    }
}
