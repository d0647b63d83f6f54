import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The shell's drawer: header card, the entries to settings and information pages,
// the calendar, language and theme choices, support, and sign-out.
Drawer {
    id: drawer
    objectName: "mainDrawer"
    property MainController controller: null
    readonly property themeData theme: ThemeMode.theme

    width: Math.min(parent ? parent.width * 0.8 : 320, 320)
    height: parent ? parent.height : 0
    // The drawer comes from the start side of the reading direction.
    edge: Language.rtl ? Qt.RightEdge : Qt.LeftEdge
    dragMargin: 0
    T.Overlay.modal: Shade {}
    padding: 0
    background: Rectangle { color: drawer.theme.scaffold }

    function languageName() {
        if (Language.code === "fa")
            return qsTr("language_fa")
        if (Language.code === "ps")
            return qsTr("language_ps")
        return qsTr("language_en")
    }
    function themeName() {
        if (ThemeMode.mode === "light")
            return qsTr("theme_light")
        if (ThemeMode.mode === "dark")
            return qsTr("theme_dark")
        return qsTr("theme_system")
    }
    // Closes the drawer, then opens the page over the shell.
    function openPage(screen) {
        close()
        Navigator.push(screen)
    }
    function activate(action) {
        switch (action) {
        case "profile": openPage("pages/settings/UserProfilePage"); break
        case "books": openPage("pages/settings/BookSettingPage"); break
        case "store": openPage("pages/settings/StoreProfilePage"); break
        case "calendar": Navigator.openDialog("widgets/CalendarDialog"); break
        case "language": close(); Navigator.openDialog("widgets/LanguageDialog"); break
        case "theme": close(); Navigator.openDialog("widgets/ThemeDialog"); break
        case "pin": openPage("pages/settings/SecurityPinPage"); break
        case "support": close(); Support.showSupportDialog(); break
        case "about": openPage("pages/settings/AboutPage"); break
        case "privacy": openPage("pages/settings/PrivacyPolicyPage"); break
        }
    }
    function signOut() {
        close()
        const auth = authView.controller as AuthController
        Navigator.openDialog("widgets/ExitDialog", {
            onYes: function() {
                if (auth)
                    auth.logout()
                else
                    console.warn("sign-out: AuthController is not registered")
            }
        })
    }

    ControllerView { id: authView; type: "AuthController"; optional: true }

    // The content is built when the drawer first opens, not with the shell.
    onAboutToShow: content.active = true
    // The loader is switched on by id.
    // qmllint disable deferred-property-id
    contentItem: Loader {
        // qmllint enable deferred-property-id
        id: content
        active: false
        // This Qt's loader makes its item in a context of its own, which a bound
        // component refuses: the content reads the drawer by id.
        // qmllint disable unqualified
        sourceComponent: ColumnLayout {
            spacing: 0

            DrawerHeader {
                Layout.fillWidth: true
                Layout.margins: 10
                bookName: drawer.controller ? drawer.controller.bookName : ""
                auth: authView.controller as AuthController
                onBookClicked: drawer.openPage("pages/settings/DefaultBookPage")
            }

            ListView {
                id: entries
                objectName: "drawerEntries"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator {}
                model: [
                    { action: "profile", icon: "account_circle", title: qsTr("user_account") },
                    { action: "books", icon: "menu_book", title: qsTr("account_books") },
                    { action: "store", icon: "store", title: qsTr("store_profile") },
                    { action: "calendar", icon: "calendar_month", title: qsTr("calendar_type") },
                    { action: "language", icon: "language", title: qsTr("language") + " - " + drawer.languageName() },
                    { action: "theme", icon: "palette", title: qsTr("theme") + " - " + drawer.themeName() },
                    { action: "pin", icon: "lock", title: qsTr("security_pin") },
                    { action: "support", icon: "support_agent", title: qsTr("support") },
                    { action: "about", icon: "info", title: qsTr("about_us") },
                    { action: "privacy", icon: "privacy_tip", title: qsTr("privacy_policy") }
                ]
                delegate: DrawerEntry {
                    id: entry
                    required property var modelData
                    objectName: "entry_" + entry.modelData.action
                    width: entries.width
                    iconName: entry.modelData.icon
                    title: entry.modelData.title
                    onClicked: drawer.activate(entry.modelData.action)
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                height: 1
                color: drawer.theme.divider
            }

            DrawerEntry {
                objectName: "entry_logout"
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                iconName: "logout"
                title: qsTr("logout")
                color: "#E53935"
                chevron: false
                onClicked: drawer.signOut()
            }
        }
        // qmllint enable unqualified
    }
}
