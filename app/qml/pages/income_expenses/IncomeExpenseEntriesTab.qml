pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Totals, search, type filter, PDF export and the list of entries; everything shown
// is IncomeExpenseController's.
Item {
    id: tab
    objectName: "incomeExpenseEntriesTab"
    readonly property IncomeExpenseController controller: view.controller as IncomeExpenseController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool busy: controller ? controller.isLoading : false
    readonly property string currency: controller ? controller.currencySymbol : ""
    readonly property int shownCount: controller ? controller.entries.count : 0
    readonly property color incomeColor: "#2E7D32"
    readonly property color expenseColor: "#D32F2F"

    ControllerView { id: view; type: "IncomeExpenseController" }

    function formatAmount(value) {
        return Money.groupDigits(Money.decimalText(Number(value) || 0))
    }
    // Read in the screen's direction; the currency is an isolate so a Persian name
    // never reorders the number beside it.
    function formatMoney(currencyText, value) {
        const c = (currencyText || "").trim()
        const amount = (Language.rtl ? "\u200F" : "\u200E") + "\u2066" + formatAmount(value) + "\u2069"
        return c === "" ? amount : "\u2068" + c + "\u2069 " + amount
    }
    function typeColor(type) {
        return type === "income" ? incomeColor : expenseColor
    }
    function categoryText(type, key) {
        return qsTr(controller ? controller.categoryText(type, key || "") : "category")
    }
    function formatCount(n) {
        return qsTr("income_expenses_count").arg(n)
    }
    function openEntry(record) {
        if (!controller)
            return
        controller.setData(record)
        Navigator.push("pages/income_expenses/IncomeExpenseFormPage", { entryId: record.id })
    }
    function askDelete(entryId) {
        const c = controller
        if (!c)
            return
        Navigator.openDialog("widgets/DeleteDialog", {
            onYes: function() { c.deleteItem(entryId || 0) }
        })
    }
    function chooseFilter(value) {
        if (!controller)
            return
        controller.setType(value)
        controller.filterItems()
    }
    function exportPdf() {
        const settings = tab.settingController
        if (!settings || !controller || settings.exporting)
            return
        settings.exportIncomeExpensesPdf(controller.currencySymbol, controller.entries)
    }

    ControllerView { id: settingsView; type: "SettingController"; optional: true }
    readonly property SettingController settingController: settingsView.controller as SettingController

    // One total: icon in a tinted square, label, amount.
    component SummaryCard: Rectangle {
        id: card
        property string label
        property string iconName
        property color tint
        property double amount: 0
        implicitHeight: 64
        radius: 12
        color: tab.theme.card
        border.width: 1
        border.color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.25)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.14)
                Icon { anchors.centerIn: parent; name: card.iconName; color: card.tint; size: 22 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "label"
                    Layout.fillWidth: true
                    text: card.label
                    color: tab.theme.subtleText
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "amount"
                    Layout.fillWidth: true
                    text: tab.formatMoney(tab.currency, card.amount)
                    color: card.tint
                    font.family: "Vazirmatn"
                    font.pixelSize: 15
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        spacing: 8

        // 1. Totals of the shown entries.
        GridLayout {
            objectName: "totals"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            SummaryCard {
                objectName: "totalIncome"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: qsTr("total_income")
                iconName: "south_west"
                tint: tab.incomeColor
                amount: tab.controller ? tab.controller.totalIncome : 0
            }
            SummaryCard {
                objectName: "totalExpense"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: qsTr("total_expense")
                iconName: "north_east"
                tint: tab.expenseColor
                amount: tab.controller ? tab.controller.totalExpense : 0
            }
            SummaryCard {
                objectName: "netBalance"
                Layout.fillWidth: true
                Layout.columnSpan: 2
                label: qsTr("net_balance")
                iconName: "account_balance_wallet"
                tint: amount >= 0 ? tab.incomeColor : tab.expenseColor
                amount: tab.controller ? tab.controller.balance : 0
            }
        }

        // 2. Search, PDF and the type filter.
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: 46
                text: tab.controller ? tab.controller.searchController : ""
                placeholderText: qsTr("search_income_expenses")
                placeholderTextColor: tab.theme.subtleText
                color: tab.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 14
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignLeft
                leftPadding: Language.rtl ? 12 : 40
                rightPadding: Language.rtl ? 40 : 12
                topPadding: 0
                bottomPadding: 0
                onTextEdited: if (tab.controller) tab.controller.search(text)
                background: Rectangle {
                    radius: tab.theme.fieldRadius
                    color: tab.theme.fieldFill
                    border.color: searchField.activeFocus ? tab.theme.fieldFocused : tab.theme.fieldOutline
                    border.width: searchField.activeFocus ? tab.theme.fieldFocusedWidth : 1
                }
                Icon {
                    name: "search"
                    color: tab.theme.subtleText
                    size: 20
                    width: 40
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            IconButton {
                objectName: "pdfButton"
                iconName: "picture_as_pdf"
                iconColor: "white"
                fill: "#D32F2F"
                implicitWidth: 42
                implicitHeight: 42
                enabled: !(tab.settingController && tab.settingController.exporting)
                ToolTip.text: "PDF"
                ToolTip.visible: hovered
                onClicked: tab.exportPdf()
            }
            IconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                iconColor: tab.controller && tab.controller.filterType !== null
                           && tab.controller.filterType !== "all" ? tab.theme.primary : tab.theme.subtleText
                implicitWidth: 42
                implicitHeight: 42
                ToolTip.text: qsTr("filter")
                ToolTip.visible: hovered
                onClicked: filterMenu.open()
                Menu {
                    id: filterMenu
                    objectName: "filterMenu"
                    y: filterButton.height
                    Repeater {
                        model: tab.controller ? tab.controller.typeFilters : null
                        MenuItem {
                            required property string label
                            required property string value
                            objectName: "filter_" + value
                            text: qsTr(label)
                            font.family: "Vazirmatn"
                            checkable: true
                            checked: tab.controller !== null && (tab.controller.filterType === value
                                     || (tab.controller.filterType === null && value === "all"))
                            onTriggered: tab.chooseFilter(value)
                        }
                    }
                }
            }
        }

        // 3. How many entries are shown.
        Text {
            objectName: "entryCount"
            Layout.fillWidth: true
            text: tab.formatCount(tab.shownCount)
            color: tab.theme.subtleText
            font.family: "Vazirmatn"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignLeft
        }

        // 4. The entries, or the empty state; skeleton rows while loading.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "entryList"
                anchors.fill: parent
                clip: true
                visible: !tab.busy && tab.shownCount > 0
                model: tab.controller ? tab.controller.entries : null
                bottomMargin: 80
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: row
                    objectName: "entryRow"
                    width: ListView.view.width
                    padding: 8
                    required property var model
                    required property int index
                    readonly property color tint: tab.typeColor(model.type)
                    onClicked: tab.openEntry(model.record)
                    onPressAndHold: tab.askDelete(model.id)
                    background: Rectangle {
                        color: row.down ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
                        Rectangle {
                            visible: row.index > 0
                            width: parent.width
                            height: 1
                            color: tab.theme.divider
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Rectangle {
                            Layout.preferredWidth: 38
                            Layout.preferredHeight: 38
                            Layout.alignment: Qt.AlignVCenter
                            radius: 19
                            color: row.tint
                            Icon {
                                anchors.centerIn: parent
                                name: row.model.type === "income" ? "arrow_downward" : "arrow_upward"
                                color: "white"
                                size: 20
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "entryAmount"
                                Layout.fillWidth: true
                                text: tab.formatMoney(row.model.currency !== "" ? row.model.currency : tab.currency,
                                                      row.model.amount)
                                color: row.tint
                                font.family: "Vazirmatn"
                                font.pixelSize: 15
                                font.bold: true
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "entryDescription"
                                Layout.fillWidth: true
                                text: row.model.description !== "" ? row.model.description
                                      : (row.model.type === "income" ? qsTr("income") : qsTr("expense"))
                                textFormat: Text.PlainText
                                color: tab.theme.subtleText
                                font.family: "Vazirmatn"
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2
                            Text {
                                objectName: "entryCategory"
                                Layout.alignment: Qt.AlignRight
                                text: tab.categoryText(row.model.type, row.model.category)
                                color: tab.theme.text
                                font.family: "Vazirmatn"
                                font.pixelSize: 12
                            }
                            Text {
                                objectName: "entryDate"
                                Layout.alignment: Qt.AlignRight
                                text: "\u2066" + (CalendarChoice.revision, AppCalendar.format(row.model.transaction_date)) + "\u2069"
                                color: tab.theme.subtleText
                                font.family: "Vazirmatn"
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }

            EmptyWidget {
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: !tab.busy && tab.shownCount === 0
            }

            Column {
                objectName: "skeleton"
                anchors.fill: parent
                visible: tab.busy
                spacing: 10
                Repeater {
                    model: 5
                    Rectangle {
                        width: parent.width
                        height: 52
                        radius: 10
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.14)
                        SequentialAnimation on opacity {
                            running: tab.busy
                            loops: Animation.Infinite
                            NumberAnimation { from: 1; to: 0.45; duration: 600 }
                            NumberAnimation { from: 0.45; to: 1; duration: 600 }
                        }
                    }
                }
            }
        }
    }

    // 5. A new entry.
    IconButton {
        objectName: "addButton"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 16
        implicitWidth: 56
        implicitHeight: 56
        iconName: "add"
        iconSize: 28
        iconColor: tab.theme.onPrimary
        fill: tab.theme.primary
        elevation: 3
        onClicked: {
            if (!tab.controller)
                return
            tab.controller.clearForm()
            Navigator.push("pages/income_expenses/IncomeExpenseFormPage", { entryId: null })
        }
    }
}
