import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// One transaction in a list: type arrow, title and sub-line, amount with the
// balance after it, and the share button that opens its receipt. Keeps no state.
Rectangle {
    id: card
    objectName: "transactionCard"
    // The transaction shown (a Transaction value or an object with its fields).
    property var transaction: ({})
    // Currency text; the transaction's own when null or undefined.
    property var currency: null
    // The contact's name; the transaction's own when null or undefined.
    property var contactName: null
    // A click and a press-and-hold on the card.
    signal tapped()
    signal longPressed()
    // Title: the contact's name (else the type label).
    property bool showContact: false
    // Sub-line: the time (else the date).
    property bool showTime: false

    readonly property themeData theme: ThemeMode.theme
    readonly property bool _isCredit: transaction && transaction.type === "credit"
    readonly property color typeColor: _isCredit ? "#2E7D32" : "#D32F2F"
    readonly property string shownCurrency: currency !== null && currency !== undefined ? String(currency)
                                          : (transaction && transaction.currency ? transaction.currency : "")
    readonly property string shownContact: contactName !== null && contactName !== undefined ? String(contactName)
                                         : (transaction && transaction.contact ? transaction.contact : "")

    function _typeLabel() {
        return _isCredit ? qsTr("credit") : qsTr("debit")
    }
    function _formatTransactionNo() {
        return TransactionFormat.formatTransactionNo(transaction ? transaction.transaction_no : null)
    }
    function _formatTime() {
        return TransactionFormat.formatTime(transaction ? transaction.transaction_date : "", showTime, Language.code)
    }
    // Shown numbers read left to right inside right-to-left text, the minus sign
    // in front (a left-to-right embedding).
    function _isolate(text) {
        return "\u202A" + text + "\u202C"
    }
    // A line that reads in the screen's direction whatever script it starts with
    // (a right-to-left or left-to-right mark in front).
    function _inScreenDirection(text) {
        return (Language.rtl ? "\u200F" : "\u200E") + text
    }
    // The currency (an isolate, so a Persian name never reorders the number beside
    // it) before the amount.
    function _formatAmount(value) {
        const amount = _isolate(TransactionFormat.formatAmount(Number(value) || 0))
        return shownCurrency.trim() === "" ? amount : "\u2068" + shownCurrency + "\u2069 " + amount
    }
    function _whenText() {
        const time = _formatTime()
        if (time !== "")
            return time
        const date = transaction ? transaction.transaction_date : ""
        return CalendarChoice.revision, AppCalendar.format(date)
    }
    function _subLine() {
        const number = _formatTransactionNo()
        const when = _isolate(_whenText())
        return number === "" ? when : _isolate(number) + " • " + when
    }
    function _openReceipt() {
        Navigator.push("pages/transactions/TransactionReceiptPage", {
            transaction: transaction,
            isCredit: _isCredit,
            currency: currency,
            contactName: contactName
        })
    }

    implicitWidth: 380
    implicitHeight: Math.max(72, content.implicitHeight + 20)
    radius: 12
    color: theme.card
    border.width: 1
    border.color: Qt.rgba(typeColor.r, typeColor.g, typeColor.b, 0.2)

    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
        onPressAndHold: card.longPressed()
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        Rectangle {
            objectName: "typeBox"
            Layout.preferredWidth: 38
            Layout.preferredHeight: 38
            Layout.alignment: Qt.AlignVCenter
            radius: 10
            color: Qt.rgba(card.typeColor.r, card.typeColor.g, card.typeColor.b, 0.12)
            Icon {
                objectName: "typeArrow"
                anchors.centerIn: parent
                name: card._isCredit ? "south_west" : "north_east"
                color: card.typeColor
                size: 22
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: card.showContact && card.shownContact.trim() !== "" ? card.shownContact : card._typeLabel()
                textFormat: Text.PlainText
                font.family: "Vazirmatn"
                font.pixelSize: 15
                font.bold: true
                color: card.theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Icon {
                    name: "schedule"
                    size: 13
                    color: card.theme.subtleText
                }
                Text {
                    objectName: "subLine"
                    Layout.fillWidth: true
                    text: card._subLine()
                    textFormat: Text.PlainText
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    color: card.theme.subtleText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        ColumnLayout {
            Layout.maximumWidth: 145
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Text {
                objectName: "amount"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 145
                text: card._inScreenDirection(card._formatAmount(card.transaction ? card.transaction.amount : 0))
                textFormat: Text.PlainText
                font.family: "Vazirmatn"
                font.pixelSize: 18
                font.bold: true
                color: card.typeColor
                // A long amount gets smaller rather than cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
                horizontalAlignment: Text.AlignRight
            }
            Text {
                objectName: "balance"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 145
                text: card._inScreenDirection(qsTr("balance") + ": "
                                              + card._formatAmount(card.transaction ? card.transaction.balance_after : 0))
                textFormat: Text.PlainText
                font.family: "Vazirmatn"
                font.pixelSize: 11
                color: card.theme.subtleText
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                maximumLineCount: 1
                horizontalAlignment: Text.AlignRight
            }
        }

        ToolButton {
            objectName: "shareButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignVCenter
            padding: 0
            contentItem: Icon { name: "share"; color: card.typeColor; size: 20 }
            ToolTip.text: qsTr("share_transaction")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: card._openReceipt()
        }
    }
}
