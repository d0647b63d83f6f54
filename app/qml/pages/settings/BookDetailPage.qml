pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// One book opened from the book list: its totals and balance recomputed from its
// transactions, the transactions with a local search and a type filter, and the
// book's statement as a PDF or a spreadsheet, under the book's own name and currency.
// The current book (the dashboard's) stays as it is.
Page {
    id: page
    objectName: "bookDetailPage"
    readonly property BookController books: booksView.controller as BookController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool loading: page.books ? page.books.isLoading : false
    readonly property bool hasBook: page.books ? page.books.hasOpenedBook : false
    readonly property var book: page.books ? page.books.openedBook : null
    readonly property string bookName: page.book ? page.book.name : ""
    readonly property string currency: page.book ? page.book.currency : ""
    readonly property real balance: page.book ? Number(page.book.balance) || 0 : 0
    readonly property int status: Money.sign(page.balance)
    readonly property color statusColor: page.status > 0 ? "#2E7D32" : (page.status === 0 ? "#1E88E5" : "#D32F2F")
    readonly property string statusText: page.status > 0 ? qsTr("creditor") : (page.status === 0 ? qsTr("balanced") : qsTr("debtor"))
    readonly property bool canExport: page.hasBook && !page.loading && !(page.settings && page.settings.exporting === true)

    ControllerView { id: booksView; type: "BookController" }
    ControllerView { id: settingsView; type: "SettingController" }
    ControllerView { id: contactsView; type: "ContactController" }

    // "1,500.0": the shortest decimal text, grouped, ASCII digits; none counts as 0.
    function amount(value) {
        return "\u202A" + TransactionFormat.formatAmount(Number(value) || 0) + "\u202C"
    }
    function exportPdf() {
        if (page.canExport)
            page.settings.exportPdf(page.bookName, page.books.openedTransactions, page.book.currency_id, page.currency)
    }
    function exportExcel() {
        if (page.canExport)
            page.settings.exportExcel(page.bookName, page.books.openedTransactions, page.book.currency_id, page.currency)
    }
    function openContact(transaction) {
        const id = transaction.contact_id === null || transaction.contact_id === undefined ? 0 : transaction.contact_id
        if (contactsView.controller)
            contactsView.controller.getInfo(id)
        Navigator.push("pages/contacts/ContactDetailPage")
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: page.bookName }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Item { implicitHeight: 4 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            visible: !page.loading
            TotalBox {
                objectName: "receivedBox"
                label: qsTr("total_received")
                currency: page.currency
                value: page.amount(page.book ? page.book.total_in : 0)
                from: "#43A047"; to: "#1B5E20"
            }
            TotalBox {
                objectName: "paidBox"
                label: qsTr("total_paid")
                currency: page.currency
                value: page.amount(page.book ? page.book.total_out : 0)
                from: "#E53935"; to: "#8E1B1B"
            }
        }
        Rectangle {
            objectName: "balanceBox"
            Layout.fillWidth: true
            visible: !page.loading
            implicitHeight: balanceColumn.implicitHeight + 24
            radius: 14
            color: page.statusColor
            ColumnLayout {
                id: balanceColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: qsTr("balance")
                    font.pixelSize: 13
                    font.family: "Vazirmatn"
                    color: Qt.rgba(1, 1, 1, 0.85)
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    Layout.fillWidth: true
                    text: page.currency
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.family: "Vazirmatn"
                    color: Qt.rgba(1, 1, 1, 0.85)
                    horizontalAlignment: Text.AlignLeft
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "balanceAmount"
                        Layout.fillWidth: true
                        text: page.amount(page.balance)
                        font.pixelSize: 17
                        font.bold: true
                        font.family: "Vazirmatn"
                        color: "white"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "balanceStatus"
                        text: page.statusText
                        font.pixelSize: 14
                        font.bold: true
                        font.family: "Vazirmatn"
                        color: "white"
                    }
                }
            }
        }

        // Placeholders for the summary while the book loads.
        ColumnLayout {
            objectName: "detailSkeleton"
            Layout.fillWidth: true
            visible: page.loading
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Skeleton { Layout.fillWidth: true; implicitHeight: 86; radius: 14 }
                Skeleton { Layout.fillWidth: true; implicitHeight: 86; radius: 14 }
            }
            Skeleton { Layout.fillWidth: true; implicitHeight: 88; radius: 14 }
            Repeater {
                model: 4
                delegate: Skeleton { Layout.fillWidth: true; implicitHeight: 64; radius: 12 }
            }
        }

        TitleWidget { Layout.fillWidth: true; title: qsTr("transactions") }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            TextField {
                id: searchField
                objectName: "transactionSearch"
                Layout.fillWidth: true
                implicitHeight: 46
                placeholderText: qsTr("search_name_phone")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 14
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: 12
                rightPadding: 12
                topPadding: 0
                bottomPadding: 0
                onTextEdited: page.books.searchOpened(searchField.text)
                background: Rectangle {
                    radius: page.theme.fieldRadius
                    color: page.theme.fieldFill
                    border.color: searchField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                }
            }
            IconButton {
                id: filterButton
                objectName: "filterButton"
                enabled: page.hasBook
                iconName: "filter_list"
                iconColor: page.books && page.books.openedType !== "all" ? "#E65100" : page.theme.primary
                ToolTip.visible: hovered
                ToolTip.text: qsTr("filter")
                Accessible.name: qsTr("filter")
                onClicked: filterMenu.open()
                Menu {
                    id: filterMenu
                    objectName: "filterMenu"
                    y: filterButton.height
                    Repeater {
                        model: ["all", "credit", "debit"]
                        delegate: MenuItem {
                            id: filterEntry
                            required property string modelData
                            objectName: "filter_" + filterEntry.modelData
                            text: qsTr(filterEntry.modelData)
                            font.family: "Vazirmatn"
                            onTriggered: page.books.filterOpened(filterEntry.modelData)
                        }
                    }
                }
            }
            IconButton {
                objectName: "pdfButton"
                enabled: page.canExport
                iconName: "picture_as_pdf"
                iconColor: "#D32F2F"
                Accessible.name: qsTr("export_pdf")
                onClicked: page.exportPdf()
            }
            IconButton {
                objectName: "excelButton"
                enabled: page.canExport
                iconName: "grid_on"
                iconColor: "#2E7D32"
                Accessible.name: qsTr("export_excel")
                onClicked: page.exportExcel()
            }
        }

        Text {
            objectName: "noTransactions"
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: !page.loading && list.count === 0
            text: qsTr("no_data")
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: page.theme.subtleText
            horizontalAlignment: Text.AlignHCenter
        }

        ListView {
            id: list
            objectName: "bookTransactions"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 8
            bottomMargin: 16
            visible: !page.loading
            model: page.loading || !page.books ? null : page.books.openedTransactions
            delegate: TransactionCard {
                id: card
                required property var record
                width: ListView.view.width
                transaction: card.record
                currency: page.currency
                showContact: true
                showTime: false
                onTapped: page.openContact(card.record)
            }
        }
    }

    component TotalBox: Rectangle {
        id: box
        property string label
        property string currency
        property string value
        property color from
        property color to
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 14
        gradient: Gradient {
            GradientStop { position: 0.0; color: box.from }
            GradientStop { position: 1.0; color: box.to }
        }
        ColumnLayout {
            id: boxColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: box.label
                font.pixelSize: 13
                font.family: "Vazirmatn"
                color: Qt.rgba(1, 1, 1, 0.85)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                Layout.fillWidth: true
                text: box.currency
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.family: "Vazirmatn"
                color: Qt.rgba(1, 1, 1, 0.85)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "totalValue"
                Layout.fillWidth: true
                text: box.value
                font.pixelSize: 17
                font.bold: true
                font.family: "Vazirmatn"
                color: "white"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
