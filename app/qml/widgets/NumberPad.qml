pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The PIN keypad: 1-9, then an empty cell, 0 and delete. The rows run left to
// right in every language.
ColumnLayout {
    id: pad
    signal digit(string digit)
    signal deleteDigit()

    spacing: 14
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]
        RowLayout {
            id: keyRow
            required property var modelData
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: keyRow.modelData
                Item {
                    id: key
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: 78
                    KeypadButton {
                        anchors.centerIn: parent
                        digit: key.modelData
                        onDigitPressed: (d) => pad.digit(d)
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        Item { Layout.fillWidth: true; implicitHeight: 78 }
        Item {
            Layout.fillWidth: true
            implicitHeight: 78
            KeypadButton {
                anchors.centerIn: parent
                digit: "0"
                onDigitPressed: (d) => pad.digit(d)
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 78
            IconButton {
                objectName: "keyDelete"
                anchors.centerIn: parent
                width: 78
                height: 78
                iconName: "backspace"
                iconSize: 28
                iconColor: ThemeMode.theme.text
                Accessible.name: qsTr("delete")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("delete")
                onClicked: pad.deleteDigit()
            }
        }
    }
}
