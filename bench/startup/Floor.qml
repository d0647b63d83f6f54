import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

ApplicationWindow {
    width: 410
    height: 770
    font.family: "Vazirmatn"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    StackView {
        anchors.fill: parent
        initialItem: Page {
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                Text { text: "خوش آمدید"; font.pixelSize: 26; font.bold: true }
                Text { text: "به حساب خود وارد شوید"; font.pixelSize: 15 }
                Text {
                    Layout.fillWidth: true
                    text: "اطلاعات حساب شما امن نگهداری می‌شود و فقط در دسترس خود شماست."
                    wrapMode: Text.Wrap
                }
                Text { text: "ایمیل" }
                TextField { Layout.fillWidth: true; placeholderText: "example@mail.com" }
                Text { text: "رمز عبور" }
                TextField { Layout.fillWidth: true; echoMode: TextInput.Password }
                Button { text: "رمز عبور را فراموش کرده‌اید؟"; flat: true }
                Button { Layout.fillWidth: true; text: "ورود"; highlighted: true }
                Button { text: "ثبت نام کنید"; flat: true }
                Button { text: "ورود مشتریان"; flat: true }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
