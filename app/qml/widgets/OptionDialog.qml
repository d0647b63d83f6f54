pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A simple choice dialog: one row per option, marked with a radio before it or a
// check after it. Choosing closes the dialog and then reports the choice.
AppDialog {
    id: dialog
    // [{ value, label, icon }]
    property var options: []
    property var current
    property bool radioMarks: false
    // Run with the chosen value, for dialogs opened through Navigator.
    property var onChosenValue: null
    signal chosen(var value)

    topPadding: 8
    bottomPadding: 12
    leftPadding: 8
    rightPadding: 8

    function choose(value) {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
        chosen(value)
        const action = onChosenValue
        if (typeof action === "function")
            action(value)
    }

    // The only id inside is the delegate's own.
    // qmllint disable deferred-property-id
    contentItem: Column {
        // qmllint enable deferred-property-id
        spacing: 2
        Repeater {
            model: dialog.options
            delegate: ItemDelegate {
                id: option
                required property var modelData
                objectName: "option_" + option.modelData.value
                readonly property bool selected: option.modelData.value === dialog.current
                width: parent.width
                height: 50
                leftPadding: 12
                rightPadding: 12
                Accessible.name: option.modelData.label
                onClicked: dialog.choose(option.modelData.value)
                contentItem: RowLayout {
                    spacing: 12
                    Icon {
                        visible: dialog.radioMarks
                        name: option.selected ? "radio_button_checked" : "radio_button_unchecked"
                        size: 22
                        color: option.selected ? ThemeMode.theme.primary : ThemeMode.theme.subtleText
                    }
                    Icon {
                        visible: !dialog.radioMarks && option.modelData.icon !== undefined
                        name: option.modelData.icon || ""
                        size: 22
                        color: ThemeMode.theme.primary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: option.modelData.label
                        font.pixelSize: 15
                        font.family: "Vazirmatn"
                        color: ThemeMode.theme.text
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Icon {
                        objectName: "checkMark"
                        visible: !dialog.radioMarks && option.selected
                        name: "check"
                        size: 22
                        color: ThemeMode.theme.primary
                    }
                }
            }
        }
    }
}
