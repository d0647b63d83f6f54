import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A sale or purchase invoice being written or changed. Everything it shows and edits
// is the invoice editor of ProductController; whoever opens the page prepares it.
Page {
    id: page
    objectName: "productTransactionFormPage"
    readonly property ProductController controller: view.controller as ProductController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool sale: page.controller ? page.controller.transactionType === "sale" : true
    readonly property bool editing: page.controller ? page.controller.hasEditingInvoice : false
    readonly property bool busy: page.controller ? page.controller.isLoading || page.controller.isWriting : false
    readonly property var lines: page.controller ? page.controller.invoiceItems : null
    readonly property int lineCount: page.lines ? page.lines.count : 0
    readonly property var errors: page.controller && page.controller.invoiceFormKey
                                  ? page.controller.invoiceFormKey.errors : ({})
    property bool alive: true
    property int routeId: 0

    ControllerView { id: view; type: "ProductController" }

    background: Rectangle { color: page.theme.scaffold }

    function leave() {
        if (page.alive && page.routeId > 0)
            Navigator.closeRoute(page.routeId)
    }
    function save() {
        const c = page.controller
        if (!c || page.busy)
            return
        c.saveTransaction().then(function(ok) {
            if (ok === true)
                page.leave()
        })
    }
    function scan() {
        Navigator.push("pages/products/BarcodeScannerPage", {
            codeTaken: function(code) {
                const text = String(code).trim()
                if (text !== "" && page.alive && page.controller)
                    page.controller.addInvoiceProductByBarcode(text)
            }
        })
    }

    // The editor's form key knows the form is on screen while it is attached.
    property FormKey attachedKey: null
    function syncKey() {
        const key = page.alive && page.controller && page.controller.invoiceFormKey
                    ? page.controller.invoiceFormKey : null
        if (key === page.attachedKey)
            return
        if (page.attachedKey)
            page.attachedKey.detach()
        page.attachedKey = key
        if (key)
            key.attach()
    }
    onControllerChanged: page.syncKey()
    Component.onCompleted: {
        page.routeId = Navigator.topRoute
        page.syncKey()
    }
    Component.onDestruction: {
        page.alive = false
        page.syncKey()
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
                text: page.sale ? qsTr("product_sale") : qsTr("product_purchase")
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // A caption above its content and the content's message below it.
    component Captioned: ColumnLayout {
        id: captioned
        property string caption
        property string error: ""
        default property alias content: slot.data
        Layout.fillWidth: true
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: captioned.caption
            color: ThemeMode.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            id: slot
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
        Text {
            objectName: "error"
            visible: captioned.error !== ""
            Layout.fillWidth: true
            text: captioned.error !== "" ? qsTr(captioned.error) : ""
            color: "#D32F2F"
            font.family: "Vazirmatn"
            font.pixelSize: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    // The field look of this page.
    component EditorField: TextField {
        id: editorField
        property bool invalid: false
        implicitHeight: 48
        placeholderTextColor: ThemeMode.theme.subtleText
        color: ThemeMode.theme.text
        font.family: "Vazirmatn"
        font.pixelSize: 15
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        leftPadding: 12
        rightPadding: 12
        topPadding: 0
        bottomPadding: 0
        // A typed number goes to `apply` with ASCII digits; the cursor stays where it was.
        function typedNumber(apply) {
            const at = editorField.cursorPosition
            apply(Money.typedNumber(editorField.text))
            editorField.cursorPosition = Math.min(at, editorField.length)
        }
        background: Rectangle {
            radius: ThemeMode.theme.fieldRadius
            color: ThemeMode.theme.fieldFill
            border.color: editorField.invalid ? "#D32F2F"
                        : editorField.activeFocus ? ThemeMode.theme.fieldFocused : ThemeMode.theme.fieldOutline
            border.width: editorField.activeFocus ? ThemeMode.theme.fieldFocusedWidth : 1
        }
    }

    // One of the two invoice types.
    component TypeChip: AbstractButton {
        id: chip
        property bool selected: false
        implicitHeight: 38
        implicitWidth: chip.contentItem.implicitWidth + 36
        hoverEnabled: true
        opacity: enabled ? 1 : 0.55
        background: Rectangle {
            radius: 19
            color: chip.selected ? ThemeMode.theme.primary : ThemeMode.theme.fieldFill
            border.color: chip.selected ? ThemeMode.theme.primary : ThemeMode.theme.fieldOutline
            border.width: 1
        }
        contentItem: Text {
            text: chip.text
            color: chip.selected ? ThemeMode.theme.onPrimary : ThemeMode.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 14
            font.bold: chip.selected
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // A round button of a line.
    component LineButton: ToolButton {
        id: lineButton
        property string iconName: ""
        property color tint: ThemeMode.theme.primary
        implicitWidth: 40
        implicitHeight: 40
        contentItem: Icon { name: lineButton.iconName; color: lineButton.tint; size: 22 }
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

            Row {
                spacing: 8
                TypeChip {
                    objectName: "saleChip"
                    text: qsTr("product_sale")
                    selected: page.sale
                    enabled: !page.editing
                    onClicked: if (page.controller) page.controller.setTransactionType("sale")
                }
                TypeChip {
                    objectName: "purchaseChip"
                    text: qsTr("product_purchase")
                    selected: !page.sale
                    enabled: !page.editing
                    onClicked: if (page.controller) page.controller.setTransactionType("purchase")
                }
            }

            Captioned {
                caption: qsTr("invoice_no")
                error: page.errors.invoice_no || ""
                EditorField {
                    id: invoiceNoField
                    objectName: "invoiceNoField"
                    width: parent.width
                    invalid: !!page.errors.invoice_no
                    text: page.controller ? page.controller.invoiceNoController : ""
                    // Digits are kept in ASCII, so the number reads back as typed.
                    onTextEdited: {
                        const at = invoiceNoField.cursorPosition
                        if (page.controller)
                            page.controller.invoiceNoController = Money.asciiDigits(invoiceNoField.text)
                        invoiceNoField.cursorPosition = Math.min(at, invoiceNoField.length)
                    }
                }
            }

            // The product picker: typing narrows the catalogue by name or barcode;
            // a choice is added at once and the picker is empty again.
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                EditorField {
                    id: productSearch
                    objectName: "productSearch"
                    Layout.fillWidth: true
                    placeholderText: qsTr("select_product")
                    leftPadding: Language.rtl ? clearSearch.width + 8 : 12
                    rightPadding: Language.rtl ? 12 : clearSearch.width + 8
                    // The offered products: read again as the text or the catalogue changes.
                    property var choices: []
                    function offer() {
                        productSearch.choices = page.controller
                                                ? page.controller.invoiceProductChoices(productSearch.text) : []
                        productChoices.open()
                    }
                    onPressed: productSearch.offer()
                    onTextEdited: productSearch.offer()
                    Connections {
                        target: page.controller
                        function onUpdated() {
                            if (productChoices.visible)
                                productSearch.choices = page.controller.invoiceProductChoices(productSearch.text)
                        }
                    }
                    Keys.onEscapePressed: productChoices.close()
                    function clear() {
                        productSearch.text = ""
                        productChoices.close()
                        if (page.controller)
                            page.controller.setTransactionProduct()
                    }
                    ToolButton {
                        id: clearSearch
                        objectName: "clearProductSearch"
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 2
                        visible: productSearch.text !== ""
                        width: visible ? implicitWidth : 0
                        contentItem: Icon { name: "close"; color: page.theme.subtleText; size: 20 }
                        onClicked: productSearch.clear()
                    }

                    Popup {
                        id: productChoices
                        objectName: "productChoices"
                        y: productSearch.height + 2
                        width: productSearch.width
                        height: Math.min(choiceList.contentHeight + 8, 280)
                        padding: 4
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        background: Rectangle {
                            visible: choiceList.count > 0
                            radius: 8
                            color: page.theme.card
                            border.color: page.theme.divider
                        }
                        ListView {
                            id: choiceList
                            anchors.fill: parent
                            clip: true
                            model: productSearch.choices
                            boundsBehavior: Flickable.StopAtBounds
                            ScrollBar.vertical: ScrollBar {}
                            // A tap on an entry takes it: the list handles it, so the entries
                            // need nothing outside themselves.
                            TapHandler {
                                onTapped: function(point) {
                                    const row = choiceList.indexAt(point.position.x + choiceList.contentX,
                                                                   point.position.y + choiceList.contentY)
                                    if (row < 0 || row >= productSearch.choices.length)
                                        return
                                    const id = productSearch.choices[row].id
                                    productSearch.text = ""
                                    productChoices.close()
                                    if (page.controller)
                                        page.controller.selectInvoiceProduct(id)
                                }
                            }
                            delegate: Rectangle {
                                id: choice
                                required property var modelData
                                objectName: "choice_" + choice.modelData.id
                                width: choice.ListView.view.width
                                implicitHeight: 44
                                radius: 6
                                color: hover.hovered ? ThemeMode.theme.fieldFill : "transparent"
                                HoverHandler { id: hover }
                                Text {
                                    objectName: "choiceText"
                                    anchors.fill: parent
                                    anchors.leftMargin: 12
                                    anchors.rightMargin: 12
                                    // Name (unit), and " - barcode" when it has one.
                                    text: choice.modelData.name + " (" + qsTr(choice.modelData.unit) + ")"
                                          + (choice.modelData.barcode !== "" ? " - " + choice.modelData.barcode : "")
                                    color: ThemeMode.theme.text
                                    font.family: "Vazirmatn"
                                    font.pixelSize: 14
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                }
                Button {
                    objectName: "scanButton"
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    padding: 0
                    flat: true
                    contentItem: Icon { name: "qr_code_scanner"; color: page.theme.onPrimary; size: 24 }
                    background: Rectangle { radius: page.theme.fieldRadius; color: page.theme.primary }
                    ToolTip.text: qsTr("scan_barcode")
                    ToolTip.visible: hovered
                    onClicked: page.scan()
                }
            }

            Rectangle {
                objectName: "emptyLines"
                visible: page.lineCount === 0
                Layout.fillWidth: true
                implicitHeight: 72
                radius: 8
                color: page.theme.card
                border.color: page.theme.divider
                Text {
                    anchors.fill: parent
                    anchors.margins: 12
                    text: qsTr("invoice_empty")
                    color: page.theme.subtleText
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            // The lines; every value a card shows is read from its own row.
            Repeater {
                model: page.lines
                delegate: Rectangle {
                    id: card
                    required property int index
                    required property string name
                    required property string unit
                    required property double stock
                    required property string quantityText
                    required property string priceText
                    required property double amount
                    objectName: "line_" + card.index
                    // Delegates reach the controller through a view of their own.
                    ControllerView { id: cardView; type: "ProductController" }
                    readonly property ProductController controller: cardView.controller as ProductController
                    readonly property bool sale: card.controller ? card.controller.transactionType === "sale" : true
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 24
                    radius: 10
                    color: ThemeMode.theme.card
                    border.color: ThemeMode.theme.divider

                    ColumnLayout {
                        id: cardColumn
                        x: 12
                        y: 12
                        width: card.width - 24
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "lineName"
                                    Layout.fillWidth: true
                                    text: card.name
                                    color: ThemeMode.theme.text
                                    font.family: "Vazirmatn"
                                    font.pixelSize: 15
                                    font.bold: true
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    objectName: "lineStock"
                                    Layout.fillWidth: true
                                    text: card.controller
                                          ? qsTr("stock") + ": " + card.controller.quantityText(card.stock) + " "
                                            + qsTr(card.controller.unitLabel(card.unit))
                                          : ""
                                    color: ThemeMode.theme.subtleText
                                    font.family: "Vazirmatn"
                                    font.pixelSize: 12
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            LineButton {
                                objectName: "removeLine"
                                iconName: "delete"
                                tint: "#D32F2F"
                                ToolTip.text: qsTr("delete")
                                ToolTip.visible: hovered
                                onClicked: if (card.controller) card.controller.removeInvoiceItem(card.index)
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            LineButton {
                                objectName: "minusButton"
                                Layout.alignment: Qt.AlignBottom
                                iconName: "remove"
                                onClicked: if (card.controller) card.controller.decreaseInvoiceQuantity(card.index)
                            }
                            EditorField {
                                id: quantityField
                                objectName: "quantityField"
                                Layout.alignment: Qt.AlignBottom
                                Layout.preferredWidth: 88
                                horizontalAlignment: TextInput.AlignHCenter
                                placeholderText: qsTr("quantity")
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                text: card.quantityText
                                onTextEdited: quantityField.typedNumber(function(typed) {
                                    if (card.controller)
                                        card.controller.setInvoiceItemQuantity(card.index, typed)
                                })
                            }
                            LineButton {
                                objectName: "plusButton"
                                Layout.alignment: Qt.AlignBottom
                                iconName: "add"
                                onClicked: if (card.controller) card.controller.increaseInvoiceQuantity(card.index)
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "priceLabel"
                                    Layout.fillWidth: true
                                    text: card.sale ? qsTr("price") : qsTr("purchase_price")
                                    color: ThemeMode.theme.subtleText
                                    font.family: "Vazirmatn"
                                    font.pixelSize: 12
                                    horizontalAlignment: Text.AlignLeft
                                }
                                EditorField {
                                    id: priceField
                                    objectName: "priceField"
                                    Layout.fillWidth: true
                                    placeholderText: card.sale ? qsTr("price") : qsTr("purchase_price")
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    text: card.priceText
                                    onTextEdited: priceField.typedNumber(function(typed) {
                                        if (card.controller)
                                            card.controller.setInvoiceItemPrice(card.index, typed)
                                    })
                                }
                            }
                        }

                        Text {
                            objectName: "lineTotal"
                            Layout.fillWidth: true
                            text: qsTr("total_amount") + ": " + Money.wholeText(card.amount)
                            color: ThemeMode.theme.text
                            font.family: "Vazirmatn"
                            font.pixelSize: 13
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }

            Captioned {
                caption: qsTr("total_amount")
                Rectangle {
                    width: parent.width
                    implicitHeight: 48
                    radius: page.theme.fieldRadius
                    color: page.theme.fieldFill
                    border.color: page.theme.fieldOutline
                    Text {
                        objectName: "invoiceTotal"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        text: Money.wholeText(page.controller ? page.controller.invoiceTotal : 0)
                        color: page.theme.text
                        font.family: "Vazirmatn"
                        font.pixelSize: 16
                        font.bold: true
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            Captioned {
                caption: qsTr("description")
                error: page.errors.description || ""
                ScrollView {
                    id: descriptionBox
                    width: parent.width
                    // Two to four lines high; longer texts scroll inside.
                    readonly property real lineHeight: descriptionField.font.pixelSize * 1.7
                    height: Math.max(descriptionBox.lineHeight * 2,
                                     Math.min(descriptionField.contentHeight, descriptionBox.lineHeight * 4))
                            + descriptionField.topPadding + descriptionField.bottomPadding
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: !!page.errors.description ? "#D32F2F"
                                    : descriptionField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                        border.width: descriptionField.activeFocus ? page.theme.fieldFocusedWidth : 1
                    }
                    TextArea {
                        id: descriptionField
                        objectName: "descriptionField"
                        text: page.controller ? page.controller.invoiceDescriptionController : ""
                        onTextChanged: if (page.controller && descriptionField.activeFocus)
                                           page.controller.invoiceDescriptionController = descriptionField.text
                        wrapMode: TextEdit.Wrap
                        color: page.theme.text
                        font.family: "Vazirmatn"
                        font.pixelSize: 15
                        selectByMouse: true
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        background: null
                    }
                }
            }

            AppButton {
                id: saveButton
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
