import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Asks for a reset code for the given e-mail.
AuthScaffold {
    id: screen
    objectName: "forgotPasswordScreen"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool busy: auth?.isLoading ?? false
    readonly property FormKey formKey: auth?.forgotFormKey ?? null

    ControllerView { id: authView; type: "AuthController" }
    Component.onCompleted: formKey.attach()
    Component.onDestruction: if (formKey) formKey.detach()

    title: qsTr("forgot_password_title")
    boxIcon: "mail"
    boxText: qsTr("forgot_password_description")

    AuthField {
        objectName: "emailField"
        label: qsTr("forgot_password_label")
        hint: qsTr("forgot_password_hint")
        iconName: "email"
        inputHints: Qt.ImhEmailCharactersOnly + Qt.ImhNoAutoUppercase
        text: screen.auth?.forgotEmailController ?? ""
        error: screen.formKey?.errors.email ?? ""
        onEdited: (t) => screen.auth.forgotEmailController = t
    }
    AppButton {
        objectName: "sendButton"
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: qsTr("forgot_password_button")
        isLoading: screen.busy
        pressedAction: function() { screen.auth.forgotPassword() }
    }
    AuthLink {
        objectName: "backButton"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("forgot_password_back")
        color: screen.theme.subtleText
        enabled: !screen.busy
        onClicked: Navigator.back()
    }
}
