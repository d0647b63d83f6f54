import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A compact list tile in the card colour with rounded corners: a leading icon, a
// title with a line under it, and an optional item at the end.
ItemDelegate {
    id: tile
    property string iconName: ""
    property color iconColor: ThemeMode.theme.primary
    property string title: ""
    property string subtitle: ""
    property alias trailing: trailingSlot.data

    implicitHeight: Math.max(60, row.implicitHeight + 20)
    leftPadding: 16
    rightPadding: 12
    hoverEnabled: false
    Accessible.name: title

    background: Rectangle {
        radius: 15
        color: ThemeMode.theme.card
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ThemeMode.theme.dark ? "white" : "black"
            opacity: tile.down ? 0.06 : 0
        }
    }
    // The end slot inside is reached by id through the trailing alias.
    // qmllint disable deferred-property-id
    contentItem: RowLayout {
        // qmllint enable deferred-property-id
        id: row
        spacing: 14
        Icon {
            name: tile.iconName
            size: 24
            color: tile.iconColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                font.family: "Vazirmatn"
                font.pixelSize: 15
                font.bold: true
                color: ThemeMode.theme.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "tileSubtitle"
                visible: tile.subtitle !== ""
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                font.family: "Vazirmatn"
                font.pixelSize: 13
                color: ThemeMode.theme.subtleText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Item {
            id: trailingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
