pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The month page of the date pickers: month navigation, the weekday row and the
// 6 x 7 days of a MonthModel; the month title opens a list of years in its place.
Item {
    id: grid
    property MonthModel month: null
    property bool showYears: false
    signal dayClicked(string date)

    readonly property themeData theme: ThemeMode.theme
    readonly property real cell: Math.floor(width / 7)
    readonly property real rowHeight: Math.min(cell, 42)

    implicitWidth: 7 * 44
    implicitHeight: nav.height + weekRow.height + 6 * rowHeight + 8

    RowLayout {
        id: nav
        width: parent.width
        height: 48
        spacing: 0

        ToolButton {
            objectName: "previousMonth"
            visible: !grid.showYears
            enabled: grid.month && grid.month.canGoPrevious
            Accessible.name: qsTr("previous_month")
            contentItem: Icon {
                name: Language.rtl ? "chevron_right" : "chevron_left"
                color: parent.enabled ? grid.theme.text : grid.theme.divider
            }
            onClicked: grid.month.previousMonth()
        }
        Item { Layout.fillWidth: true; visible: grid.showYears }
        AbstractButton {
            id: title
            objectName: "monthTitle"
            Layout.fillWidth: !grid.showYears
            Layout.preferredHeight: 40
            Accessible.name: grid.month ? grid.month.monthName + " " + grid.month.year : ""
            onClicked: grid.showYears = !grid.showYears
            // The title row is measured by id.
            // qmllint disable deferred-property-id
            contentItem: Item {
                // qmllint enable deferred-property-id
                implicitWidth: titleRow.implicitWidth
                Row {
                    id: titleRow
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        objectName: "monthTitleText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: grid.month ? grid.month.monthName + " " + grid.month.year : ""
                        font.family: "Vazirmatn"
                        font.pixelSize: 16
                        font.bold: true
                        color: grid.theme.text
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: grid.showYears ? "arrow_drop_up" : "arrow_drop_down"
                        color: grid.theme.subtleText
                    }
                }
            }
            background: Rectangle {
                radius: 8
                color: title.down ? grid.theme.fieldFill : "transparent"
            }
        }
        Item { Layout.fillWidth: true; visible: grid.showYears }
        ToolButton {
            objectName: "nextMonth"
            visible: !grid.showYears
            enabled: grid.month && grid.month.canGoNext
            Accessible.name: qsTr("next_month")
            contentItem: Icon {
                name: Language.rtl ? "chevron_left" : "chevron_right"
                color: parent.enabled ? grid.theme.text : grid.theme.divider
            }
            onClicked: grid.month.nextMonth()
        }
    }

    Row {
        id: weekRow
        anchors.top: nav.bottom
        visible: !grid.showYears
        height: 30
        Repeater {
            model: grid.month ? grid.month.weekdayNames : []
            delegate: Text {
                required property string modelData
                width: grid.cell
                height: weekRow.height
                text: modelData
                font.family: "Vazirmatn"
                font.pixelSize: 13
                color: grid.theme.subtleText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Grid {
        id: days
        objectName: "days"
        anchors.top: weekRow.bottom
        columns: 7
        visible: !grid.showYears
        Repeater {
            model: grid.month
            delegate: Item {
                id: cellItem
                required property string day
                required property string date
                required property bool inMonth
                required property bool selectable
                required property bool isToday
                required property bool selected
                required property bool inRange
                required property bool rangeStart
                required property bool rangeEnd
                objectName: inMonth ? "day_" + date : ""
                width: grid.cell
                height: grid.rowHeight

                // The band that joins the days of a range.
                Rectangle {
                    visible: cellItem.inMonth && (cellItem.inRange || cellItem.rangeStart || cellItem.rangeEnd)
                             && !(cellItem.rangeStart && cellItem.rangeEnd)
                    anchors.verticalCenter: parent.verticalCenter
                    height: parent.height - 6
                    anchors.left: cellItem.rangeStart ? parent.horizontalCenter : parent.left
                    anchors.right: cellItem.rangeEnd ? parent.horizontalCenter : parent.right
                    color: Qt.rgba(grid.theme.primary.r, grid.theme.primary.g, grid.theme.primary.b, 0.16)
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height) - 4
                    height: width
                    radius: width / 2
                    visible: cellItem.inMonth && (cellItem.selected || cellItem.isToday)
                    color: cellItem.selected ? grid.theme.primary : "transparent"
                    border.width: cellItem.isToday && !cellItem.selected ? 1 : 0
                    border.color: grid.theme.primary
                }
                Text {
                    anchors.centerIn: parent
                    visible: cellItem.inMonth
                    text: cellItem.day
                    font.family: "Vazirmatn"
                    font.pixelSize: 15
                    font.bold: cellItem.selected
                    color: cellItem.selected ? grid.theme.onPrimary
                         : !cellItem.selectable ? grid.theme.divider
                         : cellItem.isToday ? grid.theme.primary : grid.theme.text
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: cellItem.selectable
                    onClicked: grid.dayClicked(cellItem.date)
                }
            }
        }
    }

    GridView {
        id: years
        objectName: "years"
        anchors.top: nav.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: grid.showYears
        clip: true
        cellWidth: width / 4
        cellHeight: 44
        model: grid.month ? grid.month.lastYear - grid.month.firstYear + 1 : 0
        delegate: Item {
            id: yearItem
            required property int index
            readonly property int year: grid.month.firstYear + index
            readonly property bool current: year === grid.month.year
            objectName: "year_" + year
            width: years.cellWidth
            height: years.cellHeight
            Rectangle {
                anchors.centerIn: parent
                width: parent.width - 10
                height: 34
                radius: 17
                color: yearItem.current ? grid.theme.primary : "transparent"
            }
            Text {
                anchors.centerIn: parent
                text: yearItem.year
                font.family: "Vazirmatn"
                font.pixelSize: 15
                color: yearItem.current ? grid.theme.onPrimary : grid.theme.text
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    grid.month.selectYear(yearItem.year)
                    grid.showYears = false
                }
            }
        }
        onVisibleChanged: if (visible && grid.month)
                              positionViewAtIndex(grid.month.year - grid.month.firstYear, GridView.Center)
    }
}
