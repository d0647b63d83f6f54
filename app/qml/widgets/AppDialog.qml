import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Ravanik

// Common frame of the application's alert dialogs: centred, modal, rounded.
Dialog {
    id: dialog
    property int routeId: 0
    // The title centred, as alert dialogs have it; otherwise at the start of the
    // reading direction.
    property bool centred: false
    anchors.centerIn: parent
    modal: true
    T.Overlay.modal: Shade {}
    width: Math.min(parent ? parent.width - 48 : 320, 340)
    padding: 20
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: ThemeMode.theme.card
    }
    // The title sits on the dialog's own card, at the start of the reading direction.
    header: Label {
        visible: dialog.title !== ""
        text: dialog.title
        textFormat: Text.PlainText
        elide: Label.ElideRight
        horizontalAlignment: dialog.centred ? Text.AlignHCenter : Text.AlignLeft
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        font.pixelSize: 18
        font.bold: true
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
    }
}
