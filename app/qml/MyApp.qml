import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Ravanik

// The application root: theme, language direction, the route stack and the alert bar.
ApplicationWindow {
    id: root
    property bool isLogin: false
    property bool isContactLogin: false
    readonly property themeData theme: ThemeMode.theme

    visible: false
    width: 410
    height: 770
    title: "Ravanik | راوانیک"
    color: theme.scaffold
    font.family: "Vazirmatn"
    // Popups take their direction from the window's locale.
    // The tool's type tables do not describe the locale type.
    // qmllint disable type
    locale: Qt.locale(Language.rtl ? "fa_IR" : "en_US")
    // qmllint enable type
    // Mirroring starts at the window's root item, so the overlay with its drawers and
    // dialogs turns with the screens.
    LayoutMirroring.enabled: Language.rtl
    LayoutMirroring.childrenInherit: true

    Material.theme: theme.dark ? Material.Dark : Material.Light
    Material.primary: theme.primary
    Material.accent: theme.primary
    Material.background: theme.scaffold

    UpgradeWidget {
        id: home
        anchors.fill: parent
        isLogin: root.isLogin
        isContactLogin: root.isContactLogin
        LayoutMirroring.enabled: Language.rtl
        LayoutMirroring.childrenInherit: true
    }

    // The alert bar is made with the first alert: most starts show none.
    Loader {
        id: alertBar
        parent: T.Overlay.overlay
        z: 1000
        width: parent ? parent.width : 0
        visible: status === Loader.Ready
        active: Alerts.showing
        source: "AlertBar.qml"
        LayoutMirroring.enabled: Language.rtl
        LayoutMirroring.childrenInherit: true
        // Kept once made, so later alerts slide in and out as the first one did.
        onLoaded: active = true
    }
}
