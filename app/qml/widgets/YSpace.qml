import QtQuick
// A vertical gap.
Item { property real spaceHeight: 0; implicitWidth: 0; implicitHeight: spaceHeight }
