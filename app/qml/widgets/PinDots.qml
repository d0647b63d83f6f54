pragma ComponentBehavior: Bound
import QtQuick
import Ravanik

// The four dots of a PIN entry, always left to right: the first `count` filled in
// the accent colour (the error colour while `hasError`).
Row {
    id: dots
    property int count: 0
    property bool hasError: false
    readonly property color accent: hasError ? "#E53935" : ThemeMode.theme.primary

    spacing: 16
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: 4
        Rectangle {
            id: dot
            required property int index
            objectName: "pinDot" + dot.index
            readonly property bool filled: dot.index < dots.count
            width: 14
            height: 14
            radius: 7
            color: filled ? dots.accent : "transparent"
            border.width: 1.4
            border.color: filled || dots.hasError ? dots.accent : ThemeMode.theme.divider
            Behavior on color { ColorAnimation { duration: 140 } }
            Behavior on border.color { ColorAnimation { duration: 140 } }
        }
    }
}
