import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The drawer's header card: the shop's logo and name, the signed-in user's name, and
// the current book.
Rectangle {
    id: header
    objectName: "drawerHeader"
    property string bookName: ""
    property AuthController auth: null
    readonly property themeData theme: ThemeMode.theme
    // Bumped when the account or the store profile signals a change.
    property int revision: 0
    signal bookClicked()

    ControllerView { id: storeView; type: "StoreProfileController" }
    Connections { target: storeView; function onUpdated() { header.revision++ } }
    Connections { target: header.auth; ignoreUnknownSignals: true; function onUpdated() { header.revision++ } }

    readonly property StoreProfileController storeController: storeView.controller as StoreProfileController
    readonly property var profile: (revision, storeController ? storeController.profile : null)
    readonly property string shopName: {
        const name = profile && profile.name ? String(profile.name).trim() : ""
        return name !== "" ? name : qsTr("app_title")
    }
    // A saved logo comes as an image address from the store profile; the asset otherwise.
    readonly property url logoSource: profile && String(profile.logoSource) !== "" ? profile.logoSource
                                                                                   : "qrc:/Ravanik/assets/images/logo.jpg"
    readonly property string userName: {
        revision
        const user = auth ? auth.user : null
        const name = user && user.name ? String(user.name) : ""
        return name !== "" ? name : qsTr("user_account")
    }

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: theme.primary

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        RowLayout {
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 58
                Layout.preferredHeight: 58
                radius: 12
                color: "white"
                Image {
                    objectName: "shopLogo"
                    anchors.fill: parent
                    anchors.margins: 4
                    source: header.logoSource
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    asynchronous: false
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "shopName"
                    Layout.fillWidth: true
                    text: header.shopName
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.Black
                    font.family: "Vazirmatn"
                    color: header.theme.onPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "userName"
                    Layout.fillWidth: true
                    text: header.userName
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.family: "Vazirmatn"
                    color: header.theme.onPrimary
                    opacity: 0.8
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        AbstractButton {
            id: strip
            objectName: "bookStrip"
            Layout.fillWidth: true
            implicitHeight: 40
            onClicked: header.bookClicked()
            background: Rectangle {
                radius: 10
                color: Qt.rgba(1, 1, 1, strip.down ? 0.28 : 0.16)
            }
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.preferredWidth: 2 }
                Icon { name: "book"; size: 20; color: header.theme.onPrimary }
                Text {
                    objectName: "drawerBookName"
                    Layout.fillWidth: true
                    text: header.bookName
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: true
                    font.family: "Vazirmatn"
                    color: header.theme.onPrimary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Icon { name: Language.rtl ? "chevron_left" : "chevron_right"; size: 20; color: header.theme.onPrimary }
                Item { Layout.preferredWidth: 2 }
            }
        }
    }
}
