import QtQuick

// The shade behind modal dialogs, sheets and the drawer: it dims the page in both
// themes (the style's own lightens it in the dark theme).
Rectangle {
    color: Qt.rgba(0, 0, 0, 0.5)
}
