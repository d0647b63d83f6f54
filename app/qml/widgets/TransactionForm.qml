pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The transaction form, as a dialog or as a bottom sheet. Every field, flag and
// action is TransactionController's; the form holds only its opener's parameters.
Popup {
    id: form
    objectName: "transactionForm"
    property int routeId: 0
    // "credit" (money received) or "debit" (money paid).
    property string type: "credit"
    // Colour of the header bar.
    property color color: "#2E7D32"
    // The contact of a new transaction.
    property int contactId: 0
    // The transaction edited or deleted; null for none.
    property var transactionId: null
    // Opened on an existing transaction: offers delete.
    property bool isEdit: false
    // Anchored at the bottom of the window instead of centred.
    property bool asSheet: false
    // The controller shown; the registry's unless one is given.
    property TransactionController controller: view.controller as TransactionController

    readonly property themeData theme: ThemeMode.theme
    readonly property bool busy: controller ? controller.isLoading : false
    // Delete stays offered only while the controller still edits: after a save the
    // form is a new-transaction form.
    readonly property bool canDelete: isEdit && controller !== null && controller.isEdit
    readonly property var errors: controller && controller.formKey ? controller.formKey.errors : ({})
    readonly property string storedReceipt: controller && controller.hasEditTransaction
                                            ? controller.editTransaction.receipt : ""
    readonly property url storedReceiptUrl: TransactionFormat.storedReceiptUrl(storedReceipt)
    property bool alive: true

    modal: true
    T.Overlay.modal: Shade {}
    padding: 0
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Fits the window: at most 800 high, never taller than the window allows.
    readonly property real maxHeight: parent ? parent.height - (asSheet ? 24 : 40) : 730
    width: asSheet ? (parent ? parent.width : 410) : Math.min(parent ? parent.width - 24 : 386, 420)
    height: Math.min(800, maxHeight, panel.contentHeight + 1)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (asSheet ? parent.height - height : (parent.height - height) / 2) : 0

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    background: Rectangle {
        color: form.theme.card
        radius: 16
        // Square lower corners for the sheet, which sits on the window's edge.
        Rectangle {
            visible: form.asSheet
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    ControllerView {
        id: view
        type: "TransactionController"
        optional: true
    }

    function leave() {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
    }

    function today() {
        return Qt.formatDate(new Date(), "yyyy-MM-dd")
    }

    function save() {
        if (!controller || busy)
            return
        // The answer is not waited for: the form stays open either way; after a
        // save the controller has reset it, after a refusal it keeps the input.
        if (controller.isEdit)
            controller.edit(type, transactionId === null || transactionId === undefined ? 0 : transactionId)
        else
            controller.add(type, contactId)
    }

    function askDelete() {
        if (!controller)
            return
        const c = controller
        const id = transactionId === null || transactionId === undefined ? 0 : transactionId
        const contact = contactId
        Navigator.openDialog("widgets/DeleteDialog", {
            onYes: function() {
                c.deleteTrans(id, contact).then(function(ok) {
                    // A refused delete leaves the form open on the transaction.
                    if (ok === true && form.alive)
                        form.leave()
                })
            }
        })
    }

    function pickDate() {
        if (!controller)
            return
        const c = controller
        // A stored date that does not read opens the picker on today.
        const initial = AppCalendar.parse(c.date) !== "" ? c.date : today()
        AppCalendar.pickDate("1385/08/01", initial, "1450/09/01").then(function(picked) {
            if (picked && form.alive)
                c.setDate(picked.date)
        })
    }

    function pickTime() {
        if (!controller)
            return
        const c = controller
        const now = new Date()
        Navigator.openDialog("widgets/pickers/TimePickerDialog", {
            hour: now.getHours(),
            minute: now.getMinutes(),
            onPicked: function(hour, minute) {
                if (!form.alive)
                    return
                c.setTime(TransactionFormat.timeValue(hour, minute))
                c.setTimeText(TransactionFormat.timeText(hour, minute, Language.code))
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

    onOpened: amountField.input.forceActiveFocus()
    onClosed: {
        alive = false
        syncKey()
    }
    onControllerChanged: syncKey()
    Component.onCompleted: syncKey()
    Component.onDestruction: {
        alive = false
        syncKey()
    }

    // A field of the form: outlined box, optional leading icon, counter and message.
    component FormField: ColumnLayout {
        id: field
        property alias input: input
        property string label: ""
        property string hint: ""
        property string iconName: ""
        property string error: ""
        property int maxLength: 32767
        property bool counter: false
        property int textSize: 15
        property bool bold: false
        property string value: ""
        signal edited(string text)
        spacing: 4
        Layout.fillWidth: true

        Text {
            visible: field.label !== ""
            Layout.fillWidth: true
            text: field.label
            color: form.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignLeft
        }
        TextField {
            id: input
            objectName: "input"
            Layout.fillWidth: true
            implicitHeight: 50
            text: field.value
            placeholderText: field.hint
            placeholderTextColor: form.theme.subtleText
            color: form.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: field.textSize
            font.bold: field.bold
            maximumLength: field.maxLength
            // Only the ASCII digits 0-9, typed or pasted.
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            inputMethodHints: Qt.ImhDigitsOnly
            selectByMouse: true
            verticalAlignment: TextInput.AlignVCenter
            // At the start of the line: mirrored to the right in right-to-left languages.
            horizontalAlignment: TextInput.AlignLeft
            readonly property real startPad: field.iconName !== "" ? 44 : 14
            leftPadding: Language.rtl ? 14 : startPad
            rightPadding: Language.rtl ? startPad : 14
            topPadding: 0
            bottomPadding: 0
            onTextChanged: field.edited(text)
            background: Rectangle {
                radius: form.theme.fieldRadius
                color: form.theme.fieldFill
                border.color: field.error !== "" ? "#D32F2F"
                            : input.activeFocus ? form.theme.fieldFocused : form.theme.fieldOutline
                border.width: input.activeFocus ? form.theme.fieldFocusedWidth : 1
            }
            Icon {
                visible: field.iconName !== ""
                name: field.iconName
                color: form.theme.subtleText
                size: 22
                width: 44
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        RowLayout {
            visible: field.error !== "" || field.counter
            Layout.fillWidth: true
            Text {
                objectName: "error"
                Layout.fillWidth: true
                text: field.error !== "" ? qsTr(field.error) : ""
                color: "#D32F2F"
                font.family: "Vazirmatn"
                font.pixelSize: 12
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "counter"
                visible: field.counter
                text: "\u202A" + input.length + "/" + field.maxLength + "\u202C"
                color: form.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 11
            }
        }
    }

    // A flat button of the tool row: icon and text.
    component ToolRowButton: AbstractButton {
        id: tool
        property string iconName
        property color tint: form.theme.primary
        Layout.fillWidth: true
        implicitHeight: 40
        padding: 4
        hoverEnabled: true
        background: Rectangle {
            radius: 8
            color: tool.down ? Qt.rgba(tool.tint.r, tool.tint.g, tool.tint.b, 0.16)
                 : tool.hovered ? Qt.rgba(tool.tint.r, tool.tint.g, tool.tint.b, 0.08) : "transparent"
        }
        contentItem: RowLayout {
            spacing: 4
            Icon {
                name: tool.iconName
                color: tool.tint
                size: 18
            }
            Text {
                Layout.fillWidth: true
                text: tool.text
                color: tool.tint
                font.family: "Vazirmatn"
                font.pixelSize: 13
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // The fields inside are reached by id from the form's functions.
    // qmllint disable deferred-property-id
    contentItem: Flickable {
        // qmllint enable deferred-property-id
        id: panel
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: panel.contentHeight > panel.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: column
            width: panel.width
            spacing: 0
            LayoutMirroring.enabled: Language.rtl
            LayoutMirroring.childrenInherit: true

            // 1. Header bar in the opener's colour, rounded like the panel.
            Rectangle {
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                radius: 16
                color: form.color
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 10
                    spacing: 6
                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: form.type === "credit" ? qsTr("money_received") : qsTr("money_paid")
                        color: "white"
                        font.family: "Vazirmatn"
                        font.pixelSize: 20
                        font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    ToolButton {
                        objectName: "deleteButton"
                        visible: form.canDelete
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        contentItem: Icon { name: "delete"; color: "white"; size: 24 }
                        ToolTip.text: qsTr("delete")
                        ToolTip.visible: hovered
                        onClicked: form.askDelete()
                    }
                    AbstractButton {
                        id: closeButton
                        objectName: "closeButton"
                        Layout.preferredWidth: 34
                        Layout.preferredHeight: 34
                        Accessible.name: qsTr("close")
                        background: Rectangle { radius: 17; color: Qt.rgba(1, 1, 1, closeButton.down ? 0.35 : 0.22) }
                        contentItem: Icon { name: "close"; color: "white"; size: 20 }
                        onClicked: form.leave()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 14
                spacing: 12

                // 2. Number (optional).
                FormField {
                    id: numberField
                    objectName: "numberField"
                    label: TransactionFormat.numberLabel(Language.code)
                    iconName: "numbers"
                    maxLength: 9
                    counter: true
                    error: form.errors.number || ""
                    value: form.controller ? form.controller.numberController : ""
                    onEdited: (text) => { if (form.controller) form.controller.numberController = text }
                }

                // 3. Amount, with 4. its Persian words below it.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    FormField {
                        id: amountField
                        objectName: "amountField"
                        hint: qsTr("amount")
                        maxLength: 15
                        textSize: 20
                        bold: true
                        error: form.errors.amount || ""
                        value: form.controller ? form.controller.amountController : ""
                        onEdited: (text) => { if (form.controller) form.controller.amountController = text }
                    }
                    Text {
                        objectName: "amountWords"
                        visible: text !== ""
                        Layout.fillWidth: true
                        text: form.controller ? form.controller.amountWords : ""
                        textFormat: Text.PlainText
                        color: form.theme.subtleText
                        font.family: "Vazirmatn"
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        // Persian words read right to left in every language.
                        horizontalAlignment: Text.AlignRight
                        LayoutMirroring.enabled: false
                    }
                }

                // 5. Description: up to three lines, 250 characters.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    TextArea {
                        id: descriptionField
                        objectName: "descriptionField"
                        readonly property int maxLength: 250
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(50, Math.min(contentHeight, 3 * font.pixelSize * 1.6) + topPadding + bottomPadding)
                        text: form.controller ? form.controller.descriptionController : ""
                        placeholderText: qsTr("description")
                        placeholderTextColor: form.theme.subtleText
                        color: form.theme.text
                        font.family: "Vazirmatn"
                        font.pixelSize: 15
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 12
                        bottomPadding: 12
                        background: Rectangle {
                            radius: form.theme.fieldRadius
                            color: form.theme.fieldFill
                            border.color: descriptionField.activeFocus ? form.theme.fieldFocused : form.theme.fieldOutline
                            border.width: descriptionField.activeFocus ? form.theme.fieldFocusedWidth : 1
                        }
                        // TextArea has no length limit of its own: the 251st character
                        // (typed or pasted) does not stay, and the cursor stays put.
                        onTextChanged: {
                            if (length > maxLength) {
                                const at = Math.min(cursorPosition, maxLength)
                                remove(maxLength, length)
                                cursorPosition = at
                                return
                            }
                            if (form.controller && form.controller.descriptionController !== text)
                                form.controller.descriptionController = text
                        }
                        Keys.onPressed: (event) => {
                            // Up to three lines: no fourth line break.
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && text.split("\n").length >= 3)
                                event.accepted = true
                        }
                    }
                    Text {
                        objectName: "descriptionCounter"
                        Layout.alignment: Qt.AlignRight
                        text: "\u202A" + descriptionField.length + "/" + descriptionField.maxLength + "\u202C"
                        color: form.theme.subtleText
                        font.family: "Vazirmatn"
                        font.pixelSize: 11
                    }
                }

                // 6. Date, time and receipt.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    ToolRowButton {
                        objectName: "dateButton"
                        iconName: "calendar_today"
                        text: "\u202A" + (CalendarChoice.revision, AppCalendar.format(form.controller ? form.controller.date : "")) + "\u202C"
                        onClicked: form.pickDate()
                    }
                    ToolRowButton {
                        objectName: "timeButton"
                        iconName: "schedule"
                        text: "\u202A" + (form.controller ? form.controller.timeText : "") + "\u202C"
                        onClicked: form.pickTime()
                    }
                    ToolRowButton {
                        objectName: "receiptButton"
                        iconName: "receipt"
                        text: qsTr("receipt")
                        onClicked: if (form.controller) form.controller.pickImage()
                    }
                }

                // 7. The attached receipt, with its remove button.
                ColumnLayout {
                    objectName: "attachedReceipt"
                    visible: form.controller !== null && form.controller.receiptPath !== ""
                    Layout.fillWidth: true
                    spacing: 6
                    ToolRowButton {
                        objectName: "removeReceiptButton"
                        Layout.fillWidth: false
                        iconName: "close"
                        tint: "#D32F2F"
                        text: qsTr("delete")
                        onClicked: if (form.controller) form.controller.clearReceipt()
                    }
                    Image {
                        objectName: "attachedImage"
                        Layout.fillWidth: true
                        Layout.preferredHeight: status === Image.Ready ? Math.min(220, implicitHeight * width / Math.max(1, implicitWidth)) : 0
                        source: form.controller ? TransactionFormat.localFileUrl(form.controller.receiptPath) : ""
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        cache: false
                        sourceSize.width: 800
                    }
                }

                // 8. The stored receipt of the edited transaction, from the backend's
                // own site only.
                Rectangle {
                    objectName: "storedReceipt"
                    visible: String(form.storedReceiptUrl) !== ""
                    Layout.fillWidth: true
                    Layout.preferredHeight: 250
                    color: "transparent"
                    border.width: 1
                    border.color: "#BDBDBD"
                    Image {
                        objectName: "storedImage"
                        anchors.fill: parent
                        anchors.margins: 1
                        source: form.storedReceiptUrl
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        sourceSize.width: 800
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        running: parent.visible && parent.children[0].status === Image.Loading
                        visible: running
                    }
                }

                // 9. Save.
                AppButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: qsTr("save")
                    isLoading: form.busy
                    pressedAction: function() { form.save() }
                }
            }
        }
    }
}
