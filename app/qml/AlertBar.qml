import QtQuick
import QtQuick.Controls.Material
import Ravanik

// The transient message bar of alert::alert, floating at the top; one at a time.
Item {
    id: bar
    width: parent ? parent.width : 0
    height: box.height + 20
    visible: Alerts.showing || box.y > -box.height
    // False until the bar is made, so a bar made for a showing alert slides in too.
    property bool entered: false
    Timer { interval: 0; running: true; onTriggered: bar.entered = true }

    Rectangle {
        id: box
        objectName: "alertBox"
        x: 10
        width: bar.width - 20
        height: column.implicitHeight + 24
        radius: 8
        color: Alerts.color
        y: bar.entered && Alerts.showing ? 10 : -height - 10
        Behavior on y { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

        Row {
            id: row
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Icon {
                id: icon
                name: Alerts.status ? "check_circle" : "error"
                color: "white"
                size: 26
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: column
                width: row.width - icon.width - row.spacing
                spacing: 2
                Text {
                    objectName: "alertTitle"
                    width: parent.width
                    text: Alerts.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.bold: true
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "alertMessage"
                    width: parent.width
                    text: Alerts.message
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    Timer {
        id: timer
        interval: Alerts.duration
        running: Alerts.showing
        onTriggered: Alerts.finished()
    }
    Connections {
        target: Alerts
        function onCurrentChanged() { if (Alerts.showing) timer.restart() }
    }
}
