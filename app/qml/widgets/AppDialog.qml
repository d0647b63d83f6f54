import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Ravanik

// Common frame of the application's alert dialogs: centred, modal, rounded.
Dialog {
    id: dialog
    property int routeId: 0
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 48 : 320, 340)
    padding: 20
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: ThemeMode.theme.card
    }
}
