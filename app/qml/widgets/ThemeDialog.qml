import QtQuick
import Ravanik

// Theme mode choice: light, dark or following the desktop; the switcher saves it.
OptionDialog {
    objectName: "themeDialog"
    title: qsTr("select_theme")
    current: ThemeMode.mode
    options: [
        { value: "light", label: qsTr("theme_light"), icon: "light_mode" },
        { value: "dark", label: qsTr("theme_dark"), icon: "dark_mode" },
        { value: "system", label: qsTr("theme_system"), icon: "brightness_auto" }
    ]
    onChosen: (value) => ThemeMode.mode = value
}
