import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A button in one colour, outlined or filled: an icon and its label. Greyed while
// it is disabled.
AbstractButton {
    id: action
    property string iconName
    property color tint: "#2E7D32"
    property bool filled: false
    readonly property color shown: action.enabled ? action.tint : Qt.rgba(0.5, 0.5, 0.5, 0.6)
    implicitHeight: action.filled ? 48 : 44
    hoverEnabled: true
    Accessible.name: action.text
    background: Rectangle {
        radius: 10
        color: action.filled ? (action.down ? Qt.darker(action.shown, 1.15) : action.shown)
                             : (action.down ? Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.12) : "transparent")
        border.color: action.shown
        border.width: action.filled ? 0 : 1.5
    }
    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        Icon { name: action.iconName; color: action.filled ? "white" : action.shown; size: 20 }
        Text {
            text: action.text
            color: action.filled ? "white" : action.shown
            font.family: "Vazirmatn"
            font.pixelSize: action.filled ? 15 : 14
            font.bold: true
            elide: Text.ElideRight
            Layout.maximumWidth: Math.max(0, action.width - 48)
        }
        Item { Layout.fillWidth: true }
    }
}
