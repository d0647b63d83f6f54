pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The bottom sheet that narrows a transaction list by type and date range. The
// choice lives in the controller; the two sheets differ only in how they reach it.
Popup {
    id: sheet
    property int routeId: 0
    // The controller whose filter this is.
    property TransactionListController controller: null
    // The chosen type (null when none).
    readonly property var chosenType: {
        const read = chosenTypeOf
        return controller ? read(controller) : null
    }
    // How the sheet reads and changes the controller's choice.
    property var chosenTypeOf: function(c) { return null }
    property var setTypeOn: function(c, value) {}
    // Clears the choice and reloads the whole list: the task of the reload.
    property var resetOn: function(c) {}

    readonly property themeData theme: ThemeMode.theme
    readonly property bool rangeChosen: controller !== null && controller.dateRangeText !== "select_date_range"
    property bool alive: true

    modal: true
    T.Overlay.modal: Shade {}
    padding: 0
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 410
    height: Math.min(content.implicitHeight + 40, parent ? parent.height - 24 : 600)
    x: 0
    y: parent ? parent.height - height : 0

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    background: Rectangle {
        color: sheet.theme.card
        radius: 16
        // Square lower corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    Component.onDestruction: alive = false

    function leave() {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
    }

    // "start: 1403/12/11 - end: 1404/01/10", the range's description.
    function describe(start, end) {
        return qsTr("start") + ": " + AppCalendar.format(start) + " - " + qsTr("end") + ": " + AppCalendar.format(end)
    }

    function pickRange() {
        const c = controller
        if (!c)
            return
        AppCalendar.pickRange("1385/08/01", "1450/09/01").then(function(picked) {
            if (picked && sheet.alive)
                c.setDateRange(sheet.describe(picked.start, picked.end), picked.start, picked.end)
        })
    }

    function apply() {
        const c = controller
        if (!c)
            return
        // A refused filter keeps the sheet open on the choice (the controller says why).
        c.filterTransactions().then(function(applied) {
            if (applied === true && sheet.alive)
                sheet.leave()
        })
    }

    function reset() {
        const c = controller
        if (!c) {
            leave()
            return
        }
        const reset = resetOn
        reset(c).then(function() { if (sheet.alive) sheet.leave() })
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        TitleWidget {
            objectName: "filterTitle"
            Layout.fillWidth: true
            title: qsTr("filter_transactions")
            backgroundColor: sheet.theme.card
            action: IconButton {
                objectName: "resetButton"
                implicitWidth: 36
                implicitHeight: 36
                iconName: "close"
                iconColor: sheet.theme.text
                Accessible.name: qsTr("close")
                onClicked: sheet.reset()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: sheet.theme.divider
        }

        Text {
            text: qsTr("transaction_type")
            font.bold: true
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: sheet.theme.text
        }

        RowLayout {
            id: chips
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.controller ? sheet.controller.filterTypes : null
                delegate: AbstractButton {
                    id: chip
                    required property string label
                    required property string value
                    objectName: "chip_" + value
                    readonly property bool selected: sheet.chosenType === value
                    Layout.fillWidth: true
                    // Equal widths whatever the labels.
                    Layout.preferredWidth: 1
                    implicitHeight: 40
                    checkable: false
                    checked: selected
                    Accessible.name: qsTr(chip.label)
                    onClicked: {
                        const setType = sheet.setTypeOn
                        setType(sheet.controller, chip.value)
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.selected ? sheet.theme.primary : "transparent"
                        border.width: 1
                        border.color: chip.selected ? sheet.theme.primary : sheet.theme.fieldOutline
                    }
                    contentItem: Text {
                        text: qsTr(chip.label)
                        font.pixelSize: 14
                        font.family: "Vazirmatn"
                        color: chip.selected ? sheet.theme.onPrimary : sheet.theme.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Text {
            text: qsTr("date_range")
            font.bold: true
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: sheet.theme.text
        }

        Button {
            objectName: "rangeButton"
            Layout.fillWidth: true
            flat: true
            font.family: "Vazirmatn"
            font.pixelSize: 14
            Material.foreground: sheet.theme.primary
            text: sheet.rangeChosen
                  ? (CalendarChoice.revision, "\u2068" + AppCalendar.format(sheet.controller.startDate) + "\u2069 \u2014 \u2068"
                     + AppCalendar.format(sheet.controller.endDate) + "\u2069")
                  : qsTr("select_date_range")
            background: Rectangle {
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: sheet.theme.primary
            }
            onClicked: sheet.pickRange()
        }

        Item { Layout.preferredHeight: 4 }

        AppButton {
            objectName: "applyButton"
            Layout.fillWidth: true
            text: qsTr("apply_filter")
            color: sheet.theme.primary
            pressedAction: function() { sheet.apply() }
        }
    }
}
