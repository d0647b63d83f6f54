import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Delete confirmation: "yes" starts the action (not waited for) and closes the dialog.
// The texts default to the general question; a caller may name what it deletes.
AppDialog {
    id: dialog
    property var onYes: null
    property bool fired: false
    property string heading: qsTr("delete")
    property string message: qsTr("delete_confirm")
    property string yesText: qsTr("yes")
    property string noText: qsTr("no")

    header: Column {
        topPadding: 20
        spacing: 8
        Rectangle {
            width: 50; height: 50; radius: 25
            color: "#F44336"
            anchors.horizontalCenter: parent.horizontalCenter
            Icon { anchors.centerIn: parent; name: "delete"; color: "white"; size: 30 }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.heading
            color: "#F44336"
            font.pixelSize: 20
            font.family: "Vazirmatn"
        }
    }
    contentItem: Text {
        text: dialog.message
        font.pixelSize: 16
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    footer: AlertActions {
        yesText: dialog.yesText
        noText: dialog.noText
        onYes: {
            if (!dialog.fired) {
                dialog.fired = true
                const action = dialog.onYes
                if (typeof action === "function")
                    action()
            }
            dialog.close()
        }
        onNo: dialog.close()
    }
}
