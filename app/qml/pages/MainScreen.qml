import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Home of a signed-in owner: app bar with the current book, the page of the bottom
// bar, and the drawer.
Page {
    id: screen
    objectName: "mainScreen"
    readonly property MainController controller: mainView.controller as MainController
    readonly property themeData theme: ThemeMode.theme
    // The drawer is made at its first opening: the shell's start does not build it.
    property Drawer drawer: null
    readonly property alias body: body

    ControllerView { id: mainView; type: "MainController" }

    background: Rectangle { color: screen.theme.scaffold }

    header: ToolBar {
        id: appBar
        objectName: "appBar"
        height: 56
        background: Rectangle { color: screen.theme.scaffold }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4

            ToolButton {
                id: menuButton
                objectName: "menuButton"
                Accessible.name: qsTr("menu")
                contentItem: Icon { name: "menu"; color: screen.theme.text }
                onClicked: screen.openDrawer()
            }
            Text {
                objectName: "appTitle"
                Layout.fillWidth: true
                text: qsTr("app_title")
                font.pixelSize: 19
                font.bold: true
                font.family: "Vazirmatn"
                color: screen.theme.text
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton {
                id: bookButton
                objectName: "bookButton"
                Layout.maximumWidth: appBar.width * 0.55
                onClicked: Navigator.push("pages/settings/DefaultBookPage")
                contentItem: RowLayout {
                    spacing: 2
                    Text {
                        objectName: "bookName"
                        Layout.fillWidth: true
                        text: screen.controller ? screen.controller.bookName : ""
                        font.pixelSize: 16
                        font.bold: true
                        font.family: "Vazirmatn"
                        color: screen.theme.primary
                        elide: Text.ElideRight
                    }
                    Icon {
                        name: Language.rtl ? "chevron_left" : "chevron_right"
                        color: screen.theme.primary
                        size: 22
                    }
                }
            }
        }
    }

    Loader {
        id: body
        objectName: "pageBody"
        anchors.fill: parent
        source: screen.controller ? Qt.resolvedUrl("../" + screen.controller.pages[screen.controller.pageIndex] + ".qml") : ""
    }

    footer: BottomBar {
        id: bottomBar
        currentIndex: screen.controller ? screen.controller.pageIndex : 0
        onSelected: (index) => screen.controller.togglePage(index)
    }

    function openDrawer() {
        if (!drawer) {
            const component = Qt.createComponent("MainDrawer.qml")
            if (component.status !== Component.Ready) {
                console.warn("the drawer cannot be made:", component.errorString())
                return
            }
            drawer = component.createObject(screen.contentItem)
            drawer.controller = Qt.binding(() => screen.controller)
        }
        drawer.open()
    }
}
