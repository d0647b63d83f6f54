import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A page's app bar: a leading back button (or a cross while `closing`) and the title.
ToolBar {
    id: bar
    objectName: "appBar"
    property string title: ""
    // The leading button shows a cross and runs `closeClicked` instead of going back.
    property bool closing: false
    // Buttons at the trailing end, after the title.
    default property alias actions: actionRow.data
    signal closeClicked()

    height: 56
    background: Rectangle { color: ThemeMode.theme.scaffold }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 16
        spacing: 4
        ToolButton {
            objectName: bar.closing ? "closeButton" : "backButton"
            Accessible.name: bar.closing ? qsTr("close") : qsTr("back")
            contentItem: Icon {
                name: bar.closing ? "close" : (Language.rtl ? "arrow_forward" : "arrow_back")
                color: ThemeMode.theme.text
            }
            onClicked: bar.closing ? bar.closeClicked() : Navigator.back()
        }
        Text {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: bar.title
            font.pixelSize: 19
            font.bold: true
            font.family: "Vazirmatn"
            color: ThemeMode.theme.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            id: actionRow
            spacing: 0
        }
    }
}
