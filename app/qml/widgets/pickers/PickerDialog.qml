pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The frame of both date pickers: a header with the picked day or range, the
// month page, and cancel / confirm. It answers its PickerRequest once; closing it
// any other way (Escape, a press outside, the route closing) is a cancel.
Dialog {
    id: dialog
    property int routeId: 0
    property PickerRequest request: null
    readonly property bool range: request ? request.range : false
    // Picked day, or the ends of the picked range, yyyy-MM-dd ("" for none).
    property string start: request ? request.initialStart : ""
    property string end: request ? request.initialEnd : ""
    readonly property alias month: monthModel
    readonly property themeData theme: ThemeMode.theme

    anchors.centerIn: parent
    modal: true
    T.Overlay.modal: Shade {}
    width: Math.min(parent ? parent.width - 24 : 360, 360)
    padding: 0
    topPadding: 0
    bottomPadding: 0
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: dialog.theme.card
    }

    function pick(date) {
        if (!range) {
            start = date
            return
        }
        if (start === "" || end !== "" || date < start) {
            start = date
            end = ""
        } else {
            end = date
        }
    }

    function leave() {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
    }

    function confirm() {
        if (!request || start === "")
            return
        if (request.accept(start, range ? (end !== "" ? end : start) : ""))
            leave()
    }

    function dismiss() {
        if (request)
            request.cancel()
        leave()
    }

    onClosed: if (request) request.cancel()

    component RangeEnd: Column {
        property string label
        property string value
        Text {
            anchors.left: parent.left
            text: parent.label
            font.family: "Vazirmatn"
            font.pixelSize: 12
            color: dialog.theme.onPrimary
            opacity: 0.8
        }
        Text {
            anchors.left: parent.left
            text: parent.value
            font.family: "Vazirmatn"
            font.pixelSize: 19
            font.bold: true
            color: dialog.theme.onPrimary
        }
    }

    MonthModel {
        id: monthModel
        jalali: dialog.request ? dialog.request.jalali : true
        firstDayOfWeek: jalali || Language.rtl ? Qt.Saturday : Qt.Monday
        first: dialog.request ? dialog.request.first : ""
        last: dialog.request ? dialog.request.last : ""
        selectionStart: dialog.start
        selectionEnd: dialog.range ? dialog.end : ""
        Component.onCompleted: showDate(dialog.start !== "" ? dialog.start : today)
    }

    // The grid inside is reached by id from the dialog's functions.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        // qmllint enable deferred-property-id
        LayoutMirroring.enabled: Language.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0

        // Header band in the primary colour, rounded at the top like the dialog.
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
                spacing: 4
                Text {
                    width: parent.width
                    text: dialog.range ? qsTr("select_date_range") : qsTr("date")
                    font.family: "Vazirmatn"
                    font.pixelSize: 13
                    color: dialog.theme.onPrimary
                    opacity: 0.8
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "pickedText"
                    visible: !dialog.range
                    width: parent.width
                    text: dialog.start !== "" ? monthModel.longText(dialog.start) : "-"
                    font.family: "Vazirmatn"
                    font.pixelSize: 21
                    font.bold: true
                    color: dialog.theme.onPrimary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Row {
                    visible: dialog.range
                    width: parent.width
                    spacing: 14
                    RangeEnd {
                        objectName: "startText"
                        label: qsTr("start")
                        value: dialog.start !== "" ? monthModel.display(dialog.start) : "-"
                    }
                    Text {
                        anchors.bottom: parent.bottom
                        text: "—"
                        font.family: "Vazirmatn"
                        font.pixelSize: 19
                        color: dialog.theme.onPrimary
                    }
                    RangeEnd {
                        objectName: "endText"
                        label: qsTr("end")
                        value: dialog.end !== "" ? monthModel.display(dialog.end) : "-"
                    }
                }
            }
        }

        MonthGrid {
            id: monthGrid
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 4
            Layout.preferredHeight: implicitHeight
            month: monthModel
            onDayClicked: (date) => dialog.pick(date)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 6
            spacing: 4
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
                enabled: dialog.start !== ""
                text: qsTr("confirm")
                font.family: "Vazirmatn"
                Material.foreground: dialog.theme.primary
                onClicked: dialog.confirm()
            }
        }
    }
}
