import QtQuick
import QtQuick.Controls.Material
import Ravanik

// A text button of the account screens.
AbstractButton {
    id: link
    property color color: ThemeMode.theme.primary
    property int pixelSize: 14
    implicitWidth: implicitContentWidth + 16
    implicitHeight: Math.max(36, implicitContentHeight + 12)
    hoverEnabled: true
    Accessible.name: text
    contentItem: Text {
        text: link.text
        color: link.color
        opacity: link.enabled ? 1 : 0.45
        font.family: "Vazirmatn"
        font.pixelSize: link.pixelSize
        font.bold: true
        font.underline: link.hovered && link.enabled
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: link.down ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
    }
}
