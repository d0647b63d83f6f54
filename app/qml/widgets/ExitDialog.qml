import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Sign-out confirmation: "yes" runs the action once and closes the dialog first.
AppDialog {
    id: dialog
    property var onYes: null
    property bool fired: false

    title: qsTr("logout")
    centred: true
    contentItem: Text {
        topPadding: 10
        bottomPadding: 10
        text: qsTr("logout_confirm")
        font.pixelSize: 15
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    footer: AlertActions {
        onYes: {
            if (dialog.fired)
                return
            dialog.fired = true
            const action = dialog.onYes
            // The dialog's route is gone before the action may replace the stack.
            if (dialog.routeId > 0)
                Navigator.closeRoute(dialog.routeId)
            else
                dialog.close()
            if (typeof action === "function")
                Qt.callLater(action)
        }
        onNo: dialog.close()
    }
}
