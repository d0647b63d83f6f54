pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The receipt of one transaction, drawn at a fixed width and shared as a PNG image
// three times its size on screen.
Page {
    id: page
    objectName: "transactionReceiptPage"
    property var transaction: ({})
    property bool isCredit: false
    // Currency text and contact's name; the transaction's own when null or undefined.
    property var currency: null
    property var contactName: null

    readonly property var texts: receipt.texts
    readonly property bool english: texts.english === true
    readonly property color statusColor: isCredit ? "#16965F" : "#D43F3F"
    readonly property color statusTint: Qt.rgba(statusColor.r, statusColor.g, statusColor.b, 0.12)

    // Numbers and the currency beside them read left to right inside Persian text.
    function _isolate(text) {
        return "\u2066" + text + "\u2069"
    }

    // A line that reads in the receipt's direction whatever script it starts with.
    function _inReceiptDirection(text) {
        return (english ? "\u200E" : "\u200F") + text
    }

    // Captures the receipt after its frame is drawn and hands it to the sharing
    // service; target 0 save as, 1 copy, 2 open.
    function shareReceipt(target) {
        if (!page.visible || !receiptFrame.Window.window)
            return
        const grabbing = receiptFrame.grabToImage(function(result) {
            receipt.share(result.image, target)
        }, Qt.size(receiptFrame.width * 3, receiptFrame.height * 3))
        if (!grabbing)
            receipt.share(null, target)
    }

    TransactionReceipt {
        id: receipt
        transaction: page.transaction
        isCredit: page.isCredit
        currency: page.currency
        contactName: page.contactName
    }

    background: Rectangle { color: "#F1F5F4" }
    header: AppBar {
        title: page.texts.title || ""
        ToolButton {
            id: shareButton
            objectName: "receiptShareButton"
            enabled: !receipt.sharing
            contentItem: Icon { name: "share"; color: ThemeMode.theme.text }
            onClicked: shareMenu.open()
            Menu {
                id: shareMenu
                objectName: "receiptShareMenu"
                y: shareButton.height
                MenuItem { objectName: "receiptSaveAs"; text: qsTr("receipt_save_as"); onTriggered: page.shareReceipt(0) }
                MenuItem { objectName: "receiptCopyImage"; text: qsTr("receipt_copy_image"); onTriggered: page.shareReceipt(1) }
                MenuItem { objectName: "receiptOpen"; text: qsTr("receipt_open"); onTriggered: page.shareReceipt(2) }
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: receiptFrame.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: receiptFrame
            objectName: "receiptFrame"
            x: (scroller.width - width) / 2
            y: 16
            width: Math.min(390, scroller.width - 32)
            height: card.height + 18 + 22
            color: "#23A464"
            LayoutMirroring.enabled: !page.english
            LayoutMirroring.childrenInherit: true

            Rectangle {
                id: card
                x: 14
                y: 18
                width: parent.width - 28
                height: column.implicitHeight + 32
                radius: 6
                color: "white"

                ColumnLayout {
                    id: column
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "receiptHeading"
                            Layout.fillWidth: true
                            text: page.texts.heading || ""
                            textFormat: Text.PlainText
                            font.family: "Vazirmatn"
                            font.pixelSize: 30
                            font.weight: Font.Black
                            color: "#075CA8"
                            horizontalAlignment: Text.AlignLeft
                        }
                        Image {
                            Layout.preferredWidth: 45
                            Layout.preferredHeight: 45
                            source: "qrc:/Ravanik/assets/images/logo.jpg"
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                    }

                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "check_circle"
                        size: 34
                        color: page.statusColor
                    }
                    Text {
                        objectName: "receiptSuccessLine"
                        Layout.fillWidth: true
                        text: page.texts.successLine || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: "Vazirmatn"
                        font.pixelSize: 19
                        font.bold: true
                        color: page.statusColor
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        objectName: "receiptDateLine"
                        Layout.fillWidth: true
                        text: page._inReceiptDirection(page.texts.dateLine || "")
                        textFormat: Text.PlainText
                        font.family: "Vazirmatn"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "#1F2B44"
                        horizontalAlignment: Text.AlignHCenter
                    }

                    ReceiptDashedLine {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        Layout.bottomMargin: 14
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: amountRow.implicitHeight + 24
                        radius: 10
                        color: page.statusTint
                        RowLayout {
                            id: amountRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 8
                            Icon {
                                name: page.isCredit ? "south_west" : "north_east"
                                size: 24
                                color: page.statusColor
                            }
                            Text {
                                objectName: "receiptAmount"
                                Layout.fillWidth: true
                                text: page._isolate(page.texts.amountText || "")
                                textFormat: Text.PlainText
                                font.family: "Vazirmatn"
                                font.pixelSize: 23
                                font.weight: Font.Black
                                color: page.statusColor
                                maximumLineCount: 1
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 12
                                horizontalAlignment: Text.AlignRight
                            }
                            Text {
                                text: page.texts.amountLabel || ""
                                textFormat: Text.PlainText
                                font.family: "Vazirmatn"
                                font.pixelSize: 15
                                font.bold: true
                                color: page.statusColor
                            }
                        }
                    }

                    Text {
                        objectName: "receiptBalance"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        text: page._inReceiptDirection((page.texts.balanceLabel || "") + ": "
                              + page._isolate(page.texts.balanceText || "") + " (" + (page.texts.statusWord || "") + ")")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: "Vazirmatn"
                        font.pixelSize: 15
                        font.weight: Font.Black
                        color: page.statusColor
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        objectName: "receiptSentence"
                        Layout.fillWidth: true
                        text: page._inReceiptDirection(page.texts.sentence || "")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: "Vazirmatn"
                        font.pixelSize: 13
                        font.bold: true
                        color: page.statusColor
                        horizontalAlignment: Text.AlignHCenter
                    }

                    Repeater {
                        model: [
                            { name: "receiptType", label: page.texts.typeLabel, value: page.texts.typeText, size: 16, strong: false, lines: 2 },
                            { name: "receiptContact", label: page.texts.contactLabel, value: page.texts.contactText, size: 16, strong: false, lines: 2 },
                            { name: "receiptNumber", label: page.texts.numberLabel, value: page.texts.numberText, size: 17, strong: true, lines: 1 },
                            { name: "receiptDescription", label: page.texts.descriptionLabel, value: page.texts.descriptionText, size: 16, strong: false, lines: 2 }
                        ]
                        delegate: Rectangle {
                            id: detailRow
                            required property var modelData
                            Layout.fillWidth: true
                            implicitHeight: Math.max(row.implicitHeight, 24) + 20
                            radius: 4
                            color: "#F6F7F9"
                            RowLayout {
                                id: row
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                spacing: 10
                                Text {
                                    text: detailRow.modelData.label || ""
                                    textFormat: Text.PlainText
                                    font.family: "Vazirmatn"
                                    font.pixelSize: 15
                                    font.bold: true
                                    color: "#8B8F98"
                                }
                                Text {
                                    objectName: detailRow.modelData.name
                                    Layout.fillWidth: true
                                    text: detailRow.modelData.value && String(detailRow.modelData.value).trim() !== "" ? detailRow.modelData.value : "-"
                                    textFormat: Text.PlainText
                                    font.family: "Vazirmatn"
                                    font.pixelSize: detailRow.modelData.size
                                    font.weight: detailRow.modelData.strong ? Font.Black : Font.Normal
                                    color: "#101827"
                                    wrapMode: detailRow.modelData.lines > 1 ? Text.Wrap : Text.NoWrap
                                    maximumLineCount: detailRow.modelData.lines
                                    elide: Text.ElideRight
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 12
                                    horizontalAlignment: Text.AlignRight
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: footer.implicitHeight + 20
                        radius: 10
                        color: "#F4F6F8"
                        Text {
                            id: footer
                            objectName: "receiptFooter"
                            anchors.centerIn: parent
                            width: parent.width - 20
                            text: page.texts.footer || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: "Vazirmatn"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: "#6B7280"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
        }
    }
}
