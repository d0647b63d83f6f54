import QtQuick
import QtQuick.Controls
import Ravanik

// A plain page naming a screen that is not built yet.
Page {
    property string screenName: ""
    background: Rectangle { color: ThemeMode.theme.scaffold }
    Text {
        anchors.centerIn: parent
        text: screenName
        font.pixelSize: 20
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
    }
}
