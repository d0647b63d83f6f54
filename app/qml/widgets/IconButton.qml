import QtQuick
import QtQuick.Controls.Material
import Ravanik

// A round icon button, optionally filled and raised; built from plain items, so it
// is light where the style's buttons bring ripple and shadow layers.
AbstractButton {
    id: control
    property string iconName
    property color iconColor: ThemeMode.theme.subtleText
    property int iconSize: 22
    property color fill: "transparent"
    property real elevation: 0

    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button

    contentItem: Icon {
        name: control.iconName
        color: control.iconColor
        size: control.iconSize
    }
    background: Item {
        Rectangle {
            visible: control.elevation > 0
            width: parent.width
            height: parent.height
            y: control.elevation / 2
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.22)
        }
        Rectangle {
            width: parent.width
            height: parent.height
            radius: width / 2
            color: control.fill
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: control.fill.hslLightness > 0.6 || control.fill.a === 0 ? "black" : "white"
                opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
            }
        }
    }
}
