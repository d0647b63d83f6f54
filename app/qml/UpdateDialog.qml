import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The app-update prompt over the first screen, opened at start when a newer version is published.
AppDialog {
    id: dialog
    title: qsTr("update_available")
    contentItem: Text {
        text: qsTr("update_message") + "\n" + UpdatePrompt.installedVersion + " → " + UpdatePrompt.publishedVersion
        wrapMode: Text.Wrap
        font.family: "Vazirmatn"
        color: ThemeMode.theme.text
    }
    footer: RowLayout {
        // Popups do not inherit the window's mirroring.
        LayoutMirroring.enabled: Language.rtl
        LayoutMirroring.childrenInherit: true
        Button {
            Layout.fillWidth: true; flat: true; text: qsTr("update_now")
            onClicked: {
                if (UpdatePrompt.updateUrl !== "")
                    Qt.openUrlExternally(UpdatePrompt.updateUrl)
                dialog.close()
            }
        }
        Button { Layout.fillWidth: true; flat: true; text: qsTr("later"); onClicked: { UpdatePrompt.onLater(); dialog.close() } }
        Button { Layout.fillWidth: true; flat: true; text: qsTr("ignore"); onClicked: { UpdatePrompt.onIgnore(); dialog.close() } }
    }
}
