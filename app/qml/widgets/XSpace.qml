import QtQuick
// A horizontal gap.
Item { property real spaceWidth: 0; implicitWidth: spaceWidth; implicitHeight: 0 }
