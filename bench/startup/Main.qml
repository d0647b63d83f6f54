import QtQuick

Rectangle {
    width: 410
    height: 770
    Text { anchors.centerIn: parent; text: "Ravanik" }
}
