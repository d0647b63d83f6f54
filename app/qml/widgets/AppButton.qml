import QtQuick
import QtQuick.Controls.Material
import Ravanik

// A full-width button with a busy state; while busy a press starts nothing.
AbstractButton {
    id: button
    // What a press runs; without one the button looks idle.
    property var pressedAction: null
    property bool isLoading: false
    property color color: "#427AB5"
    property real buttonHeight: 55
    property real elevation: 2
    property string iconName: ""
    signal activated()

    implicitWidth: parent ? parent.width : 200
    implicitHeight: buttonHeight
    readonly property bool idle: pressedAction === null && !isLoading
    enabled: true
    hoverEnabled: true
    Accessible.name: text

    onClicked: {
        const action = button.pressedAction
        if (button.isLoading || action === null)
            return
        button.activated()
        if (typeof action === "function")
            action()
    }

    background: Rectangle {
        radius: 10
        color: button.idle ? Qt.rgba(0.5, 0.5, 0.5, 0.35) : (button.down ? Qt.darker(button.color, 1.15) : button.color)
        border.width: 0
    }

    // The label row is measured by id; the busy indicator sits over it.
    // qmllint disable deferred-property-id
    contentItem: Item {
        // qmllint enable deferred-property-id
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            visible: !button.isLoading
            Icon {
                visible: button.iconName !== ""
                name: button.iconName
                color: "white"
                size: 22
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: button.text
                color: button.idle ? Qt.rgba(1, 1, 1, 0.6) : "white"
                font.pixelSize: 17
                font.family: "Vazirmatn"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        // Made only while busy.
        Loader {
            anchors.centerIn: parent
            active: button.isLoading
            sourceComponent: BusyIndicator {
                objectName: "busy"
                width: 25
                height: 25
                Material.accent: "white"
            }
        }
    }
}
