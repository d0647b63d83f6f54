pragma ComponentBehavior: Bound
import QtQuick
import Ravanik

// The six-cell entry of a one-time code. What is typed or pasted goes to codeEdited;
// the owner keeps the digits and hands them back through `code`. The cells always
// read left to right. When the sixth digit arrives the entry gives up the focus.
Item {
    id: entry
    property string code
    readonly property int length: 6
    readonly property alias input: input
    readonly property themeData theme: ThemeMode.theme
    signal codeEdited(string text)

    implicitWidth: cells.implicitWidth
    implicitHeight: cells.implicitHeight
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function showCode() {
        if (input.text !== code)
            input.text = code
        input.cursorPosition = input.text.length
    }
    onCodeChanged: showCode()

    TextInput {
        id: input
        objectName: "otpInput"
        anchors.fill: cells
        opacity: 0
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        Accessible.name: qsTr("one_time_code")
        Component.onCompleted: text = entry.code
        onTextEdited: {
            entry.codeEdited(text)
            entry.showCode()
            if (entry.code.length >= entry.length)
                input.focus = false
        }
    }

    Row {
        id: cells
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: entry.length
            Rectangle {
                id: cell
                required property int index
                objectName: "otpCell" + cell.index
                readonly property bool current: input.activeFocus
                    && (cell.index === entry.code.length || (cell.index === entry.length - 1 && entry.code.length === entry.length))
                width: 44
                height: 54
                radius: 10
                color: entry.theme.fieldFill
                border.width: current ? 2 : 1
                border.color: current ? entry.theme.primary
                            : cell.index < entry.code.length ? entry.theme.fieldFocused : entry.theme.fieldOutline
                Text {
                    anchors.centerIn: parent
                    text: entry.code.charAt(cell.index)
                    color: entry.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 24
                    font.bold: true
                    scale: text === "" ? 0.6 : 1
                    Behavior on scale { NumberAnimation { duration: 120 } }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: cells
        onClicked: input.forceActiveFocus()
    }
}
