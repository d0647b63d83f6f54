pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The user's books: the form that adds one above the searchable list of all books with
// their totals; each entry's menu edits or deletes it, a tap opens its details.
Page {
    id: page
    objectName: "bookPage"
    readonly property BookController books: booksView.controller as BookController
    readonly property CurrencyController currencies: currenciesView.controller as CurrencyController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool loading: page.books ? page.books.isLoading : false
    readonly property var errors: page.books ? page.books.formKey.errors : ({})

    ControllerView { id: booksView; type: "BookController" }
    ControllerView { id: currenciesView; type: "CurrencyController" }

    Component.onCompleted: {
        if (page.books)
            page.books.formKey.attach()
    }
    Component.onDestruction: {
        if (page.books)
            page.books.formKey.detach()
    }

    // "1,500.0": the shortest decimal text, grouped, ASCII digits; none counts as 0.
    function _formatLocalizedAmount(value) {
        return "\u202A" + TransactionFormat.formatAmount(Number(value) || 0) + "\u202C"
    }
    function balanceColor(value) {
        const s = Money.sign(Number(value) || 0)
        return s > 0 ? "#2E7D32" : (s === 0 ? "#1E88E5" : "#D32F2F")
    }
    function idOf(book) {
        return book.id === null || book.id === undefined ? 0 : book.id
    }
    function openBook(book) {
        const b = page.books
        Navigator.push("pages/settings/BookDetailPage")
        b.openBook(page.idOf(book))
    }
    function editBook(book) {
        page.books.setData(book)
        Navigator.push("pages/settings/EditBookPage")
    }
    function askDelete(book) {
        const b = page.books
        const id = page.idOf(book)
        Navigator.openDialog("widgets/DeleteDialog", { onYes: function() { b.deleteBook(id) } })
    }
    function submit() {
        if (page.books && !page.books.isLoading)
            page.books.add()
    }
    function setSearch(text) {
        page.books.searchController = text
        page.books.search(text)
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: qsTr("account_book") }

    Flickable {
        id: flick
        objectName: "bookPageFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 12

            AuthField {
                objectName: "nameField"
                label: qsTr("book_name")
                hint: qsTr("book_name")
                iconName: "menu_book"
                text: page.books ? page.books.nameController : ""
                error: page.errors.name ?? ""
                onEdited: (text) => {
                    page.books.formKey.clearError("name")
                    page.books.nameController = text
                }
            }

            CurrencyDropdown {
                objectName: "currencyChoice"
                currencies: page.currencies ? page.currencies.currencies : null
                value: page.books ? page.books.currencyId : null
                error: page.errors.currency ?? ""
                onChosen: (id) => {
                    page.books.formKey.clearError("currency")
                    page.books.setCurrencyId(id)
                }
            }

            AppButton {
                id: submitButton
                objectName: "submitButton"
                Layout.fillWidth: true
                text: qsTr("submit")
                color: page.theme.primary
                isLoading: page.loading
                Component.onCompleted: submitButton.pressedAction = page.submit
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: page.theme.divider }

            TitleWidget { Layout.fillWidth: true; title: qsTr("account_books") }

            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: 48
                text: page.books ? page.books.searchController : ""
                placeholderText: qsTr("search")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 15
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: 44
                rightPadding: 44
                topPadding: 0
                bottomPadding: 0
                onTextEdited: page.setSearch(searchField.text)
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
                IconButton {
                    objectName: "clearSearch"
                    visible: searchField.text !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    iconSize: 20
                    Accessible.name: qsTr("clear")
                    onClicked: page.setSearch("")
                }
            }

            ColumnLayout {
                objectName: "listSkeleton"
                Layout.fillWidth: true
                visible: page.loading
                spacing: 10
                Repeater {
                    model: 4
                    delegate: Skeleton { Layout.fillWidth: true; implicitHeight: 62; radius: 10 }
                }
            }

            Text {
                objectName: "noBooks"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: !page.loading && list.count === 0
                text: qsTr("no_data")
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.family: "Vazirmatn"
                color: page.theme.subtleText
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                // A user keeps a few books: every entry is made, the page scrolls as one.
                Repeater {
                    id: list
                    objectName: "bookList"
                    model: page.loading || !page.books ? null : page.books.books
                    delegate: ItemDelegate {
                        id: entry
                        required property var record
                        required property int index
                        objectName: "book_" + (entry.record.id === null || entry.record.id === undefined ? "none" : entry.record.id)
                        Layout.fillWidth: true
                        implicitHeight: 74
                        leftPadding: 4
                        rightPadding: 0
                        Accessible.name: entry.record.name
                        onClicked: page.openBook(entry.record)
                        background: Rectangle {
                            color: entry.down ? page.theme.divider : "transparent"
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: page.theme.divider
                                visible: entry.index < list.count - 1
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            Rectangle {
                                objectName: "badge"
                                implicitWidth: 30
                                implicitHeight: 30
                                radius: 15
                                color: page.theme.primary
                                Text {
                                    anchors.centerIn: parent
                                    text: entry.record.name ? entry.record.name.charAt(0) : ""
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    font.family: "Vazirmatn"
                                    color: page.theme.onPrimary
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Text {
                                        objectName: "bookName"
                                        Layout.fillWidth: true
                                        text: entry.record.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 15
                                        font.bold: true
                                        font.family: "Vazirmatn"
                                        color: page.theme.text
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    AmountLabel {
                                        objectName: "bookBalance"
                                        amount: page._formatLocalizedAmount(entry.record.balance)
                                        currency: entry.record.currency
                                        color: page.balanceColor(entry.record.balance)
                                        fontSize: 16
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    AmountLabel {
                                        objectName: "bookReceived"
                                        amount: page._formatLocalizedAmount(entry.record.total_in)
                                        currency: entry.record.currency
                                        color: "#2E7D32"
                                        iconName: "arrow_downward"
                                        fontSize: 13
                                    }
                                    Item { Layout.fillWidth: true }
                                    AmountLabel {
                                        objectName: "bookPaid"
                                        amount: page._formatLocalizedAmount(entry.record.total_out)
                                        currency: entry.record.currency
                                        color: "#D32F2F"
                                        iconName: "arrow_upward"
                                        fontSize: 13
                                    }
                                }
                            }
                            IconButton {
                                objectName: "bookMenu"
                                iconName: "more_vert"
                                Accessible.name: qsTr("edit")
                                onClicked: menu.popup()
                            }
                        }
                        Menu {
                            id: menu
                            objectName: "bookMenuPopup"
                            MenuItem {
                                objectName: "editBook"
                                text: qsTr("edit")
                                font.family: "Vazirmatn"
                                onTriggered: page.editBook(entry.record)
                            }
                            MenuItem {
                                objectName: "deleteBook"
                                text: qsTr("delete")
                                font.family: "Vazirmatn"
                                onTriggered: page.askDelete(entry.record)
                            }
                        }
                    }
                }
            }
        }
    }

    // An amount in one row: the optional icon, the amount (bold, one line, cut beyond
    // 120) and the currency text.
    component AmountLabel: RowLayout {
        id: label
        property string amount
        property string currency
        property color color
        property string iconName: ""
        property int fontSize: 14
        spacing: 4
        Icon {
            visible: label.iconName !== ""
            name: label.iconName
            size: 16
            color: label.color
        }
        Text {
            objectName: "amountText"
            Layout.maximumWidth: 120
            text: label.amount
            font.pixelSize: label.fontSize
            font.bold: true
            font.family: "Vazirmatn"
            color: label.color
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            text: label.currency
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.family: "Vazirmatn"
            color: label.color
        }
    }
}
