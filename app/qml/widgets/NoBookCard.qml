import QtQuick
import QtQuick.Layouts
import Ravanik

// The dashboard's card for a missing current book (none chosen, or it was deleted) or
// one that could not be read: it says so and leads to the chooser.
Rectangle {
    id: card
    objectName: "noBook"
    // The dashboard that shows the card: its book controller and its way to the chooser.
    property DefaultBook dashboard: null
    readonly property var books: dashboard ? dashboard.books : null
    readonly property themeData theme: ThemeMode.theme

    implicitHeight: noBookColumn.implicitHeight + 36
    radius: 20
    color: card.theme.card
    border.color: card.theme.divider
    ColumnLayout {
        id: noBookColumn
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: card.books && card.books.bookFailed ? "cloud_off" : "menu_book"
            size: 44
            color: card.theme.primary
        }
        Text {
            objectName: "noBookText"
            Layout.fillWidth: true
            text: card.books && card.books.bookFailed ? qsTr("book_load_failed") : qsTr("no_current_book")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            font.family: "Vazirmatn"
            color: card.theme.text
        }
        AppButton {
            objectName: "chooseBookButton"
            Layout.fillWidth: true
            buttonHeight: 46
            text: qsTr("select_book")
            iconName: "menu_book"
            color: card.theme.primary
            pressedAction: function() { card.dashboard.openChooser() }
        }
        AppButton {
            objectName: "retryBookButton"
            Layout.fillWidth: true
            visible: card.books ? card.books.bookFailed : false
            buttonHeight: 46
            text: qsTr("retry")
            iconName: "refresh"
            color: "#607D8B"
            pressedAction: function() { card.books.loadDefault() }
        }
    }
}
