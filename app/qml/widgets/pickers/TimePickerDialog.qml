pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The time picker: hour (24-hour clock) and minute on two wheels, ASCII digits in
// every language. Confirm calls onPicked(hour, minute) once; cancel, Escape, a
// press outside or the route closing pick nothing.
Dialog {
    id: dialog
    objectName: "timePicker"
    property int routeId: 0
    property int hour: 0
    property int minute: 0
    property var onPicked: null
    property bool answered: false
    readonly property themeData theme: ThemeMode.theme
    readonly property int pickedHour: hourWheel.currentIndex
    readonly property int pickedMinute: minuteWheel.currentIndex

    anchors.centerIn: parent
    modal: true
    T.Overlay.modal: Shade {}
    width: Math.min(parent ? parent.width - 24 : 320, 320)
    padding: 0
    topPadding: 0
    bottomPadding: 0
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: dialog.theme.card
    }

    function twoDigits(n) {
        return (n < 10 ? "0" : "") + n
    }

    function leave() {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
    }

    function confirm() {
        if (answered)
            return
        answered = true
        const action = onPicked
        const h = pickedHour, m = pickedMinute
        leave()
        if (typeof action === "function")
            action(h, m)
    }

    function dismiss() {
        answered = true
        leave()
    }

    component Wheel: Tumbler {
        id: wheel
        property string label
        Layout.preferredWidth: 72
        Layout.preferredHeight: 168
        visibleItemCount: 5
        wrap: true
        focus: true
        delegate: Component {
            Text {
                id: cellText
                required property int index
                text: dialog.twoDigits(cellText.index)
                font.family: "Vazirmatn"
                font.pixelSize: Math.abs(Tumbler.displacement) < 0.5 ? 26 : 19
                font.bold: Math.abs(Tumbler.displacement) < 0.5
                color: Math.abs(Tumbler.displacement) < 0.5 ? dialog.theme.primary : dialog.theme.text
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2 + 0.5)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                MouseArea {
                    anchors.fill: parent
                    onClicked: wheel.currentIndex = cellText.index
                }
            }
        }
        // The chosen row between two thin lines.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height / 2 - 20
            width: parent.width - 12
            height: 40
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: dialog.theme.divider
        }
        WheelHandler {
            onWheel: (event) => {
                const step = event.angleDelta.y > 0 ? -1 : 1
                wheel.currentIndex = (wheel.currentIndex + step + wheel.count) % wheel.count
            }
        }
    }

    // The two wheels inside are reached by id from the dialog's functions.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        // qmllint enable deferred-property-id
        spacing: 0
        Keys.onReturnPressed: dialog.confirm()
        Keys.onEnterPressed: dialog.confirm()

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            radius: 14
            color: dialog.theme.primary
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            Column {
                anchors.fill: parent
                anchors.margins: 16
                anchors.topMargin: 12
                spacing: 2
                LayoutMirroring.enabled: Language.rtl
                LayoutMirroring.childrenInherit: true
                Text {
                    width: parent.width
                    text: qsTr("select_time")
                    font.family: "Vazirmatn"
                    font.pixelSize: 13
                    color: dialog.theme.onPrimary
                    opacity: 0.8
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "pickedText"
                    width: parent.width
                    // Hours before minutes, left to right, in every language.
                    text: "\u202A" + dialog.twoDigits(dialog.pickedHour) + ":" + dialog.twoDigits(dialog.pickedMinute) + "\u202C"
                    font.family: "Vazirmatn"
                    font.pixelSize: 30
                    font.bold: true
                    color: dialog.theme.onPrimary
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            spacing: 6
            // The wheels keep hour on the left in right-to-left languages too.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            ColumnLayout {
                spacing: 2
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("hour")
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    color: dialog.theme.subtleText
                }
                Wheel {
                    id: hourWheel
                    objectName: "hourWheel"
                    model: 24
                    Component.onCompleted: currentIndex = Math.max(0, Math.min(23, dialog.hour))
                }
            }
            Text {
                Layout.alignment: Qt.AlignVCenter
                Layout.topMargin: 14
                text: ":"
                font.family: "Vazirmatn"
                font.pixelSize: 28
                font.bold: true
                color: dialog.theme.text
            }
            ColumnLayout {
                spacing: 2
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("minute")
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    color: dialog.theme.subtleText
                }
                Wheel {
                    id: minuteWheel
                    objectName: "minuteWheel"
                    model: 60
                    Component.onCompleted: currentIndex = Math.max(0, Math.min(59, dialog.minute))
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 6
            spacing: 4
            LayoutMirroring.enabled: Language.rtl
            LayoutMirroring.childrenInherit: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                flat: true
                text: qsTr("cancel")
                font.family: "Vazirmatn"
                onClicked: dialog.dismiss()
            }
            Button {
                objectName: "confirmButton"
                flat: true
                text: qsTr("confirm")
                font.family: "Vazirmatn"
                Material.foreground: dialog.theme.primary
                onClicked: dialog.confirm()
            }
        }
    }

}
