pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Renames a book or changes its currency. The fields are the controller's (the add
// form's, borrowed): leaving the page, by its button or the way back, gives the add
// form back what it held.
Page {
    id: page
    objectName: "editBookPage"
    readonly property BookController books: booksView.controller as BookController
    readonly property CurrencyController currencies: currenciesView.controller as CurrencyController
    readonly property themeData theme: ThemeMode.theme
    readonly property var errors: page.books ? page.books.editFormKey.errors : ({})
    property int routeId: 0
    property bool alive: true

    ControllerView { id: booksView; type: "BookController" }
    ControllerView { id: currenciesView; type: "CurrencyController" }

    Component.onCompleted: {
        page.routeId = Navigator.topRoute
        if (page.books)
            page.books.editFormKey.attach()
    }
    Component.onDestruction: {
        page.alive = false
        if (page.books) {
            page.books.editFormKey.detach()
            page.books.leaveEdit()
        }
    }

    function submit() {
        const b = page.books
        if (!b || b.isLoading)
            return
        b.updateBook().then(function(ok) {
            if (ok === true && page.alive)
                Navigator.closeRoute(page.routeId)
        })
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: qsTr("account_book") }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 14

            TitleWidget { Layout.fillWidth: true; title: qsTr("account_book") }

            AuthField {
                objectName: "editNameField"
                label: qsTr("book_name")
                hint: qsTr("book_name")
                iconName: "edit"
                text: page.books ? page.books.nameController : ""
                error: page.errors.name ?? ""
                onEdited: (text) => {
                    page.books.editFormKey.clearError("name")
                    page.books.nameController = text
                }
            }

            CurrencyDropdown {
                objectName: "editCurrencyChoice"
                iconName: "payments"
                currencies: page.currencies ? page.currencies.currencies : null
                value: page.books ? page.books.currencyId : null
                error: page.errors.currency ?? ""
                onChosen: (id) => {
                    page.books.editFormKey.clearError("currency")
                    page.books.setCurrencyId(id)
                }
            }

            AppButton {
                id: updateButton
                objectName: "updateButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: qsTr("update")
                color: page.theme.primary
                isLoading: page.books ? page.books.isLoading : false
                Component.onCompleted: updateButton.pressedAction = page.submit
            }
        }
    }
}
