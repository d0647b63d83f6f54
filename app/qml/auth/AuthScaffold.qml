import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The common look of the signed-out screens: a band in the primary colour with the
// logo, the titles and an explanatory box, and below it a card that overlaps the
// band's lower edge and holds the form. The content scrolls.
Page {
    id: scaffold
    // The page's own `title` is the large title of the band.
    property string subtitle
    // A further line under the titles (the e-mail a code went to); left to right.
    property string note
    property real titleSize: 26
    // The title shrinks down to 12 when it does not fit its line.
    property bool shrinkTitle: false
    // The logo in a white circle instead of a plain square.
    property bool logoInCircle: false
    property string boxIcon
    property string boxText
    default property alias form: formColumn.data
    // Items that float over the content (a floating button).
    property alias floating: floatLayer.data
    readonly property themeData theme: ThemeMode.theme
    readonly property alias flickable: flick

    padding: 0
    background: Rectangle { color: scaffold.theme.scaffold }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Item {
            id: content
            width: flick.width
            height: card.y + card.height + 24

            Rectangle {
                id: band
                objectName: "band"
                width: parent.width
                height: bandColumn.implicitHeight + 36 + 40
                color: scaffold.theme.primary
                radius: 28
                // Square upper corners: the band reaches the window's top edge.
                Rectangle {
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }

                ColumnLayout {
                    id: bandColumn
                    x: 24
                    y: 36
                    width: parent.width - 48
                    spacing: 8

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 60
                        implicitHeight: 60
                        radius: scaffold.logoInCircle ? 30 : 12
                        color: "white"
                        Image {
                            anchors.centerIn: parent
                            width: scaffold.logoInCircle ? 44 : 52
                            height: width
                            source: "image://assets/logo.jpg"
                            // Decoded beside the first frame instead of before it, at
                            // twice the size it is drawn, not at its full size.
                            asynchronous: true
                            sourceSize.width: 104
                            sourceSize.height: 104
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                    }
                    Text {
                        objectName: "screenTitle"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: scaffold.title
                        color: "white"
                        font.family: "Vazirmatn"
                        font.bold: true
                        font.pixelSize: scaffold.titleSize
                        fontSizeMode: scaffold.shrinkTitle ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: 12
                        wrapMode: scaffold.shrinkTitle ? Text.NoWrap : Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        visible: scaffold.subtitle !== ""
                        Layout.fillWidth: true
                        text: scaffold.subtitle
                        color: Qt.rgba(1, 1, 1, 0.9)
                        font.family: "Vazirmatn"
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        objectName: "bandNote"
                        visible: scaffold.note !== ""
                        Layout.fillWidth: true
                        text: scaffold.note
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: "Vazirmatn"
                        font.bold: true
                        font.pixelSize: 15
                        elide: Text.ElideMiddle
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: boxRow.implicitHeight + 24
                        radius: 12
                        color: Qt.rgba(1, 1, 1, 0.16)
                        RowLayout {
                            id: boxRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10
                            Icon {
                                name: scaffold.boxIcon
                                color: "white"
                                size: 26
                                Layout.alignment: Qt.AlignVCenter
                            }
                            Text {
                                Layout.fillWidth: true
                                text: scaffold.boxText
                                color: "white"
                                font.family: "Vazirmatn"
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                lineHeight: 1.15
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: card
                objectName: "formCard"
                x: 16
                y: band.height - 36
                width: parent.width - 32
                height: formColumn.implicitHeight + 40
                radius: 20
                color: scaffold.theme.scaffold

                ColumnLayout {
                    id: formColumn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 12
                }
            }
        }
    }

    Item {
        id: floatLayer
        anchors.fill: parent
    }
}
