pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The books entry of the drawer: the way to the book list and to the current-book chooser.
Page {
    id: page
    objectName: "bookSettingPage"
    readonly property themeData theme: ThemeMode.theme

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: qsTr("account_books") }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Repeater {
            model: [
                { name: "booksEntry", icon: "menu_book", title: "account_books", subtitle: "manage_account_books",
                  screen: "pages/settings/BookPage" },
                { name: "defaultBookEntry", icon: "bookmark", title: "default_book", subtitle: "select_default_book",
                  screen: "pages/settings/DefaultBookPage" }
            ]
            delegate: InfoTile {
                id: tile
                required property var modelData
                objectName: tile.modelData.name
                Layout.fillWidth: true
                iconName: tile.modelData.icon
                title: qsTr(tile.modelData.title)
                subtitle: qsTr(tile.modelData.subtitle)
                onClicked: Navigator.push(tile.modelData.screen)
                trailing: Icon {
                    name: Language.rtl ? "chevron_left" : "chevron_right"
                    size: 24
                    color: page.theme.subtleText
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
