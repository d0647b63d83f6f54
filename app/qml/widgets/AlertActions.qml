import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The actions of an alert dialog: plain text buttons side by side under a hairline,
// with a hairline between them, their texts as the translation tables write them.
Item {
    id: actions
    property string yesText: qsTr("yes")
    property string noText: qsTr("no")
    signal yes()
    signal no()

    implicitHeight: 46
    // Popups do not inherit the window's mirroring.
    LayoutMirroring.enabled: Language.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        width: parent.width
        height: 1
        color: ThemeMode.theme.divider
    }
    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0
        AlertAction {
            objectName: "yesButton"
            text: actions.yesText
            onClicked: actions.yes()
        }
        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: ThemeMode.theme.divider
        }
        AlertAction {
            objectName: "noButton"
            text: actions.noText
            onClicked: actions.no()
        }
    }

    component AlertAction: AbstractButton {
        id: action
        Layout.fillWidth: true
        Layout.fillHeight: true
        font.family: "Vazirmatn"
        font.pixelSize: 16
        contentItem: Text {
            text: action.text
            textFormat: Text.PlainText
            font: action.font
            color: ThemeMode.theme.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: action.pressed ? ThemeMode.theme.divider : "transparent"
        }
    }
}
