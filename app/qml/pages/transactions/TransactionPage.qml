import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The current book's transactions day by day, with the local search, the filter
// sheet and the statement exports. Holds nothing but the search text.
Page {
    id: page
    objectName: "transactionPage"
    // The controller shown; the registry's unless one is given.
    property TransactionController controller: view.controller as TransactionController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool busy: controller ? controller.isLoading : false
    readonly property int shownCount: controller ? controller.transactions.count : 0
    readonly property alias list: list
    readonly property alias days: days
    readonly property alias searchText: search.text

    ControllerView { id: view; type: "TransactionController"; optional: true }
    ControllerView { id: settings; type: "SettingController"; optional: true }
    readonly property SettingController settingController: settings.controller as SettingController
    ControllerView { id: contacts; type: "ContactController"; optional: true }

    background: Rectangle { color: page.theme.scaffold }

    function _formatCount(count) {
        return qsTr("transactions_count").replace("%1", String(count))
    }

    function bookName() {
        return page.settingController ? page.settingController.bookName : ""
    }

    // The statement exports, with the shown transactions.
    function exportPdf() {
        const s = page.settingController
        if (s && controller && typeof s.exportPdf === "function")
            s.exportPdf(bookName(), controller.transactions)
    }
    function exportExcel() {
        const s = page.settingController
        if (s && controller && typeof s.exportExcel === "function")
            s.exportExcel(bookName(), controller.transactions)
    }

    function openFilter() {
        Navigator.openDialog("widgets/FilterBottomsheet", {})
    }

    function openContact(transaction) {
        const id = transaction.contact_id === null || transaction.contact_id === undefined ? 0 : transaction.contact_id
        if (contacts.controller)
            contacts.controller.getInfo(id)
        Navigator.push("pages/contacts/ContactDetailPage")
    }

    function editTransaction(transaction) {
        if (!controller)
            return
        controller.setData(transaction)
        const credit = transaction.type === "credit"
        Navigator.openDialog("widgets/TransactionForm", {
            type: transaction.type,
            color: credit ? "#2E7D32" : "#D32F2F",
            contactId: transaction.contact_id === null || transaction.contact_id === undefined ? 0 : transaction.contact_id,
            transactionId: transaction.id || 0,
            isEdit: true,
            asSheet: true
        })
    }

    // A reload shows the whole list again: the text that filtered it goes with it.
    Connections {
        target: page.controller ? page.controller.allTransactions : null
        function onModelReset() { search.clear() }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        spacing: 8
        visible: !page.busy

        TitleWidget {
            Layout.fillWidth: true
            title: qsTr("transactions")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 2

            TextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: 46
                placeholderText: qsTr("search_transactions")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 14
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: Language.rtl ? 12 : 38
                rightPadding: Language.rtl ? 38 : 12
                background: Rectangle {
                    radius: 12
                    color: page.theme.fieldFill
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? page.theme.primary : page.theme.fieldOutline
                }
                Icon {
                    name: "search"
                    size: 20
                    color: page.theme.subtleText
                    anchors.verticalCenter: parent.verticalCenter
                    x: Language.rtl ? parent.width - width - 10 : 10
                }
                onTextChanged: if (page.controller) page.controller.searchTransactions(text)
            }
            IconButton {
                objectName: "filterButton"
                iconName: "filter_list"
                iconColor: page.theme.primary
                Accessible.name: qsTr("filter")
                ToolTip.text: qsTr("filter")
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: page.openFilter()
            }
            IconButton {
                objectName: "pdfButton"
                iconName: "picture_as_pdf"
                iconColor: "#D32F2F"
                Accessible.name: qsTr("export_pdf")
                // Waits while an export runs: a second press does nothing.
                enabled: !(page.settingController && page.settingController.exporting === true)
                onClicked: page.exportPdf()
            }
            IconButton {
                objectName: "excelButton"
                iconName: "grid_on"
                iconColor: "#2E7D32"
                Accessible.name: qsTr("export_excel")
                enabled: !(page.settingController && page.settingController.exporting === true)
                onClicked: page.exportExcel()
            }
        }

        Text {
            objectName: "countLine"
            Layout.fillWidth: true
            text: page._formatCount(page.shownCount)
            font.family: "Vazirmatn"
            font.pixelSize: 13
            color: page.theme.subtleText
            horizontalAlignment: Text.AlignLeft
        }

        ListView {
            id: list
            objectName: "transactionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            // Delegates are made for what is on screen and reused while scrolling.
            reuseItems: true
            cacheBuffer: 320
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: TransactionDayModel {
                id: days
                objectName: "dayModel"
                source: page.controller ? page.controller.transactions : null
            }
            section.property: "day"
            section.criteria: ViewSection.FullString
            // This Qt makes section headers in a context of their own, which a bound
            // component refuses: the headers and cards read the page by id.
            // qmllint disable unqualified
            section.delegate: Item {
                id: header
                required property string section
                objectName: "dayHeader"
                width: list.width
                height: 34
                Text {
                    objectName: "dayHeaderText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    text: (CalendarChoice.revision, AppCalendar.format(header.section))
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    font.bold: true
                    color: ThemeMode.theme.primary
                    horizontalAlignment: Text.AlignLeft
                }
            }
            delegate: TransactionCard {
                id: card
                required property var record
                width: list.width
                transaction: record
                showContact: true
                showTime: true
                onTapped: page.openContact(card.record)
                onLongPressed: page.editTransaction(card.record)
            }
            // qmllint enable unqualified
        }
    }

    // Placeholders while the list loads.
    Loader {
        objectName: "skeleton"
        anchors.fill: parent
        anchors.margins: 12
        active: page.busy
        visible: active
        sourceComponent: Column {
            spacing: 10
            SequentialAnimation on opacity {
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.45; duration: 700 }
                NumberAnimation { from: 0.45; to: 1; duration: 700 }
            }
            Repeater {
                model: [0.45, 1, 0.3, 1, 1, 0.3, 1, 1]
                delegate: Rectangle {
                    required property var modelData
                    width: parent.width * (modelData < 1 ? modelData : 1)
                    height: modelData < 1 ? 20 : 72
                    radius: modelData < 1 ? 6 : 12
                    color: ThemeMode.theme.divider
                    x: Language.rtl ? parent.width - width : 0
                }
            }
        }
    }
}
