pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The support dialog: a description and the two support lines, each opening its chat.
AppDialog {
    id: dialog
    objectName: "supportDialog"
    title: qsTr("support")

    // The only id inside is the delegate's own.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        // qmllint enable deferred-property-id
        spacing: 10
        Text {
            Layout.fillWidth: true
            text: qsTr("support_dialog_description")
            font.pixelSize: 14
            font.family: "Vazirmatn"
            color: ThemeMode.theme.subtleText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: ThemeMode.theme.divider
        }
        Repeater {
            model: [
                { key: "service", title: qsTr("support_service"), phone: Support.servicePhone },
                { key: "customer", title: qsTr("support_customer"), phone: Support.customerPhone }
            ]
            delegate: ItemDelegate {
                id: line
                required property var modelData
                objectName: "line_" + line.modelData.key
                Layout.fillWidth: true
                padding: 8
                Accessible.name: line.modelData.title
                // A link that cannot be opened is ignored.
                onClicked: Support.openChat(line.modelData.phone)
                background: Rectangle {
                    radius: 10
                    color: line.down ? Qt.rgba(0.3, 0.69, 0.31, 0.18) : Qt.rgba(0.3, 0.69, 0.31, 0.08)
                }
                contentItem: RowLayout {
                    spacing: 12
                    Icon { name: "chat"; size: 26; color: "#2E9E44" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            Layout.fillWidth: true
                            text: line.modelData.title
                            font.pixelSize: 15
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: ThemeMode.theme.text
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "phone"
                            Layout.fillWidth: true
                            // Left-to-right embedding keeps "+" before the digits in either direction.
                            text: "\u202A" + line.modelData.phone + "\u202C"
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.family: "Vazirmatn"
                            color: ThemeMode.theme.subtleText
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }
}
