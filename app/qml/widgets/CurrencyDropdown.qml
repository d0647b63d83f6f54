pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The currency choice of the book forms: a field that opens the currencies in list
// order, each shown as "name (symbol)" and valued by its id, with a search over the
// entries and a button that clears the choice.
ColumnLayout {
    id: root
    // The currency list model (CurrencyController.currencies).
    property var currencies: null
    // The chosen currency id; null when none.
    property var value: null
    // The message key of the last check; "" when none.
    property string error: ""
    property string iconName: ""
    readonly property themeData theme: ThemeMode.theme
    readonly property bool hasValue: value !== null && value !== undefined
    // The chosen entry's text, "" while none is chosen or the list lacks it.
    readonly property string shownText: {
        if (!hasValue || !currencies)
            return ""
        for (let i = 0; i < currencies.count; ++i) {
            const c = currencies.get(i)
            if (c.id === value)
                return entryText(c.name, c.symbol)
        }
        return ""
    }
    // An entry's id when chosen, null when the choice is cleared.
    signal chosen(var id)

    function entryText(name, symbol) {
        return name + " (" + symbol + ")"
    }
    function matches(name, symbol, text) {
        const q = text.trim().toLowerCase()
        return q === "" || entryText(name, symbol).toLowerCase().indexOf(q) >= 0
    }

    Layout.fillWidth: true
    spacing: 6

    Text {
        Layout.fillWidth: true
        text: qsTr("currency")
        color: root.theme.text
        font.family: "Vazirmatn"
        font.pixelSize: 14
        horizontalAlignment: Text.AlignLeft
    }

    AbstractButton {
        id: field
        objectName: "currencyField"
        Layout.fillWidth: true
        implicitHeight: 50
        Accessible.name: qsTr("currency")
        onClicked: {
            search.text = ""
            popup.open()
            search.forceActiveFocus()
        }
        background: Rectangle {
            radius: root.theme.fieldRadius
            color: root.theme.fieldFill
            border.color: root.error !== "" ? "#D32F2F" : (popup.opened ? root.theme.fieldFocused : root.theme.fieldOutline)
            border.width: popup.opened ? root.theme.fieldFocusedWidth : 1
        }
        contentItem: RowLayout {
            spacing: 8
            Icon {
                Layout.leftMargin: 12
                visible: root.iconName !== ""
                name: root.iconName
                size: 22
                color: root.theme.subtleText
            }
            Text {
                objectName: "currencyText"
                Layout.fillWidth: true
                Layout.leftMargin: root.iconName === "" ? 14 : 0
                text: root.shownText !== "" ? root.shownText : qsTr("currency")
                textFormat: Text.PlainText
                color: root.shownText !== "" ? root.theme.text : root.theme.subtleText
                font.family: "Vazirmatn"
                font.pixelSize: 15
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            IconButton {
                objectName: "clearCurrency"
                visible: root.hasValue
                iconName: "close"
                iconSize: 20
                Accessible.name: qsTr("clear")
                onClicked: root.chosen(null)
            }
            Icon {
                Layout.rightMargin: 10
                name: "arrow_drop_down"
                size: 24
                color: root.theme.subtleText
            }
        }
    }

    Text {
        objectName: "currencyError"
        visible: root.error !== ""
        Layout.fillWidth: true
        text: visible ? qsTr(root.error) : ""
        color: "#D32F2F"
        font.family: "Vazirmatn"
        font.pixelSize: 12
        horizontalAlignment: Text.AlignLeft
    }

    Popup {
        id: popup
        objectName: "currencyPopup"
        parent: field
        y: field.height + 2
        width: field.width
        height: Math.min(320, column.implicitHeight + topPadding + bottomPadding)
        padding: 8
        modal: true
        dim: false
        background: Rectangle {
            radius: 10
            color: root.theme.card
            border.color: root.theme.divider
        }
        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: 6
            TextField {
                id: search
                objectName: "currencySearch"
                Layout.fillWidth: true
                implicitHeight: 42
                placeholderText: qsTr("search")
                placeholderTextColor: root.theme.subtleText
                color: root.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 14
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                topPadding: 0
                bottomPadding: 0
                background: Rectangle {
                    radius: root.theme.fieldRadius
                    color: root.theme.fieldFill
                    border.color: root.theme.fieldOutline
                }
            }
            ListView {
                id: entries
                objectName: "currencyEntries"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 250)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.currencies
                delegate: ItemDelegate {
                    id: entry
                    required property int id
                    required property string name
                    required property string symbol
                    readonly property bool shown: root.matches(entry.name, entry.symbol, search.text)
                    objectName: "currency_" + entry.id
                    width: ListView.view.width
                    height: entry.shown ? 42 : 0
                    visible: entry.shown
                    highlighted: root.value === entry.id
                    text: root.entryText(entry.name, entry.symbol)
                    font.family: "Vazirmatn"
                    onClicked: {
                        popup.close()
                        root.chosen(entry.id)
                    }
                    contentItem: Text {
                        text: entry.text
                        textFormat: Text.PlainText
                        font: entry.font
                        color: root.theme.text
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
