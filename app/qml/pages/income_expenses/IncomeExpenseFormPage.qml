pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A new income or expense entry, or a change to one. The form's fields live in
// IncomeExpenseController; the page holds only the id of the edited entry.
Page {
    id: page
    objectName: "incomeExpenseFormPage"
    // The edited entry's id; null for a new entry.
    property var entryId: null
    readonly property bool editing: entryId !== null && entryId !== undefined
    readonly property IncomeExpenseController controller: view.controller as IncomeExpenseController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool busy: controller ? controller.isLoading : false
    readonly property var errors: controller && controller.formKey ? controller.formKey.errors : ({})
    readonly property string currency: controller ? controller.currencySymbol : ""
    property bool alive: true
    // This page's route: the top one while the page is made.
    property int routeId: 0

    ControllerView { id: view; type: "IncomeExpenseController" }

    background: Rectangle { color: page.theme.scaffold }

    // Closes this page, also while a dialog or an alert is still on its way out.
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
            c.edit(entryId).then(done)
        else
            c.add().then(done)
    }
    function askDelete() {
        const c = controller
        if (!c || !editing)
            return
        const id = entryId
        Navigator.openDialog("widgets/DeleteDialog", {
            onYes: function() {
                c.deleteItem(id).then(function(ok) {
                    if (ok === true)
                        page.leave()
                })
            }
        })
    }
    function pickDate() {
        const c = controller
        if (!c)
            return
        AppCalendar.pickDate("1385/08/01", c.selectedJalaliDate, "1450/09/01").then(function(picked) {
            if (picked && page.alive)
                c.setDate(picked.date)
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
                text: page.editing ? qsTr("edit_income_expense") : qsTr("new_income_expense")
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton {
                objectName: "deleteButton"
                visible: page.editing
                contentItem: Icon { name: "delete"; color: "#D32F2F" }
                ToolTip.text: qsTr("delete")
                ToolTip.visible: hovered
                onClicked: page.askDelete()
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
            visible: labelled.label !== ""
            Layout.fillWidth: true
            text: labelled.label
            color: page.theme.text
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

    // One half of the type choice.
    component Segment: AbstractButton {
        id: segment
        property string value
        property string iconName
        property color tint
        readonly property bool selected: page.controller !== null && page.controller.formType === value
        Layout.fillWidth: true
        implicitHeight: 44
        onClicked: if (page.controller && !selected) page.controller.setFormType(value)
        background: Rectangle {
            radius: 10
            color: segment.selected ? Qt.rgba(segment.tint.r, segment.tint.g, segment.tint.b, 0.16) : "transparent"
            border.width: segment.selected ? 1.5 : 0
            border.color: segment.tint
        }
        // The icon and label are measured by id to centre the pair.
        // qmllint disable deferred-property-id
        contentItem: Row {
            // qmllint enable deferred-property-id
            spacing: 6
            Item { width: Math.max(0, (segment.availableWidth - icon.width - label.implicitWidth - 6) / 2); height: 1 }
            Icon {
                id: icon
                name: segment.iconName
                color: segment.selected ? segment.tint : page.theme.subtleText
                size: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                text: segment.text
                color: segment.selected ? segment.tint : page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 15
                font.bold: segment.selected
                anchors.verticalCenter: parent.verticalCenter
            }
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
            spacing: 14

            // 1. Income or expense.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: page.theme.fieldFill
                border.width: 1
                border.color: page.theme.fieldOutline
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    Segment {
                        objectName: "typeIncome"
                        value: "income"
                        text: qsTr("income")
                        iconName: "south_west"
                        tint: "#2E7D32"
                    }
                    Segment {
                        objectName: "typeExpense"
                        value: "expense"
                        text: qsTr("expense")
                        iconName: "north_east"
                        tint: "#D32F2F"
                    }
                }
            }

            // 2. Amount, with 3. its Persian words.
            Labelled {
                label: qsTr("amount")
                error: page.errors.amount || ""
                TextField {
                    id: amountField
                    objectName: "amountField"
                    width: parent.width
                    implicitHeight: 50
                    text: page.controller ? page.controller.amountController : ""
                    placeholderText: qsTr("amount")
                    placeholderTextColor: page.theme.subtleText
                    color: page.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 18
                    font.bold: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    selectByMouse: true
                    verticalAlignment: TextInput.AlignVCenter
                    horizontalAlignment: TextInput.AlignLeft
                    leftPadding: Language.rtl ? suffix.width + 20 : 14
                    rightPadding: Language.rtl ? 14 : suffix.width + 20
                    topPadding: 0
                    bottomPadding: 0
                    onTextEdited: if (page.controller) page.controller.amountController = text
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: page.errors.amount ? "#D32F2F"
                                    : amountField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                        border.width: amountField.activeFocus ? page.theme.fieldFocusedWidth : 1
                    }
                    Text {
                        id: suffix
                        objectName: "currencySuffix"
                        visible: page.currency !== ""
                        text: page.currency
                        color: page.theme.subtleText
                        font.family: "Vazirmatn"
                        font.pixelSize: 14
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Text {
                objectName: "amountWords"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: -8
                text: page.controller ? page.controller.amountWords : ""
                textFormat: Text.PlainText
                color: page.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 13
                wrapMode: Text.Wrap
                // Persian words read right to left in every language.
                horizontalAlignment: Text.AlignRight
                LayoutMirroring.enabled: false
            }

            // 4. Category of the chosen type.
            Labelled {
                label: qsTr("category")
                error: page.errors.category || ""
                ComboBox {
                    id: categoryBox
                    objectName: "categoryBox"
                    width: parent.width
                    implicitHeight: 50
                    font.family: "Vazirmatn"
                    model: page.controller ? page.controller.categoryOptions : null
                    textRole: "label"
                    valueRole: "value"
                    readonly property var chosen: page.controller ? page.controller.category : null
                    currentIndex: {
                        const options = page.controller ? page.controller.categoryOptions : null
                        if (!options || chosen === null)
                            return -1
                        for (let i = 0; i < options.count; ++i)
                            if (options.get(i).value === chosen)
                                return i
                        return -1
                    }
                    displayText: currentIndex < 0 ? qsTr("category") : qsTr(currentText)
                    delegate: ItemDelegate {
                        required property var model
                        required property int index
                        objectName: "category_" + model.value
                        width: categoryBox.width
                        text: qsTr(model.label)
                        font.family: "Vazirmatn"
                        highlighted: categoryBox.highlightedIndex === index
                    }
                    onActivated: (index) => {
                        if (page.controller)
                            page.controller.setCategory(valueAt(index))
                    }
                }
            }

            // 5. Description.
            Labelled {
                label: qsTr("description")
                error: page.errors.description || ""
                TextArea {
                    id: descriptionField
                    objectName: "descriptionField"
                    width: parent.width
                    readonly property real lineHeight: font.pixelSize * 1.6
                    height: Math.max(3 * lineHeight, Math.min(contentHeight, 5 * lineHeight)) + topPadding + bottomPadding
                    text: page.controller ? page.controller.descriptionController : ""
                    placeholderText: qsTr("description")
                    placeholderTextColor: page.theme.subtleText
                    color: page.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 15
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    onTextChanged: {
                        if (page.controller && page.controller.descriptionController !== text)
                            page.controller.descriptionController = text
                    }
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: descriptionField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                        border.width: descriptionField.activeFocus ? page.theme.fieldFocusedWidth : 1
                    }
                }
            }

            // 6. Date.
            Labelled {
                error: page.errors.date || ""
                label: ""
                AbstractButton {
                    id: dateRow
                    objectName: "dateRow"
                    width: parent.width
                    implicitHeight: 60
                    onClicked: page.pickDate()
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: dateRow.down ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : page.theme.fieldFill
                        border.width: 1
                        border.color: page.errors.date ? "#D32F2F" : page.theme.fieldOutline
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 14
                            Layout.rightMargin: 14
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("date")
                                color: page.theme.subtleText
                                font.family: "Vazirmatn"
                                font.pixelSize: 12
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "dateText"
                                Layout.fillWidth: true
                                text: "\u2066" + (CalendarChoice.revision, AppCalendar.format(page.controller ? page.controller.date : "")) + "\u2069"
                                color: page.theme.text
                                font.family: "Vazirmatn"
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        Icon {
                            Layout.rightMargin: 14
                            Layout.leftMargin: 14
                            name: "calendar_today"
                            color: page.theme.primary
                            size: 22
                        }
                    }
                }
            }

            // 7. Save.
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
