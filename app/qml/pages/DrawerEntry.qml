import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// One drawer entry: icon, bold one-line title and a chevron at the end.
ItemDelegate {
    id: entry
    property string iconName: ""
    property string title: ""
    property color color: ThemeMode.theme.text
    property bool chevron: true

    height: 48
    leftPadding: 16
    rightPadding: 12
    Accessible.name: title

    contentItem: RowLayout {
        spacing: 14
        Icon {
            name: entry.iconName
            size: 22
            color: entry.color === ThemeMode.theme.text ? ThemeMode.theme.primary : entry.color
        }
        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: entry.title
            font.pixelSize: 15
            font.bold: true
            font.family: "Vazirmatn"
            color: entry.color
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Icon {
            visible: entry.chevron
            name: Language.rtl ? "chevron_left" : "chevron_right"
            size: 20
            color: ThemeMode.theme.subtleText
        }
    }
}
