import QtQuick

// A Material Design icon by its ligature name.
Text {
    property string name
    property int size: 24
    text: name
    font.family: "Ravanik Icons"
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
