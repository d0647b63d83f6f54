import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The products tab: the invoice lists and the invoice editor, the product search with
// the gross profit and the reports, the catalogue, the low-stock list and the stock
// movements, and the way to a new product. Opened as a route of its own (from the
// dashboard) it has a bar with the way back.
Page {
    id: page
    objectName: "productPage"
    readonly property ProductController controller: view.controller as ProductController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property bool ownRoute: page.StackView.index > 0
    readonly property bool exporting: settings ? settings.exporting === true : false
    readonly property color saleColor: "#2E7D32"
    readonly property color purchaseColor: "#3F51B5"

    ControllerView { id: view; type: "ProductController" }
    ControllerView { id: settingsView; type: "SettingController" }

    background: Rectangle { color: page.theme.scaffold }

    header: PageHeader {
        objectName: "productPageHeader"
        visible: page.ownRoute
        height: page.ownRoute ? 56 : 0
        title: qsTr("products")
    }

    function openInvoices(type) {
        Navigator.push("pages/products/ProductInvoicesPage", { type: type })
    }
    function newInvoice(type) {
        if (!page.controller)
            return
        page.controller.clearTransactionForm(type)
        Navigator.push("pages/products/ProductTransactionFormPage")
    }
    function newProduct() {
        if (!page.controller)
            return
        page.controller.clearForm()
        Navigator.push("pages/products/ProductFormPage", { productId: null })
    }
    function openProduct(product) {
        Navigator.push("pages/products/ProductDetailPage", { product: product })
    }
    // A product without an id is no record of the backend's: nothing to delete.
    function askDelete(product) {
        const c = page.controller
        const id = product ? product.id : null
        if (!c || id === null || id === undefined || id <= 0)
            return
        Navigator.openDialog("widgets/DeleteDialog", {
            onYes: function() { c.deleteItem(id) }
        })
    }
    function exportStock() {
        if (page.settings && page.controller)
            page.settings.exportProductStockPdf(page.controller.products)
    }
    function exportMovements(purchases) {
        if (page.settings && page.controller)
            page.settings.exportProductTransactionsPdf(purchases ? page.controller.purchases : page.controller.sales,
                                                       purchases ? "purchases_report" : "sales_report")
    }
    // Numbers read left to right inside right-to-left text.
    function ltr(text) {
        return "\u2066" + text + "\u2069"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: page.ownRoute ? 4 : 12
        spacing: 10
        visible: !page.loading

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            TintButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                objectName: "saleInvoicesButton"
                text: qsTr("sale_invoices")
                iconName: "receipt_long"
                tint: page.saleColor
                onClicked: page.openInvoices("sale")
            }
            TintButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                objectName: "purchaseInvoicesButton"
                text: qsTr("purchase_invoices")
                iconName: "receipt"
                tint: page.purchaseColor
                onClicked: page.openInvoices("purchase")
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
                text: qsTr("product_purchase")
                iconName: "shopping_cart"
                tint: page.purchaseColor
                onClicked: page.newInvoice("purchase")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: 48
                text: page.controller ? page.controller.searchController : ""
                placeholderText: qsTr("search_products")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 15
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: Language.rtl ? 14 : 44
                rightPadding: Language.rtl ? 44 : 14
                topPadding: 0
                bottomPadding: 0
                onTextEdited: if (page.controller) page.controller.search(text)
                background: Rectangle {
                    radius: page.theme.fieldRadius
                    color: page.theme.fieldFill
                    border.color: searchField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                    border.width: searchField.activeFocus ? page.theme.fieldFocusedWidth : 1
                }
                Icon {
                    name: "search"
                    color: page.theme.subtleText
                    size: 22
                    width: 44
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            IconButton {
                id: menuButton
                objectName: "reportMenuButton"
                iconName: "more_vert"
                iconColor: page.theme.text
                ToolTip.visible: hovered
                ToolTip.text: qsTr("all")
                Accessible.name: qsTr("all")
                onClicked: reportMenu.open()
                Menu {
                    id: reportMenu
                    objectName: "reportMenu"
                    y: menuButton.height
                    width: 260
                    Item {
                        id: profitRow
                        objectName: "grossProfitRow"
                        width: reportMenu.availableWidth
                        implicitHeight: 48
                        readonly property real profit: page.controller ? page.controller.grossProfit : 0
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("profit_loss_report")
                                font.family: "Vazirmatn"
                                font.pixelSize: 14
                                color: page.theme.text
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "grossProfit"
                                text: page.ltr(Money.wholeText(profitRow.profit))
                                font.family: "Vazirmatn"
                                font.pixelSize: 15
                                font.bold: true
                                color: Money.round(profitRow.profit) >= 0 ? page.saleColor : "#D32F2F"
                            }
                        }
                    }
                    MenuSeparator {}
                    ReportItem {
                        objectName: "stockReportItem"
                        host: page
                        text: qsTr("pdf_stock_report")
                        iconName: "inventory_2"
                        tint: page.purchaseColor
                        onTriggered: page.exportStock()
                    }
                    ReportItem {
                        objectName: "salesReportItem"
                        host: page
                        text: qsTr("pdf_sales_report")
                        iconName: "point_of_sale"
                        tint: page.saleColor
                        onTriggered: page.exportMovements(false)
                    }
                    ReportItem {
                        objectName: "purchasesReportItem"
                        host: page
                        text: qsTr("pdf_purchases_report")
                        iconName: "shopping_cart"
                        tint: "#1E88E5"
                        onTriggered: page.exportMovements(true)
                    }
                }
            }
        }

        TabBar {
            id: tabs
            objectName: "productTabs"
            Layout.fillWidth: true
            background: Rectangle { color: page.theme.scaffold }
            TabItem { objectName: "tab_products"; text: qsTr("products") }
            TabItem { objectName: "tab_low_stock_products"; text: qsTr("low_stock_products") }
            TabItem { objectName: "tab_sales"; text: qsTr("sales") }
            TabItem { objectName: "tab_purchases"; text: qsTr("purchases") }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            RowList {
                objectName: "productsList"
                host: page
                records: page.controller ? page.controller.filteredProducts : null
                row: productRow
            }
            RowList {
                objectName: "lowStockList"
                host: page
                records: page.controller ? page.controller.lowStockProducts : null
                row: productRow
            }
            RowList {
                objectName: "salesList"
                host: page
                records: page.controller ? page.controller.sales : null
                tint: page.saleColor
                row: movementRow
            }
            RowList {
                objectName: "purchasesList"
                host: page
                records: page.controller ? page.controller.purchases : null
                tint: page.purchaseColor
                row: movementRow
            }
        }
    }

    // The same layout in placeholders while the lists load.
    ColumnLayout {
        objectName: "productSkeleton"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: page.ownRoute ? 4 : 12
        spacing: 10
        visible: page.loading
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Skeleton { Layout.fillWidth: true; height: 44; radius: 10 }
            Skeleton { Layout.fillWidth: true; height: 44; radius: 10 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Skeleton { Layout.fillWidth: true; height: 48; radius: 10 }
            Skeleton { Layout.fillWidth: true; height: 48; radius: 10 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Skeleton { Layout.fillWidth: true; height: 48; radius: 10 }
            Skeleton { width: 40; height: 40; radius: 20 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: 4
                delegate: Skeleton { Layout.fillWidth: true; height: 30 }
            }
        }
        Repeater {
            model: 6
            delegate: RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Skeleton { width: 42; height: 42; radius: 21 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Skeleton { width: 140; height: 14 }
                    Skeleton { width: 90; height: 12 }
                }
                Skeleton { width: 70; height: 16 }
            }
        }
        Item { Layout.fillHeight: true }
    }

    RoundButton {
        id: addButton
        objectName: "addProductButton"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 18
        width: 56; height: 56
        Accessible.name: qsTr("new_product")
        onClicked: page.newProduct()
        background: Rectangle {
            radius: width / 2
            color: addButton.down ? Qt.darker(page.theme.primary, 1.15) : page.theme.primary
        }
        contentItem: Icon { name: "add"; size: 28; color: page.theme.onPrimary }
    }

    Component { id: productRow; ProductRow {} }
    Component { id: movementRow; MovementRow {} }

    // A tab sized to its label, so a long one scrolls instead of being cut.
    component TabItem: TabButton {
        id: tab
        width: Math.max(tab.implicitWidth + 8, 88)
        font.family: "Vazirmatn"
        font.pixelSize: 14
        font.capitalization: Font.MixedCase
    }

    // A report of the menu: a tinted icon and its label; unavailable while an export runs.
    component ReportItem: MenuItem {
        id: report
        property var host: null
        property string iconName
        property color tint
        enabled: !(report.host && report.host.exporting)
        font.family: "Vazirmatn"
        contentItem: RowLayout {
            spacing: 12
            Icon { name: report.iconName; color: report.tint; size: 22 }
            Text {
                Layout.fillWidth: true
                text: report.text
                font: report.font
                color: report.host ? report.host.theme.text : "black"
                opacity: report.enabled ? 1 : 0.5
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // Rows of one list of the page, or the empty placeholder. The rows reach the page
    // and the list's colour through their view.
    component RowList: Item {
        id: rowList
        property var host: null
        property var records: null
        property color tint: "#2E7D32"
        property Component row: null
        ListView {
            id: rowView
            objectName: "rows"
            readonly property var host: rowList.host
            readonly property color tint: rowList.tint
            anchors.fill: parent
            clip: true
            model: rowList.records
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 80
            delegate: rowList.row
        }
        EmptyWidget {
            objectName: "emptyList"
            anchors.centerIn: parent
            visible: rowView.count === 0
        }
    }

    // Product row: the stock badge, name, barcode, stock and sale price; a tap opens the
    // product, a long press asks to delete it.
    component ProductRow: ItemDelegate {
        id: row
        required property var record
        required property int index
        readonly property var view: ListView.view
        readonly property var host: row.view ? row.view.host : null
        readonly property themeData theme: ThemeMode.theme
        readonly property bool low: row.record.stock <= row.record.low_stock_threshold
        readonly property string code: row.record.barcode === null || row.record.barcode === undefined ? "" : String(row.record.barcode)
        objectName: "productRow"
        width: row.view ? row.view.width : 0
        height: 68
        padding: 6
        Accessible.name: row.record.name
        onClicked: if (row.host) row.host.openProduct(row.record)
        onPressAndHold: if (row.host) row.host.askDelete(row.record)
        background: Rectangle {
            color: row.down ? row.theme.divider : "transparent"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: row.theme.divider
                visible: row.view !== null && row.index < row.view.count - 1
            }
        }
        contentItem: RowLayout {
            spacing: 10
            Rectangle {
                objectName: "stockBadge"
                width: 42; height: 42; radius: 21
                color: row.low ? "#EF6C00" : "#2E7D32"
                Icon { anchors.centerIn: parent; name: "inventory_2"; color: "white"; size: 22 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "productName"
                    Layout.fillWidth: true
                    text: row.record.name
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: row.theme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "productBarcode"
                    Layout.fillWidth: true
                    text: row.code.trim() === "" ? qsTr("barcode_optional") : row.code
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.family: "Vazirmatn"
                    color: row.theme.subtleText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "productStock"
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("stock") + ": \u2066" + ProductFormat.quantity(row.record.stock) + "\u2069 " + qsTr(ProductFormat.unitKey(row.record.unit))
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.family: "Vazirmatn"
                    color: row.theme.text
                }
                Text {
                    objectName: "productPrice"
                    Layout.alignment: Qt.AlignRight
                    text: "\u2066" + Money.wholeText(row.record.sale_price) + "\u2069"
                    font.pixelSize: 13
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: row.theme.subtleText
                }
            }
        }
    }

    // Movement row in its list's colour; nothing happens on a tap.
    component MovementRow: Item {
        id: movement
        required property var record
        required property int index
        readonly property var view: ListView.view
        readonly property themeData theme: ThemeMode.theme
        readonly property color tint: movement.view ? movement.view.tint : "#2E7D32"
        readonly property bool sale: movement.record.type === "sale"
        objectName: "movementRow"
        width: movement.view ? movement.view.width : 0
        height: 64
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: movement.theme.divider
            visible: movement.view !== null && movement.index < movement.view.count - 1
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
                    objectName: "movementProduct"
                    Layout.fillWidth: true
                    text: movement.record.product_name
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: movement.theme.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "movementDescription"
                    Layout.fillWidth: true
                    text: movement.record.description !== "" ? movement.record.description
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
                    objectName: "movementQuantity"
                    Layout.alignment: Qt.AlignRight
                    text: "\u2066" + ProductFormat.quantity(movement.record.quantity) + "\u2069 " + qsTr(ProductFormat.unitKey(movement.record.product_unit))
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: movement.tint
                }
                Text {
                    objectName: "movementAmount"
                    Layout.alignment: Qt.AlignRight
                    text: "\u2066" + Money.wholeText(movement.record.amount) + "\u2069"
                    font.pixelSize: 13
                    font.family: "Vazirmatn"
                    color: movement.theme.subtleText
                }
            }
        }
    }
}
