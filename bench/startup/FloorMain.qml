import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen from the style's controls alone: app bar with the book, the home
// page's first view and the five-way bottom bar.
ApplicationWindow {
    width: 410
    height: 770
    color: "#E8EEF7"
    font.family: "Vazirmatn"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Material.primary: "#427AB5"
    Material.accent: "#427AB5"
    Material.background: "#E8EEF7"

    component Glyph: Text {
        property int size: 24
        font.family: "Ravanik Icons"
        font.pixelSize: size
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    StackView {
        anchors.fill: parent
        initialItem: Page {
            background: Rectangle { color: "#E8EEF7" }
            header: ToolBar {
                id: appBar
                height: 56
                background: Rectangle { color: "#E8EEF7" }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    spacing: 4
                    ToolButton { contentItem: Glyph { text: "menu"; color: "#1F2937" } }
                    Text {
                        Layout.fillWidth: true
                        text: "راوا نیک"
                        font.pixelSize: 19
                        font.bold: true
                        color: "#1F2937"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    ToolButton {
                        Layout.maximumWidth: appBar.width * 0.55
                        contentItem: RowLayout {
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: "دفتر پیش فرض"
                                font.pixelSize: 16
                                font.bold: true
                                color: "#427AB5"
                                elide: Text.ElideRight
                            }
                            Glyph { text: "chevron_left"; color: "#427AB5"; size: 22 }
                        }
                    }
                }
            }
            Page {
                anchors.fill: parent
                background: Rectangle { color: "#E8EEF7" }
                Text {
                    anchors.centerIn: parent
                    text: "DefaultBook"
                    font.pixelSize: 20
                    color: "#1F2937"
                }
            }
            footer: Item {
                id: bar
                implicitHeight: 70
                Rectangle {
                    anchors.bottom: parent.top
                    width: parent.width
                    height: 10
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "transparent" }
                        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.08) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: "white"
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }
                }
                RowLayout {
                    anchors.fill: parent
                    spacing: 0
                    Repeater {
                        model: [
                            { label: "دفتر", icon: "menu_book" },
                            { label: "مخاطبین", icon: "people" },
                            { label: "تراکنش‌ها", icon: "swap_horiz" },
                            { label: "درآمد و هزینه", icon: "account_balance_wallet" },
                            { label: "کالاها", icon: "inventory_2" }
                        ]
                        delegate: AbstractButton {
                            id: destination
                            readonly property bool current: index === 0
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            contentItem: Item {
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 3
                                    Rectangle {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 52
                                        height: 28
                                        radius: 14
                                        color: destination.current ? Qt.rgba(0.26, 0.48, 0.71, 0.16) : "transparent"
                                        Glyph {
                                            anchors.centerIn: parent
                                            text: modelData.icon
                                            size: 22
                                            color: destination.current ? "#427AB5" : "#64748B"
                                        }
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: destination.width - 4
                                        horizontalAlignment: Text.AlignHCenter
                                        text: modelData.label
                                        font.pixelSize: 12
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 10
                                        font.bold: destination.current
                                        color: destination.current ? "#427AB5" : "#64748B"
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
