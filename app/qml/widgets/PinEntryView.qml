import QtQuick
import QtQuick.Controls.Material
import Qt.labs.lottieqt
import Ravanik

// The PIN entry of the lock screen and the PIN settings page: animation, title,
// subtitle, dots, error line and keypad. When the fourth digit arrives it waits
// 120 ms (the fourth dot shows filled), then hands the entry to `entered`; until
// the owner answers with reject() or clear() the keys take nothing, so each entry
// is checked once. While a wait after wrong entries runs the keypad takes nothing
// and the line under the dots shows the time left.
Item {
    id: view
    property string title: ""
    property string subtitle: ""
    readonly property string entry: d.entry
    readonly property string error: d.error
    readonly property bool checking: d.checking
    readonly property bool waiting: PinLock.waitSeconds > 0
    signal entered(string pin)

    // The owner's answer to a wrong entry: vibration, the error, an empty entry.
    function reject(text) {
        Haptics.vibrate()
        shake.restart()
        d.error = text
        d.entry = ""
        d.checking = false
    }
    // Empties the entry and the error, and drops a check that has not run yet.
    function clear() {
        pause.stop()
        d.entry = ""
        d.error = ""
        d.checking = false
    }
    function addDigit(digit) {
        if (d.checking || waiting || d.entry.length >= 4)
            return
        Haptics.selectionClick()
        d.error = ""
        d.entry += digit
        if (d.entry.length === 4) {
            d.checking = true
            pause.restart()
        }
    }
    function deleteDigit() {
        if (d.checking || d.entry.length === 0)
            return
        Haptics.selectionClick()
        d.error = ""
        d.entry = d.entry.slice(0, -1)
    }
    function timeLeft(seconds) {
        const s = seconds % 60
        return Math.floor(seconds / 60) + ":" + (s < 10 ? "0" : "") + s
    }

    QtObject {
        id: d
        property string entry: ""
        property string error: ""
        property bool checking: false
    }
    Timer {
        id: pause
        interval: 120
        onTriggered: view.entered(d.entry)
    }

    // The store may have been written elsewhere (signing out erases it).
    Component.onCompleted: PinLock.refresh()

    focus: true
    Keys.onPressed: (event) => {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
            view.addDigit(String(event.key - Qt.Key_0))
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            view.deleteDigit()
            event.accepted = true
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: column
            width: Math.min(360, flick.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (flick.height - implicitHeight) / 2)
            spacing: 0

            LottieAnimation {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                source: "qrc:/Ravanik/assets/images/lock.json"
                autoPlay: true
                loops: 1
                quality: LottieAnimation.MediumQuality
            }
            Item { width: 1; height: 12 }
            Text {
                objectName: "pinTitle"
                width: parent.width
                text: view.title
                font.family: "Vazirmatn"
                font.pixelSize: 24
                font.bold: true
                color: ThemeMode.theme.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "pinSubtitle"
                width: parent.width
                text: view.subtitle
                font.family: "Vazirmatn"
                font.pixelSize: 15
                color: ThemeMode.theme.subtleText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 24 }
            PinDots {
                id: dots
                objectName: "pinDots"
                anchors.horizontalCenter: parent.horizontalCenter
                count: d.entry.length
                hasError: d.error !== "" || view.waiting
                SequentialAnimation on anchors.horizontalCenterOffset {
                    id: shake
                    running: false
                    loops: 1
                    NumberAnimation { to: -10; duration: 40 }
                    NumberAnimation { to: 10; duration: 60 }
                    NumberAnimation { to: -6; duration: 60 }
                    NumberAnimation { to: 0; duration: 40 }
                }
            }
            Item { width: 1; height: 12 }
            Item {
                width: parent.width
                height: Math.max(22, errorLine.implicitHeight)
                Text {
                    id: errorLine
                    objectName: "pinError"
                    readonly property string shown: view.waiting
                        ? qsTr("security_pin_wait").arg("\u2066" + view.timeLeft(PinLock.waitSeconds) + "\u2069")
                        : d.error
                    width: parent.width
                    text: shown
                    textFormat: Text.PlainText
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: "#E53935"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    opacity: shown !== "" ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }
            }
            Item { width: 1; height: 20 }
            NumberPad {
                objectName: "numberPad"
                width: parent.width
                opacity: view.waiting ? 0.45 : 1
                onDigit: (digit) => view.addDigit(digit)
                onDeleteDigit: view.deleteDigit()
            }
        }
    }
}
