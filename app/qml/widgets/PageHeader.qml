import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The bar of a page opened as a route of its own: the way back, the title and the
// page's actions (items given in `actions`, placed at the end).
ToolBar {
    id: bar
    property string title: ""
    default property alias actions: actionRow.data
    height: 56
    background: Rectangle { color: ThemeMode.theme.scaffold }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 4
        ToolButton {
            objectName: "backButton"
            Accessible.name: qsTr("back")
            contentItem: Icon { name: Language.rtl ? "arrow_forward" : "arrow_back"; color: ThemeMode.theme.text }
            onClicked: Navigator.back()
        }
        Text {
            objectName: "pageTitle"
            Layout.fillWidth: true
            text: bar.title
            textFormat: Text.PlainText
            font.pixelSize: 19
            font.bold: true
            font.family: "Vazirmatn"
            color: ThemeMode.theme.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            id: actionRow
            spacing: 2
        }
    }
}
