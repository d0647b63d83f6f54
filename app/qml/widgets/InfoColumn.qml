pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Ravanik

// A scrolling column of read-only texts aligned to the start edge: a heading, a
// note, an introduction and titled sections, with a margin of 16.
Flickable {
    id: info
    property string heading: ""
    property string note: ""
    property string intro: ""
    // [{ title, text }]
    property var sections: []
    // Whether the last section's text is justified like the others.
    property bool lastJustified: true

    // Each paragraph runs in the language's direction, also when it starts with a
    // word of the other script (the product title in an English text).
    function directed(text) {
        return (Language.rtl ? "\u200F" : "\u200E") + text
    }

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    Column {
        id: column
        x: 16
        y: 16
        width: info.width - 32
        spacing: 0

        Text {
            objectName: "infoHeading"
            width: parent.width
            text: info.directed(info.heading)
            font.family: "Vazirmatn"
            font.pixelSize: 24
            font.bold: true
            color: ThemeMode.theme.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "infoNote"
            width: parent.width
            text: info.directed(info.note)
            font.family: "Vazirmatn"
            font.pixelSize: 14
            color: ThemeMode.theme.subtleText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "infoIntro"
            width: parent.width
            text: info.directed(info.intro)
            textFormat: Text.PlainText
            font.family: "Vazirmatn"
            font.pixelSize: 16
            lineHeight: 1.2
            color: ThemeMode.theme.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
        }
        Repeater {
            model: info.sections
            Column {
                id: section
                required property int index
                required property var modelData
                width: column.width
                Item { width: 1; height: 16 }
                Text {
                    width: parent.width
                    text: info.directed(section.modelData.title)
                    font.family: "Vazirmatn"
                    font.pixelSize: 16
                    font.bold: true
                    color: ThemeMode.theme.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "infoSectionText"
                    width: parent.width
                    text: info.directed(section.modelData.text)
                    textFormat: Text.PlainText
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    lineHeight: 1.2
                    color: ThemeMode.theme.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: info.lastJustified || section.index < info.sections.length - 1
                                         ? Text.AlignJustify : Text.AlignLeft
                }
            }
        }
    }
}
