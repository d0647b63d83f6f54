import QtQuick
import QtQuick.Controls.Material
import Ravanik

// A small spinner meant for primary-coloured buttons.
BusyIndicator {
    property color color: ThemeMode.theme.onPrimary
    implicitWidth: 20
    implicitHeight: 20
    running: visible
    Material.accent: color
}
