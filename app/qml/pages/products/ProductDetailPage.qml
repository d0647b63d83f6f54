import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// One product: its stock and prices, the items sold and bought, a new sale or purchase
// of it, its three reports and its movements. It shows, and acts on, the catalogue's
// record of the product as loaded now; the product it was opened with only while the
// catalogue has none of that id. A product without an id offers nothing to send.
Page {
    id: page
    objectName: "productDetailPage"
    // The product the page was opened with.
    property var product: null
    readonly property ProductController controller: view.controller as ProductController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property bool exporting: settings ? settings.exporting === true : false
    readonly property color saleColor: "#2E7D32"
    readonly property color purchaseColor: "#3F51B5"
    // 0: the sales tab, 1: the purchases tab.
    property int movementTab: 0
    // Bumped whenever the controller's lists change, so the picks below are made again.
    property int revision: 0
    readonly property var shown: (page.revision, page.controller && page.product
                                  ? ProductFormat.currentProduct(page.controller.products, page.product)
                                  : page.product)
    readonly property bool hasId: !!page.shown && page.shown.id !== null && page.shown.id !== undefined && page.shown.id > 0
    readonly property string productName: page.shown ? page.shown.name : ""
    readonly property var sales: (page.revision, page.controller && page.shown
                                  ? ProductFormat.movementsOf(page.controller.sales, page.shown.id) : [])
    readonly property var purchases: (page.revision, page.controller && page.shown
                                      ? ProductFormat.movementsOf(page.controller.purchases, page.shown.id) : [])

    ControllerView {
        id: view
        type: "ProductController"
        onUpdated: page.revision++
        onControllerChanged: page.revision++
    }
    ControllerView { id: settingsView; type: "SettingController" }

    function ltr(text) {
        return "\u2066" + text + "\u2069"
    }
    function unitLabel(code) {
        return qsTr(ProductFormat.unitKey(code))
    }
    function editProduct() {
        if (!page.controller || !page.hasId)
            return
        const current = page.shown
        page.controller.setData(current)
        Navigator.push("pages/products/ProductFormPage", { productId: current.id })
    }
    function newInvoice(type) {
        if (!page.controller || !page.hasId)
            return
        const current = page.shown
        page.controller.clearTransactionForm(type)
        page.controller.addInvoiceProduct(current)
        Navigator.push("pages/products/ProductTransactionFormPage")
    }
    function exportStock() {
        if (page.settings && page.shown)
            page.settings.exportProductStockPdf(page.shown, qsTr("pdf_stock_report") + " - " + page.productName)
    }
    function exportMovements(purchases) {
        if (!page.settings || !page.shown)
            return
        if (purchases)
            page.settings.exportProductTransactionsPdf(page.purchases, "purchases_report",
                                                       qsTr("pdf_purchases_report") + " - " + page.productName)
        else
            page.settings.exportProductTransactionsPdf(page.sales, "sales_report",
                                                       qsTr("pdf_sales_report") + " - " + page.productName)
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader {
        title: page.productName
        IconButton {
            objectName: "editProductButton"
            enabled: page.hasId
            iconName: "edit"
            iconColor: page.hasId ? "#1E88E5" : page.theme.subtleText
            ToolTip.visible: hovered
            ToolTip.text: qsTr("edit_product")
            Accessible.name: qsTr("edit_product")
            onClicked: page.editProduct()
        }
    }

    Flickable {
        id: panel
        objectName: "productMovements"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 6
            width: panel.width - 32
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Tile {
                    objectName: "stockTile"
                    label: qsTr("stock")
                    value: page.shown ? page.ltr(ProductFormat.quantity(page.shown.stock)) + " " + page.unitLabel(page.shown.unit) : ""
                    tint: page.saleColor
                }
                Tile {
                    objectName: "salePriceTile"
                    label: qsTr("sale_price")
                    value: page.shown ? page.ltr(Money.wholeText(page.shown.sale_price)) : ""
                    tint: page.purchaseColor
                }
            }
            Tile {
                objectName: "purchasePriceTile"
                label: qsTr("purchase_price")
                value: page.shown ? page.ltr(Money.wholeText(page.shown.purchase_price)) : ""
                tint: "#6D4C41"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Tile {
                    objectName: "soldTile"
                    label: qsTr("total_sales_items")
                    value: page.ltr(ProductFormat.quantity(ProductFormat.quantitySum(page.sales)))
                    tint: "#00897B"
                }
                Tile {
                    objectName: "boughtTile"
                    label: qsTr("total_purchase_items")
                    value: page.ltr(ProductFormat.quantity(ProductFormat.quantitySum(page.purchases)))
                    tint: "#EF6C00"
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                TintButton {
                    filled: true
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "productSaleButton"
                    enabled: page.hasId
                    text: qsTr("product_sale")
                    iconName: "point_of_sale"
                    tint: page.saleColor
                    onClicked: page.newInvoice("sale")
                }
                TintButton {
                    filled: true
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "productPurchaseButton"
                    enabled: page.hasId
                    text: qsTr("product_purchase")
                    iconName: "shopping_cart"
                    tint: page.purchaseColor
                    onClicked: page.newInvoice("purchase")
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ReportBox {
                    objectName: "stockReportBox"
                    enabled: !page.exporting
                    label: qsTr("pdf_stock_report")
                    iconName: "inventory_2"
                    tint: page.purchaseColor
                    onClicked: page.exportStock()
                }
                ReportBox {
                    objectName: "salesReportBox"
                    enabled: !page.exporting
                    label: qsTr("pdf_sales_report")
                    iconName: "point_of_sale"
                    tint: page.saleColor
                    onClicked: page.exportMovements(false)
                }
                ReportBox {
                    objectName: "purchasesReportBox"
                    enabled: !page.exporting
                    label: qsTr("pdf_purchases_report")
                    iconName: "shopping_cart"
                    tint: "#1E88E5"
                    onClicked: page.exportMovements(true)
                }
            }

            TabBar {
                id: tabs
                objectName: "movementTabs"
                Layout.fillWidth: true
                currentIndex: page.movementTab
                onCurrentIndexChanged: page.movementTab = tabs.currentIndex
                background: Rectangle { color: page.theme.scaffold }
                TabButton {
                    objectName: "tab_sales"
                    text: qsTr("sales")
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    font.capitalization: Font.MixedCase
                }
                TabButton {
                    objectName: "tab_purchases"
                    text: qsTr("purchases")
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    font.capitalization: Font.MixedCase
                }
            }

            Repeater {
                id: movementRows
                model: page.movementTab === 0 ? page.sales : page.purchases
                delegate: movementRow
            }
            EmptyWidget {
                objectName: "emptyMovements"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                visible: movementRows.count === 0
            }
        }
    }

    Component { id: movementRow; MovementRow {} }

    // A value under its label on a light tint of its colour.
    component Tile: Rectangle {
        id: tile
        readonly property themeData theme: ThemeMode.theme
        property string label
        property string value
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 68
        radius: 14
        color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.theme.dark ? 0.22 : 0.1)
        border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.35)
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: tile.label
                font.pixelSize: 13
                font.family: "Vazirmatn"
                color: tile.theme.subtleText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "tileValue"
                Layout.fillWidth: true
                text: tile.value
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                font.family: "Vazirmatn"
                color: tile.tint
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // A report: a coloured icon over its label; unavailable while an export runs.
    component ReportBox: AbstractButton {
        id: box
        readonly property themeData theme: ThemeMode.theme
        property string label
        property string iconName
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 78
        hoverEnabled: true
        Accessible.name: box.label
        background: Rectangle {
            radius: 12
            color: box.down ? Qt.rgba(box.tint.r, box.tint.g, box.tint.b, 0.16) : box.theme.card
            border.color: Qt.rgba(box.tint.r, box.tint.g, box.tint.b, 0.4)
        }
        contentItem: Column {
            spacing: 6
            topPadding: 10
            opacity: box.enabled ? 1 : 0.5
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: box.iconName; color: box.tint; size: 26 }
            Text {
                width: parent.width
                text: box.label
                font.pixelSize: 12
                font.family: "Vazirmatn"
                color: box.theme.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    // A movement of the product, green for a sale and indigo for a purchase; nothing
    // happens on a tap.
    component MovementRow: Item {
        id: movement
        required property var modelData
        required property int index
        readonly property themeData theme: ThemeMode.theme
        readonly property bool sale: movement.modelData.type === "sale"
        readonly property color tint: movement.sale ? "#2E7D32" : "#3F51B5"
        objectName: "detailMovementRow"
        Layout.fillWidth: true
        implicitHeight: 64
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: movement.theme.divider
            visible: movement.index > 0
        }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 10
            Rectangle {
                width: 40; height: 40; radius: 20
                color: movement.tint
                Icon { anchors.centerIn: parent; name: movement.sale ? "point_of_sale" : "shopping_cart"; color: "white"; size: 20 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "movementQuantity"
                    Layout.fillWidth: true
                    text: "\u2066" + ProductFormat.quantity(movement.modelData.quantity) + "\u2069 " + qsTr(ProductFormat.unitKey(movement.modelData.product_unit))
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: movement.theme.text
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "movementDescription"
                    Layout.fillWidth: true
                    text: movement.modelData.description !== "" ? movement.modelData.description
                                                                : (movement.sale ? qsTr("product_sale") : qsTr("product_purchase"))
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.family: "Vazirmatn"
                    color: movement.theme.subtleText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "movementAmount"
                    Layout.alignment: Qt.AlignRight
                    text: "\u2066" + Money.wholeText(movement.modelData.amount) + "\u2069"
                    font.pixelSize: 14
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: movement.tint
                }
                Text {
                    objectName: "movementUnitPrice"
                    Layout.alignment: Qt.AlignRight
                    text: "\u2066" + Money.wholeText(movement.modelData.unit_price) + "\u2069"
                    font.pixelSize: 11
                    font.family: "Vazirmatn"
                    color: movement.theme.subtleText
                }
            }
        }
    }
}
