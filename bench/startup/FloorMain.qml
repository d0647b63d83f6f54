import QtQuick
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

    component Metric: ColumnLayout {
        property string label
        property string value
        property bool alignEnd: false
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: parent.label
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.75)
            horizontalAlignment: parent.alignEnd ? Text.AlignRight : Text.AlignLeft
        }
        Text {
            Layout.fillWidth: true
            text: parent.value
            font.pixelSize: 15
            font.bold: true
            color: "white"
            elide: Text.ElideRight
            horizontalAlignment: parent.alignEnd ? Text.AlignRight : Text.AlignLeft
        }
    }

    component Section: RowLayout {
        property string title
        spacing: 5
        Text { text: parent.title; font.bold: true; font.pixelSize: 18; color: "#1F2937" }
        Rectangle { Layout.fillWidth: true; height: 3; radius: 20; color: "#427AB5" }
    }

    component Tile: Rectangle {
        id: tile
        property string title
        property string value
        property string glyph
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 76
        radius: 16
        color: "white"
        border.color: "#E2E8F0"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Rectangle {
                width: 40; height: 40; radius: 12
                color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.14)
                Glyph { anchors.centerIn: parent; text: tile.glyph; size: 22; color: tile.tint }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { Layout.fillWidth: true; text: tile.title; font.pixelSize: 12; color: "#64748B"; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: tile.value; font.pixelSize: 17; font.bold: true; color: "#1F2937"; horizontalAlignment: Text.AlignLeft }
            }
        }
    }

    component QuickAction: AbstractButton {
        id: action
        property string label
        property string glyph
        property color tint
        implicitHeight: 96
        background: Rectangle { radius: 16; color: "white"; border.color: "#E2E8F0" }
        contentItem: ColumnLayout {
            spacing: 6
            Item { Layout.fillHeight: true }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40; height: 40; radius: 12
                color: Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.14)
                Glyph { anchors.centerIn: parent; text: action.glyph; size: 22; color: action.tint }
            }
            Text {
                Layout.fillWidth: true
                text: action.label
                font.pixelSize: 12
                font.bold: true
                color: "#1F2937"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            Item { Layout.fillHeight: true }
        }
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
            // The home page's first view: the book's card, the report's four tiles and
            // the quick actions, with the values a saved book shows.
            Flickable {
                id: home
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ColumnLayout {
                    id: column
                    x: 16
                    y: 16
                    width: home.width - 32
                    spacing: 14
                    Rectangle {
                        id: hero
                        Layout.fillWidth: true
                        implicitHeight: heroColumn.implicitHeight + 36
                        radius: 20
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: "#427AB5" }
                            GradientStop { position: 1.0; color: "#172554" }
                        }
                        ColumnLayout {
                            id: heroColumn
                            x: 18
                            y: 18
                            width: hero.width - 36
                            spacing: 12
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                Rectangle {
                                    width: 40; height: 40; radius: 12
                                    color: Qt.rgba(1, 1, 1, 0.16)
                                    Glyph { anchors.centerIn: parent; text: "menu_book"; size: 22; color: "white" }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text { text: "دفتر حساب"; font.pixelSize: 12; color: Qt.rgba(1, 1, 1, 0.75); horizontalAlignment: Text.AlignLeft }
                                    Text {
                                        Layout.fillWidth: true
                                        text: "دفتر اصلی"
                                        font.pixelSize: 17
                                        font.bold: true
                                        color: "white"
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                Rectangle {
                                    implicitWidth: chip.implicitWidth + 20
                                    implicitHeight: 28
                                    radius: 14
                                    color: "#2E7D32"
                                    Text { id: chip; anchors.centerIn: parent; text: "طلبکار"; font.pixelSize: 12; font.bold: true; color: "white" }
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { text: "مانده"; font.pixelSize: 13; color: Qt.rgba(1, 1, 1, 0.75); horizontalAlignment: Text.AlignLeft }
                                RowLayout {
                                    spacing: 8
                                    Text { text: "\u200E12,499.5"; font.pixelSize: 30; font.bold: true; color: "white" }
                                    Text { text: "AFN"; font.pixelSize: 15; color: Qt.rgba(1, 1, 1, 0.85) }
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 64
                                radius: 14
                                color: Qt.rgba(1, 1, 1, 0.12)
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    spacing: 10
                                    Metric { Layout.fillWidth: true; label: "مجموع دریافتی"; value: "15,000.0 AFN" }
                                    Rectangle { width: 1; Layout.fillHeight: true; color: Qt.rgba(1, 1, 1, 0.3) }
                                    Metric { Layout.fillWidth: true; label: "مجموع پرداختی"; value: "2,500.5 AFN"; alignEnd: true }
                                }
                            }
                        }
                    }
                    Section { Layout.fillWidth: true; title: "گزارش موجودی" }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        rowSpacing: 10
                        columnSpacing: 10
                        Tile { title: "موجودی فعلی"; value: "0"; glyph: "inventory_2"; tint: "#7B1FA2" }
                        Tile { title: "مخاطبین"; value: "3"; glyph: "people"; tint: "#3949AB" }
                        Tile { title: "تراکنش‌ها"; value: "2"; glyph: "swap_horiz"; tint: "#1E88E5" }
                        Tile { title: "دفترهای حساب"; value: "2"; glyph: "menu_book"; tint: "#00897B" }
                    }
                    Section { Layout.fillWidth: true; title: "دسترسی سریع" }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 3
                        rowSpacing: 10
                        columnSpacing: 10
                        Repeater {
                            model: [
                                { label: "طرف حساب جدید", glyph: "person_add", tint: "#00897B" },
                                { label: "مخاطبین", glyph: "people", tint: "#3949AB" },
                                { label: "تراکنش‌ها", glyph: "swap_horiz", tint: "#1E88E5" },
                                { label: "درآمد و هزینه جدید", glyph: "account_balance_wallet", tint: "#F57C00" },
                                { label: "کالاها", glyph: "inventory_2", tint: "#7B1FA2" },
                                { label: "مدیریت فروشگاه", glyph: "store", tint: "#6D4C41" }
                            ]
                            delegate: QuickAction {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                label: modelData.label
                                glyph: modelData.glyph
                                tint: modelData.tint
                            }
                        }
                    }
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
