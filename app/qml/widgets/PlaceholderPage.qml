import QtQuick
import QtQuick.Controls
import Ravanik

// A plain page naming a screen that is not built yet.
Page {
    id: page
    property string screenName: ""
    background: Rectangle { color: ThemeMode.theme.scaffold }
    // Opened as a route of its own: a way back.
    header: ToolBar {
        visible: page.StackView.index > 0
        height: visible ? 56 : 0
        background: Rectangle { color: ThemeMode.theme.scaffold }
        ToolButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 4
            contentItem: Icon { name: Language.rtl ? "arrow_forward" : "arrow_back"; color: ThemeMode.theme.text }
            onClicked: Navigator.back()
        }
    }
    Text {
        anchors.centerIn: parent
        text: page.screenName
        font.pixelSize: 20
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
    }
}
