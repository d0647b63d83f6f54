import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A labelled text field of the account forms with a leading icon, an optional eye
// button for passwords and the message (a translation key) of the last check.
ColumnLayout {
    id: field
    property string label
    property string hint
    property string iconName
    property string error
    property bool password: false
    property bool obscured: true
    property int inputHints: Qt.ImhNone
    // Hints are flags of distinct bits, so a sum is their union; a sum of constants is
    // worked out when the file is compiled, where `|` is left to the interpreter.
    readonly property int secretHints: Qt.ImhHiddenText + Qt.ImhNoPredictiveText
    property alias text: input.text
    readonly property alias input: input
    readonly property themeData theme: ThemeMode.theme
    signal edited(string text)
    signal toggleObscured()
    signal accepted()

    Layout.fillWidth: true
    spacing: 6

    Text {
        Layout.fillWidth: true
        text: field.label
        color: field.theme.text
        font.family: "Vazirmatn"
        font.pixelSize: 14
        horizontalAlignment: Text.AlignLeft
    }

    TextField {
        id: input
        objectName: "input"
        Layout.fillWidth: true
        implicitHeight: 50
        placeholderText: field.hint
        placeholderTextColor: field.theme.subtleText
        color: field.theme.text
        font.family: "Vazirmatn"
        font.pixelSize: 15
        echoMode: field.password && field.obscured ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.inputHints | (field.password ? field.secretHints : 0)
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        readonly property real startPad: 44
        readonly property real endPad: field.password ? 44 : 14
        leftPadding: Language.rtl ? endPad : startPad
        rightPadding: Language.rtl ? startPad : endPad
        topPadding: 0
        bottomPadding: 0
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()

        background: Rectangle {
            radius: field.theme.fieldRadius
            color: field.theme.fieldFill
            border.color: field.error !== "" ? "#D32F2F"
                        : input.activeFocus ? field.theme.fieldFocused : field.theme.fieldOutline
            border.width: input.activeFocus ? field.theme.fieldFocusedWidth : 1
        }

        Icon {
            name: field.iconName
            color: field.theme.subtleText
            size: 22
            width: 44
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        IconButton {
            objectName: "eyeButton"
            visible: field.password
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: qsTr("toggle_password")
            iconName: field.obscured ? "visibility_off" : "visibility"
            iconColor: field.theme.subtleText
            onClicked: field.toggleObscured()
        }
    }

    Text {
        objectName: "error"
        visible: field.error !== ""
        Layout.fillWidth: true
        text: field.error !== "" ? qsTr(field.error) : ""
        color: "#D32F2F"
        font.family: "Vazirmatn"
        font.pixelSize: 12
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
