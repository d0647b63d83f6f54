import QtQuick
import Ravanik

// A shape standing in for text or a picture while its data loads; it pulses softly.
Rectangle {
    id: skeleton
    radius: 6
    color: ThemeMode.theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08)
    SequentialAnimation on opacity {
        running: skeleton.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.45; duration: 700; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.45; to: 1; duration: 700; easing.type: Easing.InOutQuad }
    }
}
