import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The sign-in form from the style's controls alone: the band with the logo, the
// titles and the note, and the card with two fields, the links, the button and the
// floating support button.
ApplicationWindow {
    width: 410
    height: 770
    color: "#E8EEF7"
    font.family: "Vazirmatn"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Material.primary: "#427AB5"
    Material.accent: "#427AB5"
    Material.background: "#E8EEF7"

    component Glyph: Text {
        property int size: 22
        font.family: "Ravanik Icons"
        font.pixelSize: size
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    component Field: ColumnLayout {
        property string label
        property string hint
        property string glyph
        property bool password: false
        Layout.fillWidth: true
        spacing: 6
        Text { Layout.fillWidth: true; text: parent.label; color: "#1F2937"; font.pixelSize: 14; horizontalAlignment: Text.AlignLeft }
        TextField {
            Layout.fillWidth: true
            implicitHeight: 50
            placeholderText: parent.hint
            placeholderTextColor: "#64748B"
            font.pixelSize: 15
            echoMode: parent.password ? TextInput.Password : TextInput.Normal
            verticalAlignment: TextInput.AlignVCenter
            leftPadding: parent.password ? 44 : 14
            rightPadding: 44
            topPadding: 0
            bottomPadding: 0
            background: Rectangle { radius: 12; color: "#F1F5F9"; border.color: "#CBD5E1" }
            Glyph { text: parent.parent.glyph; color: "#64748B"; width: 44; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
            Glyph {
                visible: parent.parent.password
                text: "visibility_off"
                color: "#64748B"
                width: 44
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    StackView {
        anchors.fill: parent
        initialItem: Page {
            padding: 0
            background: Rectangle { color: "#E8EEF7" }
            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: width
                contentHeight: content.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Item {
                    id: content
                    width: flick.width
                    height: card.y + card.height + 24
                    Rectangle {
                        id: band
                        width: parent.width
                        height: bandColumn.implicitHeight + 76
                        color: "#427AB5"
                        radius: 28
                        Rectangle { width: parent.width; height: parent.radius; color: parent.color }
                        ColumnLayout {
                            id: bandColumn
                            x: 24
                            y: 36
                            width: parent.width - 48
                            spacing: 8
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 60
                                implicitHeight: 60
                                radius: 12
                                color: "white"
                                Image {
                                    anchors.centerIn: parent
                                    width: 52
                                    height: 52
                                    source: "qrc:/images/logo.jpg"
                                    asynchronous: true
                                    fillMode: Image.PreserveAspectFit
                                    smooth: true
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                text: "خوش آمدید"
                                color: "white"
                                font.bold: true
                                font.pixelSize: 26
                                horizontalAlignment: Text.AlignHCenter
                            }
                            Text {
                                Layout.fillWidth: true
                                text: "به حساب خود وارد شوید"
                                color: Qt.rgba(1, 1, 1, 0.9)
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignHCenter
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                implicitHeight: boxRow.implicitHeight + 24
                                radius: 12
                                color: Qt.rgba(1, 1, 1, 0.16)
                                RowLayout {
                                    id: boxRow
                                    anchors.fill: parent
                                    anchors.margins: 12
                                    spacing: 10
                                    Glyph { text: "shield"; color: "white"; size: 26 }
                                    Text {
                                        Layout.fillWidth: true
                                        text: "اطلاعات حساب شما امن نگهداری می‌شود و فقط در دسترس خود شماست."
                                        color: "white"
                                        font.pixelSize: 13
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        lineHeight: 1.15
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        id: card
                        x: 16
                        y: band.height - 36
                        width: parent.width - 32
                        height: form.implicitHeight + 40
                        radius: 24
                        color: "#E8EEF7"
                        ColumnLayout {
                            id: form
                            x: 20
                            y: 20
                            width: parent.width - 40
                            spacing: 14
                            Field { label: "ایمیل"; hint: "ایمیل خود را وارد کنید"; glyph: "email" }
                            Field { label: "رمز عبور"; hint: "رمز عبور خود را وارد کنید"; glyph: "lock"; password: true }
                            Button { Layout.alignment: Qt.AlignRight; text: "رمز عبور را فراموش کرده‌اید؟"; flat: true; font.bold: true; Material.foreground: "#427AB5" }
                            AbstractButton {
                                Layout.fillWidth: true
                                implicitHeight: 56
                                background: Rectangle { radius: 12; color: "#427AB5" }
                                contentItem: Text {
                                    text: "ورود"
                                    color: "white"
                                    font.pixelSize: 17
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignHCenter
                                spacing: 2
                                Text { text: "حساب ندارید؟"; color: "#64748B"; font.pixelSize: 14 }
                                Button { text: "ثبت نام کنید"; flat: true; font.bold: true; Material.foreground: "#427AB5" }
                            }
                            Button { Layout.alignment: Qt.AlignHCenter; text: "ورود مشتریان"; flat: true; font.bold: true; Material.foreground: "#64748B" }
                        }
                    }
                }
            }
            AbstractButton {
                width: 56
                height: 56
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                background: Rectangle { radius: 28; color: "#427AB5" }
                contentItem: Glyph { text: "support_agent"; color: "white"; size: 26 }
            }
        }
    }
}
