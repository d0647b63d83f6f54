import QtQuick
import Qt.labs.lottieqt
import Ravanik

// The empty-list placeholder: an animation above the text "no_data".
Item {
    implicitWidth: 220
    implicitHeight: column.implicitHeight
    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        LottieAnimation {
            id: animation
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/Ravanik/assets/images/empty.json"
            loops: LottieAnimation.Infinite
            autoPlay: true
            quality: LottieAnimation.MediumQuality
            width: 160
            height: 160
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("no_data")
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: ThemeMode.theme.subtleText
        }
    }
}
