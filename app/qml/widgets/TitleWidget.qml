import QtQuick
import QtQuick.Layouts
import Ravanik

// A section heading: bold title, a primary bar filling the row, and an optional action.
Rectangle {
    id: title
    property string title: ""
    property Item action: null
    property color backgroundColor: ThemeMode.theme.scaffold
    color: backgroundColor
    implicitHeight: Math.max(label.implicitHeight, action ? action.implicitHeight : 0)
    implicitWidth: parent ? parent.width : 200

    RowLayout {
        anchors.fill: parent
        spacing: 5
        Text {
            id: label
            text: title.title
            font.bold: true
            font.pixelSize: 18
            font.family: "Vazirmatn"
            color: ThemeMode.theme.text
        }
        Rectangle {
            Layout.fillWidth: true
            height: 3
            radius: 20
            color: ThemeMode.theme.primary
        }
        Item {
            id: actionSlot
            visible: title.action !== null
            implicitWidth: title.action ? title.action.implicitWidth : 0
            implicitHeight: title.action ? title.action.implicitHeight : 0
        }
    }
    onActionChanged: if (action) action.parent = actionSlot
}
