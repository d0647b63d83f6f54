import QtQuick
import QtQuick.Layouts
import Ravanik

// The contact's sign-in, by the phone number and the user name that the shop
// recorded; opened on top of the owner's sign-in screen.
AuthScaffold {
    id: screen
    objectName: "contactAuthScreen"
    readonly property ContactController contacts: contactsView.controller as ContactController
    readonly property bool busy: screen.contacts ? screen.contacts.isContactLoading : false
    readonly property var errors: screen.contacts ? screen.contacts.authFormKey.errors : ({})

    ControllerView { id: contactsView; type: "ContactController" }
    Component.onCompleted: {
        if (screen.contacts)
            screen.contacts.authFormKey.attach()
        submitButton.pressedAction = function() { screen.submit() }
    }
    Component.onDestruction: {
        if (screen.contacts)
            screen.contacts.authFormKey.detach()
    }

    title: qsTr("contact_auth_title")
    boxIcon: "phone"
    boxText: qsTr("contact_auth_description")

    function submit() {
        if (screen.contacts && !screen.busy)
            screen.contacts.authenticateContact()
    }

    AuthField {
        objectName: "contactPhoneField"
        label: qsTr("contact_auth_phone_label")
        hint: qsTr("contact_auth_phone_hint")
        iconName: "phone"
        inputHints: Qt.ImhDialableCharactersOnly
        text: screen.contacts ? screen.contacts.phoneController : ""
        error: screen.errors.phone ?? ""
        onEdited: (t) => {
            screen.contacts.authFormKey.clearError("phone")
            screen.contacts.phoneController = t
            // The user name that follows the phone is filled now as well.
            if (screen.contacts.usernameController.trim() !== "")
                screen.contacts.authFormKey.clearError("username")
        }
        onAccepted: screen.submit()
    }
    AuthField {
        objectName: "contactUsernameField"
        label: qsTr("contact_auth_username_label")
        hint: qsTr("contact_auth_username_hint")
        iconName: "person"
        inputHints: Qt.ImhNoAutoUppercase + Qt.ImhNoPredictiveText
        text: screen.contacts ? screen.contacts.usernameController : ""
        error: screen.errors.username ?? ""
        onEdited: (t) => {
            screen.contacts.authFormKey.clearError("username")
            screen.contacts.usernameController = t
        }
        onAccepted: screen.submit()
    }
    AppButton {
        id: submitButton
        objectName: "contactAuthSubmit"
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: qsTr("contact_auth_button")
        isLoading: screen.busy
    }
    AuthLink {
        objectName: "contactAuthBack"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("contact_auth_back")
        color: screen.theme.subtleText
        onClicked: Navigator.back()
    }
}
