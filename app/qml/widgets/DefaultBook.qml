pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The dashboard of the current book: its balance and totals, the inventory report's
// counters and the quick actions. Without a current book it says so and leads to the
// book chooser.
Flickable {
    id: dashboard
    objectName: "dashboard"
    readonly property BookController books: booksView.controller as BookController
    readonly property ContactController contacts: contactsView.controller as ContactController
    readonly property TransactionController transactions: transactionsView.controller as TransactionController
    readonly property ProductController products: productsView.controller as ProductController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool hasBook: books ? books.hasBook : false
    // No book yet and none on its way: an empty state, never an endless skeleton.
    readonly property bool loadingBook: !hasBook && (books ? books.bookLoading : true)
    readonly property var book: hasBook ? books.book : null
    readonly property real balance: book ? Number(book.balance) || 0 : 0
    readonly property int status: Money.sign(balance)
    readonly property color statusColor: status > 0 ? "#2E7D32" : (status === 0 ? "#1E88E5" : "#D32F2F")
    readonly property string statusText: status > 0 ? qsTr("creditor") : (status === 0 ? qsTr("balanced") : qsTr("debtor"))
    readonly property string currencyText: book ? book.currency : qsTr("currency")

    ControllerView { id: booksView; type: "BookController" }
    ControllerView { id: contactsView; type: "ContactController" }
    ControllerView { id: transactionsView; type: "TransactionController" }
    ControllerView { id: productsView; type: "ProductController"; optional: true }
    ControllerView { id: mainView; type: "MainController"; optional: true }
    readonly property MainController mainController: mainView.controller as MainController
    ControllerView { id: incomeView; type: "IncomeExpenseController"; optional: true }
    readonly property IncomeExpenseController incomeController: incomeView.controller as IncomeExpenseController

    // "1,500.0": one decimal at least, ASCII digits, read left to right.
    function amount(value) {
        return "\u200E" + TransactionFormat.formatAmount(Number(value) || 0)
    }
    // The amount then the currency, in the screen's reading order.
    function withCurrency(value) {
        const c = dashboard.currencyText.trim()
        const a = TransactionFormat.formatAmount(Number(value) || 0)
        return c === "" ? amount(value) : "\u2066" + a + "\u2069 \u2068" + c + "\u2069"
    }
    function stockValue() {
        const p = dashboard.products
        return p ? DashboardFormat.stockText(p.stockByUnit) : "0"
    }
    function openChooser() { Navigator.push("pages/settings/DefaultBookPage") }

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: dashboard.width - 32
        spacing: 14

        // The hero: the book, its balance and its totals.
        Rectangle {
            id: hero
            objectName: "dashboardHero"
            Layout.fillWidth: true
            visible: dashboard.hasBook || dashboard.loadingBook
            implicitHeight: heroColumn.implicitHeight + 36
            radius: 20
            gradient: Gradient {
                GradientStop { position: 0.0; color: dashboard.theme.primary }
                GradientStop { position: 1.0; color: "#172554" }
            }
            ColumnLayout {
                id: heroColumn
                x: 18
                y: 18
                width: hero.width - 36
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    // The book's name leads to the chooser.
                    TapHandler { onTapped: dashboard.openChooser() }
                    Rectangle {
                        width: 40; height: 40; radius: 12
                        color: Qt.rgba(1, 1, 1, 0.16)
                        Icon { anchors.centerIn: parent; name: "menu_book"; size: 22; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: qsTr("account_book")
                            font.pixelSize: 12
                            font.family: "Vazirmatn"
                            color: Qt.rgba(1, 1, 1, 0.75)
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "heroBookName"
                            Layout.fillWidth: true
                            visible: !dashboard.loadingBook
                            text: dashboard.book ? dashboard.book.name : qsTr("account_book")
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: "white"
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Skeleton { visible: dashboard.loadingBook; width: 140; height: 18; color: Qt.rgba(1, 1, 1, 0.25) }
                    }
                    Rectangle {
                        objectName: "statusChip"
                        visible: !dashboard.loadingBook
                        implicitWidth: chipText.implicitWidth + 20
                        implicitHeight: 28
                        radius: 14
                        color: dashboard.statusColor
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: dashboard.statusText
                            font.pixelSize: 12
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: "white"
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: qsTr("balance")
                        font.pixelSize: 13
                        font.family: "Vazirmatn"
                        color: Qt.rgba(1, 1, 1, 0.75)
                        horizontalAlignment: Text.AlignLeft
                    }
                    RowLayout {
                        spacing: 8
                        visible: !dashboard.loadingBook
                        Text {
                            objectName: "heroBalance"
                            text: dashboard.amount(dashboard.balance)
                            font.pixelSize: 30
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: "white"
                        }
                        Text {
                            visible: dashboard.currencyText.trim() !== ""
                            text: dashboard.currencyText
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.family: "Vazirmatn"
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                    }
                    Skeleton { visible: dashboard.loadingBook; width: 190; height: 34; color: Qt.rgba(1, 1, 1, 0.25) }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 64
                    radius: 14
                    color: Qt.rgba(1, 1, 1, 0.12)
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        HeroMetric {
                            objectName: "heroReceived"
                            Layout.fillWidth: true
                            label: qsTr("total_received")
                            value: dashboard.withCurrency(dashboard.book ? dashboard.book.total_in : 0)
                            loading: dashboard.loadingBook
                        }
                        Rectangle { width: 1; Layout.fillHeight: true; color: Qt.rgba(1, 1, 1, 0.3) }
                        HeroMetric {
                            objectName: "heroPaid"
                            Layout.fillWidth: true
                            label: qsTr("total_paid")
                            value: dashboard.withCurrency(dashboard.book ? dashboard.book.total_out : 0)
                            loading: dashboard.loadingBook
                            alignEnd: true
                        }
                    }
                }
            }
        }

        // No current book, or it could not be read; made only then.
        Loader {
            id: noBookLoader
            readonly property bool wanted: !dashboard.hasBook && !dashboard.loadingBook
            Layout.fillWidth: true
            visible: wanted
            onWantedChanged: place()
            Component.onCompleted: place()
            function place() {
                if (wanted)
                    setSource(Qt.resolvedUrl("NoBookCard.qml"), { dashboard: dashboard })
                else
                    source = ""
            }
        }

        TitleWidget { Layout.fillWidth: true; title: qsTr("inventory_report") }

        GridLayout {
            objectName: "inventoryReport"
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            InventoryTile {
                objectName: "stockTile"
                title: qsTr("current_stock")
                value: dashboard.stockValue()
                iconName: "inventory_2"
                tint: "#7B1FA2"
            }
            InventoryTile {
                objectName: "contactsTile"
                title: qsTr("contacts")
                value: DashboardFormat.formatCount(dashboard.contacts ? dashboard.contacts.contacts.count : 0)
                iconName: "people"
                tint: "#3949AB"
            }
            InventoryTile {
                objectName: "transactionsTile"
                title: qsTr("transactions")
                value: DashboardFormat.formatCount(dashboard.transactions ? dashboard.transactions.transactions.count : 0)
                iconName: "swap_horiz"
                tint: "#1E88E5"
            }
            InventoryTile {
                objectName: "booksTile"
                title: qsTr("account_books")
                value: DashboardFormat.formatCount(dashboard.books ? dashboard.books.books.count : 0)
                iconName: "menu_book"
                tint: "#00897B"
            }
        }

        TitleWidget { Layout.fillWidth: true; title: qsTr("quick_actions") }

        GridLayout {
            objectName: "quickActions"
            Layout.fillWidth: true
            columns: 3
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: [
                    { key: "newContact", label: qsTr("new_contact"), icon: "person_add", tint: "#00897B" },
                    { key: "contacts", label: qsTr("contacts"), icon: "people", tint: "#3949AB" },
                    { key: "transactions", label: qsTr("transactions"), icon: "swap_horiz", tint: "#1E88E5" },
                    { key: "newIncomeExpense", label: qsTr("new_income_expense"), icon: "account_balance_wallet", tint: "#F57C00" },
                    { key: "products", label: qsTr("products"), icon: "inventory_2", tint: "#7B1FA2" },
                    { key: "books", label: qsTr("store_management"), icon: "store", tint: "#6D4C41" }
                ]
                delegate: QuickAction {
                    id: quickAction
                    required property var modelData
                    objectName: "action_" + quickAction.modelData.key
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: quickAction.modelData.label
                    iconName: quickAction.modelData.icon
                    tint: quickAction.modelData.tint
                    onClicked: dashboard.runAction(quickAction.modelData.key)
                }
            }
        }
    }

    function runAction(key) {
        switch (key) {
        case "newContact":
            if (dashboard.contacts)
                dashboard.contacts.clear()
            Navigator.push("pages/contacts/AddContactPage")
            break
        case "contacts":
            if (dashboard.mainController)
                dashboard.mainController.togglePage(1)
            break
        case "transactions":
            if (dashboard.mainController)
                dashboard.mainController.togglePage(2)
            break
        case "newIncomeExpense":
            // The entry form needs its controller; without it the shell's page shows.
            if (dashboard.incomeController) {
                dashboard.incomeController.clearForm()
                Navigator.push("pages/income_expenses/IncomeExpenseFormPage")
            } else if (dashboard.mainController) {
                dashboard.mainController.togglePage(3)
            }
            break
        case "products":
            Navigator.push("pages/products/ProductPage")
            break
        case "books":
            Navigator.push("pages/settings/BookPage")
            break
        }
    }

    component HeroMetric: ColumnLayout {
        id: metric
        property string label
        property string value
        property bool loading: false
        property bool alignEnd: false
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: metric.label
            font.pixelSize: 12
            font.family: "Vazirmatn"
            color: Qt.rgba(1, 1, 1, 0.75)
            horizontalAlignment: metric.alignEnd ? Text.AlignRight : Text.AlignLeft
        }
        Text {
            objectName: "metricValue"
            Layout.fillWidth: true
            visible: !metric.loading
            text: metric.value
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            font.family: "Vazirmatn"
            color: "white"
            elide: Text.ElideRight
            horizontalAlignment: metric.alignEnd ? Text.AlignRight : Text.AlignLeft
        }
        Skeleton {
            visible: metric.loading
            Layout.alignment: metric.alignEnd ? Qt.AlignRight : Qt.AlignLeft
            width: 90; height: 16
            color: Qt.rgba(1, 1, 1, 0.25)
        }
    }

    component InventoryTile: Rectangle {
        id: tile
        property string title
        property string value
        property string iconName
        property color tint
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 76
        radius: 16
        color: dashboard.theme.card
        border.color: dashboard.theme.divider
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Rectangle {
                width: 40; height: 40; radius: 12
                color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.14)
                Icon { anchors.centerIn: parent; name: tile.iconName; size: 22; color: tile.tint }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: tile.title
                    font.pixelSize: 12
                    font.family: "Vazirmatn"
                    color: dashboard.theme.subtleText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "tileValue"
                    Layout.fillWidth: true
                    text: "\u2068" + tile.value + "\u2069"
                    font.pixelSize: 17
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: dashboard.theme.text
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    component QuickAction: AbstractButton {
        id: action
        property string label
        property string iconName
        property color tint
        implicitHeight: 96
        Accessible.name: label
        background: Rectangle {
            radius: 16
            color: action.down ? Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.18) : dashboard.theme.card
            border.color: dashboard.theme.divider
        }
        contentItem: ColumnLayout {
            spacing: 6
            Item { Layout.fillHeight: true }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40; height: 40; radius: 12
                color: Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.14)
                Icon { anchors.centerIn: parent; name: action.iconName; size: 22; color: action.tint }
            }
            Text {
                Layout.fillWidth: true
                text: action.label
                font.pixelSize: 12
                font.bold: true
                font.family: "Vazirmatn"
                color: dashboard.theme.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            Item { Layout.fillHeight: true }
        }
    }
}
