pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The shell's bottom bar: five destinations on the card colour, rounded above, with a
// soft shadow over the page.
Item {
    id: bar
    objectName: "bottomBar"
    property int currentIndex: 0
    readonly property themeData theme: ThemeMode.theme
    readonly property var destinations: [
        { label: qsTr("book"), icon: "menu_book" },
        { label: qsTr("contacts"), icon: "people" },
        { label: qsTr("transactions"), icon: "swap_horiz" },
        { label: qsTr("income_expenses"), icon: "account_balance_wallet" },
        { label: qsTr("products"), icon: "inventory_2" }
    ]
    signal selected(int index)

    implicitHeight: 70

    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: 10
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, bar.theme.dark ? 0.35 : 0.08) }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: bar.theme.card
        // Only the upper corners are rounded.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: bar.destinations
            delegate: AbstractButton {
                id: destination
                required property int index
                required property var modelData
                objectName: "destination" + destination.index
                readonly property bool current: destination.index === bar.currentIndex
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Equal shares of the bar.
                Layout.preferredWidth: 1
                Accessible.name: destination.modelData.label
                onClicked: bar.selected(destination.index)

                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: 3
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 52
                            height: 28
                            radius: 14
                            color: destination.current ? Qt.rgba(bar.theme.primary.r, bar.theme.primary.g, bar.theme.primary.b, 0.16) : "transparent"
                            Icon {
                                anchors.centerIn: parent
                                name: destination.modelData.icon
                                size: 22
                                color: destination.current ? bar.theme.primary : bar.theme.subtleText
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: destination.width - 4
                            horizontalAlignment: Text.AlignHCenter
                            text: destination.modelData.label
                            font.pixelSize: 12
                            // Long labels shrink a little rather than lose words.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            font.family: "Vazirmatn"
                            font.bold: destination.current
                            color: destination.current ? bar.theme.primary : bar.theme.subtleText
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
