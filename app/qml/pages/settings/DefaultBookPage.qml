pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The chooser of the current book: every book with its totals, the current one marked;
// a tap makes a book the current one and the page stays open.
Page {
    id: page
    objectName: "defaultBookPage"
    readonly property BookController books: booksView.controller as BookController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property var currentId: settings ? settings.bookId : null

    ControllerView { id: booksView; type: "BookController" }
    ControllerView { id: settingsView; type: "SettingController" }

    // Amounts as the book screens write them: "1,500.0", ASCII digits.
    function amount(value) {
        return "\u202A" + TransactionFormat.formatAmount(Number(value) || 0) + "\u202C"
    }
    function balanceColor(value) {
        return Money.sign(Number(value) || 0) > 0 ? "#2E7D32" : "#D32F2F"
    }
    function choose(book) {
        if (book.id === null || book.id === undefined || !page.settings)
            return
        page.settings.setBook(book.id, book.name, book.currency_id === null || book.currency_id === undefined ? 0 : book.currency_id)
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: qsTr("default_book") }

    BusyIndicator {
        objectName: "booksLoading"
        anchors.centerIn: parent
        visible: page.books ? page.books.isLoading : true
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        visible: page.books ? !page.books.isLoading : false

        TitleWidget { Layout.fillWidth: true; title: qsTr("select_book") }

        Text {
            objectName: "noBooks"
            Layout.fillWidth: true
            Layout.topMargin: 24
            visible: list.count === 0
            text: qsTr("no_data")
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: page.theme.subtleText
        }

        ListView {
            id: list
            objectName: "bookList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.books ? page.books.books : null
            boundsBehavior: Flickable.StopAtBounds
            delegate: ItemDelegate {
                id: entry
                required property var model
                required property int index
                objectName: "book_" + (entry.model.id === null || entry.model.id === undefined ? "none" : entry.model.id)
                readonly property bool current: entry.model.id !== null && entry.model.id !== undefined && entry.model.id === page.currentId
                width: ListView.view.width
                height: 78
                padding: 8
                highlighted: current
                enabled: entry.model.id !== null && entry.model.id !== undefined
                Accessible.name: entry.model.name
                onClicked: page.choose(entry.model.record)
                background: Rectangle {
                    color: entry.current ? Qt.rgba(page.theme.primary.r, page.theme.primary.g, page.theme.primary.b, 0.10)
                                         : (entry.down ? page.theme.divider : "transparent")
                    radius: 8
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: page.theme.divider
                        visible: entry.index < list.count - 1
                    }
                }
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        objectName: entry.current ? "currentBadge" : "badge"
                        width: 34; height: 34; radius: 17
                        color: entry.current ? page.theme.primary : page.theme.divider
                        Icon {
                            anchors.centerIn: parent
                            visible: entry.current
                            name: "check"
                            size: 20
                            color: page.theme.onPrimary
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !entry.current
                            text: entry.model.name ? entry.model.name.charAt(0) : ""
                            font.pixelSize: 13
                            font.family: "Vazirmatn"
                            color: page.theme.text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "bookTitle"
                                Layout.fillWidth: true
                                text: entry.model.name + (entry.current ? " (" + qsTr("current") + ")" : "")
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: page.theme.text
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "bookBalance"
                                text: page.amount(entry.model.balance)
                                font.pixelSize: 17
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: page.balanceColor(entry.model.balance)
                            }
                            Text {
                                text: entry.model.currency
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                font.family: "Vazirmatn"
                                color: page.balanceColor(entry.model.balance)
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Icon { name: "arrow_downward"; size: 18; color: "#2E7D32" }
                            Text {
                                text: page.amount(entry.model.total_in)
                                font.pixelSize: 13
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: "#2E7D32"
                            }
                            Text { text: entry.model.currency; textFormat: Text.PlainText; font.pixelSize: 12; font.family: "Vazirmatn"; color: "#2E7D32" }
                            Item { Layout.fillWidth: true }
                            Icon { name: "arrow_upward"; size: 18; color: "#D32F2F" }
                            Text {
                                text: page.amount(entry.model.total_out)
                                font.pixelSize: 13
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: "#D32F2F"
                            }
                            Text { text: entry.model.currency; textFormat: Text.PlainText; font.pixelSize: 12; font.family: "Vazirmatn"; color: "#D32F2F" }
                        }
                    }
                }
            }
        }
    }
}
