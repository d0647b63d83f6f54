import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ravanik

// The support dialog: a description and the two support lines, each opening its chat.
AppDialog {
    id: dialog
    objectName: "supportDialog"
    title: qsTr("support")

    contentItem: ColumnLayout {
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
                objectName: "line_" + modelData.key
                Layout.fillWidth: true
                padding: 8
                Accessible.name: modelData.title
                // A link that cannot be opened is ignored.
                onClicked: Support.openChat(modelData.phone)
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
                            text: modelData.title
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
                            text: "\u202A" + modelData.phone + "\u202C"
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
