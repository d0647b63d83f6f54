import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// One invoice as it was opened: its number and date, its description, its lines and
// its total, with deletion, change and printing. It shows the amounts the backend
// sent and computes none; later loads do not change it.
Page {
    id: page
    objectName: "productInvoiceDetailPage"
    property productInvoice invoice
    readonly property bool sale: invoice.type === "sale"
    readonly property color accent: sale ? "#1E3A8A" : "#3F51B5"
    readonly property bool hasId: invoice.id !== null && invoice.id !== undefined
    readonly property string description: invoice.description ? String(invoice.description).trim() : ""
    readonly property ProductController controller: view.controller as ProductController
    readonly property StoreProfileController storeProfile: storeView.controller as StoreProfileController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool writing: controller ? controller.isWriting : false
    property bool printing: false
    property int routeId: 0
    property bool alive: true

    // Looked up for the actions only: the page shows the invoice it was given.
    ControllerView { id: view; type: "ProductController" }
    ControllerView { id: storeView; type: "StoreProfileController" }

    Component.onCompleted: routeId = Navigator.topRoute
    Component.onDestruction: alive = false

    function askDelete() {
        const c = controller
        if (!c || !page.hasId)
            return
        const invoice = page.invoice
        Navigator.openDialog("widgets/DeleteDialog", {
            heading: qsTr("delete_invoice"),
            message: qsTr("delete_invoice_confirm"),
            yesText: qsTr("delete"),
            noText: qsTr("cancel"),
            onYes: function() {
                c.deleteInvoice(invoice).then(function(ok) {
                    // A refused deletion keeps the invoice on screen (the alert says why).
                    if (ok === true && page.alive && page.routeId > 0)
                        Navigator.closeRoute(page.routeId)
                })
            }
        })
    }
    // The editor takes this page's place, so saving there leads back to the list.
    function edit() {
        const c = controller
        if (!c)
            return
        c.setInvoiceData(page.invoice)
        if (page.routeId > 0)
            Navigator.closeRoute(page.routeId)
        Navigator.push("pages/products/ProductTransactionFormPage")
    }
    function print() {
        const p = storeProfile
        if (!p || page.printing)
            return
        page.printing = true
        p.printInvoice(page.invoice).then(function() {
            if (page.alive)
                page.printing = false
        })
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader {
        title: page.invoice.displayNo
        IconButton {
            objectName: "deleteInvoiceButton"
            enabled: page.hasId && !page.writing
            opacity: enabled ? 1 : 0.4
            iconName: "delete"
            iconColor: "#D32F2F"
            Accessible.name: qsTr("delete")
            ToolTip.text: qsTr("delete")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: page.askDelete()
        }
        IconButton {
            objectName: "editInvoiceButton"
            iconName: "edit"
            iconColor: "#1E88E5"
            Accessible.name: qsTr("edit")
            ToolTip.text: qsTr("edit")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: page.edit()
        }
        IconButton {
            objectName: "printInvoiceButton"
            enabled: !page.printing
            opacity: enabled ? 1 : 0.4
            iconName: "print"
            iconColor: page.theme.text
            Accessible.name: qsTr("print_invoice")
            ToolTip.text: qsTr("print_invoice")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: page.print()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 14

            // The kind of invoice and its number, in the page's colour.
            Rectangle {
                objectName: "headerBand"
                Layout.fillWidth: true
                implicitHeight: band.implicitHeight + 32
                radius: 16
                color: page.accent
                RowLayout {
                    id: band
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 14
                    Rectangle {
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
                            objectName: "invoiceKind"
                            Layout.fillWidth: true
                            text: page.sale ? qsTr("product_sale") : qsTr("product_purchase")
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: "Vazirmatn"
                            font.pixelSize: 20
                            font.bold: true
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("invoice_no") + ": " + page.invoice.displayNo
                            textFormat: Text.PlainText
                            color: Qt.rgba(1, 1, 1, 0.9)
                            font.family: "Vazirmatn"
                            font.pixelSize: 14
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                InvoiceMetadata {
                    objectName: "numberBox"
                    label: qsTr("invoice_no")
                    value: page.invoice.displayNo
                }
                InvoiceMetadata {
                    objectName: "dateBox"
                    label: qsTr("date")
                    value: (CalendarChoice.revision, AppCalendar.format(page.invoice.invoice_date))
                }
            }

            Rectangle {
                objectName: "descriptionBox"
                Layout.fillWidth: true
                visible: page.description !== ""
                implicitHeight: descriptionRow.implicitHeight + 24
                radius: 12
                color: page.theme.card
                border.width: 1
                border.color: page.theme.divider
                RowLayout {
                    id: descriptionRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Icon { Layout.alignment: Qt.AlignTop; name: "notes"; color: page.theme.subtleText; size: 20 }
                    Text {
                        objectName: "descriptionText"
                        Layout.fillWidth: true
                        text: page.description
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: page.theme.text
                        font.family: "Vazirmatn"
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            // The lines: position, product with quantity, unit and price, and amount.
            Rectangle {
                objectName: "lineTable"
                Layout.fillWidth: true
                implicitHeight: table.implicitHeight
                radius: 12
                color: page.theme.card
                border.width: 1
                border.color: page.theme.divider
                clip: true
                ColumnLayout {
                    id: table
                    width: parent.width
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 40
                        radius: 12
                        color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.1)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 8
                            HeaderCell { Layout.preferredWidth: 24; accent: page.accent; text: "#" }
                            HeaderCell { Layout.fillWidth: true; accent: page.accent; text: qsTr("invoice_items") }
                            HeaderCell { accent: page.accent; text: qsTr("total_amount"); horizontalAlignment: Text.AlignRight }
                        }
                    }
                    Repeater {
                        model: page.invoice.items
                        InvoiceLine {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            position: index + 1
                            line: modelData
                        }
                    }
                }
            }

            Rectangle {
                objectName: "totalBox"
                Layout.fillWidth: true
                implicitHeight: 64
                radius: 14
                color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.1)
                border.width: 1
                border.color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.35)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("total_amount")
                        textFormat: Text.PlainText
                        color: page.theme.text
                        font.family: "Vazirmatn"
                        font.pixelSize: 16
                        font.bold: true
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "invoiceTotal"
                        text: Money.wholeText(page.invoice.total_amount)
                        textFormat: Text.PlainText
                        color: page.accent
                        font.family: "Vazirmatn"
                        font.pixelSize: 24
                        font.bold: true
                    }
                }
            }
        }
    }

    // A label above a bold value.
    component InvoiceMetadata: Rectangle {
        id: box
        property string label
        property string value
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 12
        color: ThemeMode.theme.card
        border.width: 1
        border.color: ThemeMode.theme.divider
        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: box.label
                textFormat: Text.PlainText
                color: ThemeMode.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "value"
                Layout.fillWidth: true
                text: box.value
                textFormat: Text.PlainText
                color: ThemeMode.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    component HeaderCell: Text {
        property color accent
        textFormat: Text.PlainText
        color: accent
        font.family: "Vazirmatn"
        font.pixelSize: 13
        font.bold: true
        horizontalAlignment: Text.AlignLeft
    }

    // One row of the line table.
    component InvoiceLine: Item {
        id: row
        objectName: "invoiceLine"
        property int position: 0
        property var line: null
        implicitHeight: lineRow.implicitHeight + 20
        // For the number texts of the product screens.
        ControllerView { id: lineView; type: "ProductController" }
        Rectangle {
            width: parent.width
            height: 1
            color: ThemeMode.theme.divider
        }
        RowLayout {
            id: lineRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            Text {
                objectName: "linePosition"
                Layout.preferredWidth: 24
                text: String(row.position)
                textFormat: Text.PlainText
                color: ThemeMode.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "lineName"
                    Layout.fillWidth: true
                    text: row.line ? row.line.product_name : ""
                    textFormat: Text.PlainText
                    color: ThemeMode.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    font.bold: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "lineDetail"
                    Layout.fillWidth: true
                    // Quantity, unit and price, read in the screen's direction.
                    text: row.line && lineView.controller
                        ? (Language.rtl ? "\u200F" : "\u200E") + lineView.controller.quantityText(row.line.quantity) + " "
                          + qsTr(lineView.controller.unitLabel(row.line.product_unit)) + " \u00D7 " + Money.wholeText(row.line.unit_price)
                        : ""
                    textFormat: Text.PlainText
                    color: ThemeMode.theme.subtleText
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Text {
                objectName: "lineAmount"
                text: Money.wholeText(row.line ? row.line.amount : 0)
                textFormat: Text.PlainText
                color: ThemeMode.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 14
                font.bold: true
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
