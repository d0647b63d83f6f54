import QtQuick
import QtQuick.Controls.Material
import Ravanik

// One round key of the PIN keypad; a tap hands its digit to `digitPressed`.
AbstractButton {
    id: key
    property string digit: ""
    signal digitPressed(string digit)

    objectName: "key" + digit
    implicitWidth: 78
    implicitHeight: 78
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: digit
    onClicked: digitPressed(digit)

    background: Rectangle {
        radius: width / 2
        color: ThemeMode.theme.fieldFill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ThemeMode.theme.dark ? "white" : "black"
            opacity: key.down ? 0.14 : key.hovered && key.enabled ? 0.05 : 0
            Behavior on opacity { NumberAnimation { duration: 90 } }
        }
    }
    contentItem: Text {
        text: key.digit
        font.family: "Vazirmatn"
        font.pixelSize: 28
        font.weight: Font.Medium
        color: ThemeMode.theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
