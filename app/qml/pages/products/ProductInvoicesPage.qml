import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The current book's sale or purchase invoices with their count and sum, the date
// range the list covers, and one card per invoice. Everything shown is
// ProductController's; the page keeps no state of its own.
Page {
    id: page
    objectName: "productInvoicesPage"
    // "sale" for the sale list; any other type shows the purchase list.
    property string type: "sale"
    readonly property string listType: type === "sale" ? "sale" : "purchase"
    readonly property bool sale: listType === "sale"
    readonly property color accent: sale ? "#16823A" : "#3F51B5"
    readonly property ProductController controller: view.controller as ProductController
    readonly property themeData theme: ThemeMode.theme
    readonly property var invoices: controller ? (sale ? controller.saleInvoices : controller.purchaseInvoices) : null
    readonly property var summary: controller
        ? (sale ? controller.saleInvoiceSummary : controller.purchaseInvoiceSummary)
        : ({ count: 0, sum: 0, start: "", end: "" })
    readonly property bool hasRange: summary.start !== "" || summary.end !== ""
    readonly property bool busy: controller ? controller.isLoading : false
    property bool refreshing: false
    property bool alive: true

    ControllerView { id: view; type: "ProductController" }

    Component.onDestruction: alive = false

    function isoDate(d) {
        const pad = function(n, width) { return String(n).padStart(width, "0") }
        return pad(d.getFullYear(), 4) + "-" + pad(d.getMonth() + 1, 2) + "-" + pad(d.getDate(), 2)
    }
    // Opens the range picker on the stored range, or on the last 30 days, and loads
    // this page's list for the range picked.
    function pickRange() {
        const c = controller
        if (!c)
            return
        const now = new Date()
        let start = AppCalendar.parse(c.startDateController)
        let end = AppCalendar.parse(c.endDateController)
        if (start === "" || end === "") {
            end = isoDate(now)
            start = isoDate(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 30))
        }
        const last = String(now.getFullYear() + 10).padStart(4, "0") + "-01-01"
        const listType = page.listType
        AppCalendar.pickGregorianRange("2000-01-01", start, end, last).then(function(range) {
            if (!range || !page.alive)
                return
            c.startDateController = range.start
            c.endDateController = range.end
            c.filterInvoices(listType)
        })
    }
    function clearRange() {
        if (controller)
            controller.clearInvoiceReportFilter()
    }
    function refresh() {
        const c = controller
        if (!c || page.refreshing)
            return
        page.refreshing = true
        c.getAll().then(function() {
            if (page.alive)
                page.refreshing = false
        })
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader {
        title: page.sale ? qsTr("sale_invoices") : qsTr("purchase_invoices")
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        spacing: 12

        // The count and the sum of the shown list.
        Rectangle {
            objectName: "summaryCard"
            Layout.fillWidth: true
            implicitHeight: summaryRow.implicitHeight + 32
            radius: 16
            color: page.accent
            RowLayout {
                id: summaryRow
                anchors.fill: parent
                anchors.margins: 16
                spacing: 14
                Rectangle {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 24
                    color: Qt.rgba(1, 1, 1, 0.18)
                    Icon { anchors.centerIn: parent; name: "receipt"; color: "white"; size: 26 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "invoiceCount"
                        Layout.fillWidth: true
                        text: page.summary.count + " " + qsTr("invoice_items")
                        textFormat: Text.PlainText
                        color: Qt.rgba(1, 1, 1, 0.9)
                        font.family: "Vazirmatn"
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "invoiceSum"
                        Layout.fillWidth: true
                        text: Money.wholeText(page.summary.sum)
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: "Vazirmatn"
                        font.pixelSize: 24
                        font.bold: true
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        // The range the list covers, and the way to pick or drop one.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: rangeButton
                objectName: "rangeButton"
                Layout.fillWidth: true
                flat: true
                font.family: "Vazirmatn"
                font.pixelSize: 14
                font.capitalization: Font.MixedCase
                // The start first in the screen's reading direction.
                text: page.hasRange
                    ? (CalendarChoice.revision, (Language.rtl ? "\u200F" : "\u200E") + AppCalendar.format(page.summary.start)
                       + " \u2014 " + AppCalendar.format(page.summary.end))
                    : qsTr("select_date_range")
                onClicked: page.pickRange()
                contentItem: RowLayout {
                    spacing: 8
                    Icon { name: "date_range"; color: page.accent; size: 20 }
                    Text {
                        objectName: "rangeText"
                        Layout.fillWidth: true
                        text: rangeButton.text
                        textFormat: Text.PlainText
                        color: page.theme.text
                        font: rangeButton.font
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: rangeButton.down ? Qt.rgba(0, 0, 0, 0.05) : "transparent"
                    border.width: 1
                    border.color: page.accent
                }
            }
            IconButton {
                objectName: "clearRangeButton"
                visible: page.hasRange
                iconName: "close"
                iconColor: "#D32F2F"
                Accessible.name: qsTr("cancel")
                ToolTip.text: qsTr("cancel")
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: page.clearRange()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "invoiceList"
                anchors.fill: parent
                clip: true
                spacing: 8
                bottomMargin: 16
                model: page.invoices
                // Pulling past the top reloads everything.
                onDragEnded: {
                    if (verticalOvershoot < -64)
                        page.refresh()
                }
                delegate: InvoiceTile {
                    required property var record
                    required property int itemCount
                    width: ListView.view.width
                    invoice: record
                    lineCount: itemCount
                }
            }

            BusyIndicator {
                objectName: "pullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                visible: page.refreshing
                running: page.refreshing
                implicitWidth: 32
                implicitHeight: 32
            }

            EmptyWidget {
                objectName: "emptyState"
                visible: page.summary.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 32
            }
        }
    }

    // While the lists load, shapes stand in for the content.
    Rectangle {
        objectName: "loadingSkeleton"
        anchors.fill: parent
        visible: page.busy && !page.refreshing
        color: page.theme.scaffold
        Column {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            Skeleton { width: parent.width; height: 80; radius: 16 }
            Skeleton { width: parent.width; height: 40; radius: 10 }
            Repeater {
                model: 4
                Skeleton { width: parent.width; height: 116; radius: 14 }
            }
        }
        // The list below takes no touches meanwhile.
        MouseArea { anchors.fill: parent }
    }

    // The card of one invoice: its number with the edit button, its date and number
    // of lines, its description, and its total in the colour of its list. It opens
    // the invoice's page, and its edit button the editor on the invoice.
    component InvoiceTile: Rectangle {
        id: tile
        objectName: "invoiceTile"
        property var invoice: null
        property int lineCount: 0
        readonly property color accent: tile.invoice && tile.invoice.type === "sale" ? "#16823A" : "#3F51B5"
        readonly property string description: tile.invoice && tile.invoice.description ? String(tile.invoice.description).trim() : ""
        height: tileColumn.implicitHeight + 24
        radius: 14
        color: ThemeMode.theme.card
        border.width: 1
        border.color: ThemeMode.theme.divider

        ControllerView { id: tileView; type: "ProductController" }

        TapHandler {
            onTapped: Navigator.push("pages/products/ProductInvoiceDetailPage", { invoice: tile.invoice })
        }

        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Icon { name: "receipt"; color: tile.accent; size: 20 }
                Text {
                    objectName: "tileNumber"
                    Layout.fillWidth: true
                    text: tile.invoice ? tile.invoice.displayNo : ""
                    textFormat: Text.PlainText
                    color: ThemeMode.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 16
                    font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                IconButton {
                    objectName: "editInvoiceButton"
                    implicitWidth: 36
                    implicitHeight: 36
                    iconName: "edit"
                    iconSize: 20
                    iconColor: "#1E88E5"
                    Accessible.name: qsTr("edit")
                    ToolTip.text: qsTr("edit")
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    onClicked: {
                        const c = tileView.controller
                        if (!c)
                            return
                        c.setInvoiceData(tile.invoice)
                        Navigator.push("pages/products/ProductTransactionFormPage")
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Icon { name: "calendar_today"; color: ThemeMode.theme.subtleText; size: 16 }
                Text {
                    objectName: "tileDate"
                    Layout.fillWidth: true
                    text: (CalendarChoice.revision, AppCalendar.format(tile.invoice ? tile.invoice.invoice_date : null))
                    textFormat: Text.PlainText
                    color: ThemeMode.theme.subtleText
                    font.family: "Vazirmatn"
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Rectangle {
                    implicitWidth: chipText.implicitWidth + 16
                    implicitHeight: chipText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.12)
                    Text {
                        id: chipText
                        objectName: "tileLineCount"
                        anchors.centerIn: parent
                        text: tile.lineCount + " " + qsTr("invoice_items")
                        textFormat: Text.PlainText
                        color: tile.accent
                        font.family: "Vazirmatn"
                        font.pixelSize: 12
                    }
                }
            }
            Text {
                objectName: "tileDescription"
                Layout.fillWidth: true
                visible: tile.description !== ""
                text: tile.description
                textFormat: Text.PlainText
                color: ThemeMode.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 13
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeMode.theme.divider }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: qsTr("total_amount")
                    textFormat: Text.PlainText
                    color: ThemeMode.theme.subtleText
                    font.family: "Vazirmatn"
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "tileTotal"
                    text: Money.wholeText(tile.invoice ? tile.invoice.total_amount : 0)
                    textFormat: Text.PlainText
                    color: tile.accent
                    font.family: "Vazirmatn"
                    font.pixelSize: 16
                    font.bold: true
                }
            }
        }
    }
}
