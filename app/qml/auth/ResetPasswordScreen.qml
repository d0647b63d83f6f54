import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Sets a new password after a confirmed reset code.
AuthScaffold {
    id: screen
    objectName: "resetPasswordScreen"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool busy: auth?.isLoading ?? false
    readonly property FormKey formKey: auth?.resetFormKey ?? null

    ControllerView { id: authView; type: "AuthController" }
    Component.onCompleted: formKey.attach()
    Component.onDestruction: if (formKey) formKey.detach()

    title: qsTr("reset_password_title")
    titleSize: 22
    subtitle: qsTr("reset_password_description")
    logoInCircle: true
    boxIcon: "lock"
    boxText: "گذرواژه جدید خود را وارد کرده و آن را ذخیره کنید."

    AuthField {
        objectName: "newPasswordField"
        label: qsTr("reset_password_new_label")
        hint: qsTr("reset_password_new_hint")
        iconName: "lock"
        password: true
        obscured: screen.auth?.obscureNewPassword ?? true
        text: screen.auth?.newPasswordController ?? ""
        error: screen.formKey?.errors.newPassword ?? ""
        onEdited: (t) => screen.auth.newPasswordController = t
        onToggleObscured: screen.auth.toggleNewPassword()
    }
    AuthField {
        objectName: "confirmPasswordField"
        label: qsTr("reset_password_confirm_label")
        hint: qsTr("reset_password_confirm_hint")
        iconName: "lock"
        password: true
        obscured: screen.auth?.obscureConfirmPassword ?? true
        text: screen.auth?.confirmPasswordController ?? ""
        error: screen.formKey?.errors.confirmPassword ?? ""
        onEdited: (t) => screen.auth.confirmPasswordController = t
        onToggleObscured: screen.auth.toggleConfirmPassword()
    }
    AppButton {
        objectName: "resetButton"
        Layout.fillWidth: true
        Layout.topMargin: 6
        text: qsTr("reset_password_button")
        isLoading: screen.busy
        pressedAction: function() { screen.auth.resetPassword() }
    }
}
