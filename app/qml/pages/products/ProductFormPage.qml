import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A new product, or a change to one. The fields live in ProductController; the page
// holds only the id of the edited product.
Page {
    id: page
    objectName: "productFormPage"
    // The edited product's id; null for a new product.
    property var productId: null
    readonly property bool editing: productId !== null && productId !== undefined
    readonly property ProductController controller: view.controller as ProductController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool busy: controller ? controller.isLoading : false
    readonly property var errors: controller && controller.formKey ? controller.formKey.errors : ({})
    property bool alive: true
    property int routeId: 0

    ControllerView { id: view; type: "ProductController" }

    background: Rectangle { color: page.theme.scaffold }

    function leave() {
        if (alive && routeId > 0)
            Navigator.closeRoute(routeId)
    }
    function save() {
        const c = controller
        if (!c || busy)
            return
        const done = function(ok) {
            if (ok === true)
                page.leave()
        }
        if (editing)
            c.edit(productId).then(done)
        else
            c.add().then(done)
    }
    function scan() {
        Navigator.push("pages/products/BarcodeScannerPage", {
            codeTaken: function(code) {
                const text = String(code).trim()
                if (text !== "" && page.alive && page.controller)
                    page.controller.barcodeController = text
            }
        })
    }

    // The controller's form key knows the form is on screen while it is attached.
    property FormKey attachedKey: null
    function syncKey() {
        const key = alive && controller && controller.formKey ? controller.formKey : null
        if (key === attachedKey)
            return
        if (attachedKey)
            attachedKey.detach()
        attachedKey = key
        if (key)
            key.attach()
    }
    onControllerChanged: syncKey()
    Component.onCompleted: {
        routeId = Navigator.topRoute
        syncKey()
    }
    Component.onDestruction: {
        alive = false
        syncKey()
    }

    header: ToolBar {
        height: 56
        background: Rectangle { color: page.theme.scaffold }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4
            ToolButton {
                objectName: "backButton"
                contentItem: Icon { name: Language.rtl ? "arrow_forward" : "arrow_back"; color: page.theme.text }
                onClicked: Navigator.back()
            }
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: page.editing ? qsTr("edit_product") : qsTr("new_product")
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // A field's label above it and its message below it.
    component Labelled: ColumnLayout {
        id: labelled
        property string label
        property string error: ""
        default property alias content: holder.data
        Layout.fillWidth: true
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: labelled.label
            color: ThemeMode.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
        Text {
            objectName: "error"
            visible: labelled.error !== ""
            Layout.fillWidth: true
            text: labelled.error !== "" ? qsTr(labelled.error) : ""
            color: "#D32F2F"
            font.family: "Vazirmatn"
            font.pixelSize: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    // One text field of the form, showing a controller property.
    component FormField: TextField {
        id: field
        // The controller's text of the field, and the text the user typed.
        property string value: ""
        signal edited(string text)
        property bool invalid: false
        property bool number: false
        width: parent ? parent.width : 100
        implicitHeight: 50
        text: field.value
        placeholderTextColor: ThemeMode.theme.subtleText
        color: ThemeMode.theme.text
        font.family: "Vazirmatn"
        font.pixelSize: 16
        inputMethodHints: number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: 14
        rightPadding: 14
        topPadding: 0
        bottomPadding: 0
        onTextEdited: field.edited(field.text)
        background: Rectangle {
            radius: ThemeMode.theme.fieldRadius
            color: ThemeMode.theme.fieldFill
            border.color: field.invalid ? "#D32F2F" : field.activeFocus ? ThemeMode.theme.fieldFocused : ThemeMode.theme.fieldOutline
            border.width: field.activeFocus ? ThemeMode.theme.fieldFocusedWidth : 1
        }
    }

    Flickable {
        id: panel
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: panel.width - 32
            spacing: 12

            Labelled {
                label: qsTr("product_name")
                error: page.errors.name || ""
                FormField {
                    objectName: "nameField"
                    value: page.controller ? page.controller.nameController : ""
                    onEdited: (text) => { if (page.controller) page.controller.nameController = text }
                    invalid: !!page.errors.name
                }
            }

            Labelled {
                label: qsTr("unit")
                error: page.errors.unit || ""
                ComboBox {
                    id: unitBox
                    objectName: "unitBox"
                    width: parent.width
                    implicitHeight: 50
                    font.family: "Vazirmatn"
                    readonly property var options: page.controller ? page.controller.unitOptions : []
                    readonly property string chosen: page.controller ? page.controller.unit : "piece"
                    model: options
                    textRole: "label"
                    valueRole: "code"
                    currentIndex: {
                        for (let i = 0; i < options.length; ++i)
                            if (options[i].code === chosen)
                                return i
                        return -1
                    }
                    // A code outside the table is shown as it is.
                    displayText: currentIndex < 0 ? chosen : qsTr(options[currentIndex].label)
                    delegate: ItemDelegate {
                        required property var modelData
                        objectName: "unit_" + modelData.code
                        width: ListView.view.width
                        text: qsTr(modelData.label)
                        font.family: "Vazirmatn"
                        highlighted: ListView.isCurrentItem
                    }
                    onActivated: (index) => {
                        if (page.controller)
                            page.controller.setUnit(options[index].code)
                    }
                }
            }

            Labelled {
                label: qsTr("purchase_price")
                error: page.errors.purchase_price || ""
                FormField {
                    objectName: "purchasePriceField"
                    value: page.controller ? page.controller.purchasePriceController : ""
                    onEdited: (text) => { if (page.controller) page.controller.purchasePriceController = text }
                    number: true
                    invalid: !!page.errors.purchase_price
                }
            }

            Labelled {
                label: qsTr("sale_price")
                error: page.errors.sale_price || ""
                FormField {
                    objectName: "salePriceField"
                    value: page.controller ? page.controller.salePriceController : ""
                    onEdited: (text) => { if (page.controller) page.controller.salePriceController = text }
                    number: true
                    invalid: !!page.errors.sale_price
                }
            }

            Labelled {
                label: qsTr("stock")
                error: page.errors.stock || ""
                FormField {
                    objectName: "stockField"
                    value: page.controller ? page.controller.stockController : ""
                    onEdited: (text) => { if (page.controller) page.controller.stockController = text }
                    number: true
                    invalid: !!page.errors.stock
                }
            }

            Labelled {
                label: qsTr("low_stock_threshold")
                error: page.errors.low_stock_threshold || ""
                FormField {
                    objectName: "thresholdField"
                    value: page.controller ? page.controller.lowStockThresholdController : ""
                    onEdited: (text) => { if (page.controller) page.controller.lowStockThresholdController = text }
                    number: true
                    invalid: !!page.errors.low_stock_threshold
                }
            }

            Labelled {
                label: qsTr("barcode_optional")
                error: page.errors.barcode || ""
                FormField {
                    id: barcodeField
                    objectName: "barcodeField"
                    value: page.controller ? page.controller.barcodeController : ""
                    onEdited: (text) => { if (page.controller) page.controller.barcodeController = text }
                    invalid: !!page.errors.barcode
                    leftPadding: Language.rtl ? scanButton.width + 8 : 14
                    rightPadding: Language.rtl ? 14 : scanButton.width + 8
                    ToolButton {
                        id: scanButton
                        objectName: "scanButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.rightMargin: 2
                        contentItem: Icon { name: "qr_code_scanner"; color: page.theme.primary; size: 24 }
                        ToolTip.text: qsTr("scan_barcode")
                        ToolTip.visible: hovered
                        onClicked: page.scan()
                    }
                }
            }

            AppButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: page.editing ? qsTr("update") : qsTr("save")
                isLoading: page.busy
                pressedAction: function() { page.save() }
            }
        }
    }
}
