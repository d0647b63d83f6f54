import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The one-time code sent by e-mail, for a sign-up or a password reset.
AuthScaffold {
    id: screen
    objectName: "verifyOtpScreen"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool busy: auth?.isLoading ?? false
    readonly property FormKey formKey: auth?.otpFormKey ?? null
    readonly property alias entry: entry

    ControllerView { id: authView; type: "AuthController" }
    Component.onCompleted: {
        formKey.attach()
        entry.input.forceActiveFocus()
    }
    Component.onDestruction: if (formKey) formKey.detach()

    title: qsTr("verify_otp_title")
    subtitle: qsTr("verify_otp_description")
    note: auth?.otpEmailController ?? ""
    logoInCircle: true
    boxIcon: "security"
    boxText: qsTr("verify_otp_instruction")

    OtpEntry {
        id: entry
        objectName: "otpEntry"
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        code: screen.auth?.otpController ?? ""
        onCodeEdited: (t) => screen.auth.otpController = t
    }
    AppButton {
        objectName: "verifyButton"
        Layout.fillWidth: true
        text: qsTr("verify_otp_button")
        isLoading: screen.busy
        pressedAction: function() { screen.auth.verifyOtp() }
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 2
        Text {
            text: qsTr("verify_otp_not_received")
            color: screen.theme.subtleText
            font.family: "Vazirmatn"
            font.pixelSize: 14
        }
        AuthLink {
            objectName: "resendButton"
            text: qsTr("verify_otp_resend")
            onClicked: if (!screen.busy) screen.auth.resendOtp()
        }
    }
    AuthLink {
        objectName: "backButton"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("verify_otp_back")
        color: screen.theme.subtleText
        enabled: !screen.busy
        onClicked: Navigator.back()
    }
}
