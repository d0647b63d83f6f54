pragma ComponentBehavior: Bound
import QtQuick

// A strip 1 pixel high of dashes 8 long, one starting at every multiple of 14
// from the left edge.
Item {
    id: line
    implicitHeight: 1
    Repeater {
        model: Math.max(0, Math.ceil(line.width / 14))
        Rectangle {
            required property int index
            x: index * 14
            width: Math.min(8, line.width - x)
            height: 1
            color: "#D7DBE0"
        }
    }
}
