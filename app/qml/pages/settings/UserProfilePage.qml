import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import Ravanik

// The signed-in owner's account: picture, name, e-mail and join date. Shows the user
// already held at once and reads the account again after the first frame.
Page {
    id: page
    objectName: "userProfilePage"
    readonly property AuthController auth: authView.controller as AuthController
    readonly property bool hasUser: auth ? auth.hasUser === true : false
    readonly property var user: hasUser ? auth.user : null

    function shown(text) {
        return text !== undefined && text !== null && String(text).trim() !== "" ? String(text) : "-"
    }

    ControllerView { id: authView; type: "AuthController" }

    // After the first frame: the request's answer (or its failure) comes later.
    // Qt.callLater is a method; the tool's type table lists it as a plain value.
    // qmllint disable type
    Component.onCompleted: Qt.callLater(function() {
        // qmllint enable type
        const refresh = function() { if (page.auth && page.auth.getInfo) page.auth.getInfo() }
        const window = page.Window.window
        if (!window) {
            refresh()
            return
        }
        const once = function() {
            window.frameSwapped.disconnect(once)
            refresh()
        }
        window.frameSwapped.connect(once)
    })

    background: Rectangle { color: ThemeMode.theme.scaffold }
    header: AppBar { title: qsTr("user_account") }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 30
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: column
            x: 15
            y: 15
            width: flick.width - 30
            spacing: 10

            Item {
                id: avatar
                objectName: "avatar"
                readonly property url source: page.auth && page.auth.avatarUrl ? page.auth.avatarUrl : ""
                readonly property bool showsPicture: picture.status === Image.Ready
                width: 100
                height: 100
                anchors.horizontalCenter: parent.horizontalCenter

                Rectangle {
                    anchors.fill: parent
                    radius: 50
                    color: ThemeMode.theme.card
                }
                // Also while the picture loads and when it cannot be loaded.
                Icon {
                    objectName: "avatarPlaceholder"
                    anchors.centerIn: parent
                    visible: !avatar.showsPicture
                    name: "account_circle"
                    size: 100
                    color: ThemeMode.theme.primary
                }
                Image {
                    id: picture
                    objectName: "avatarImage"
                    anchors.fill: parent
                    source: avatar.source
                    sourceSize.width: 200
                    sourceSize.height: 200
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: false
                    visible: avatar.showsPicture
                }
                // Rounds the picture: the scaffold colour outside the circle.
                Shape {
                    anchors.fill: parent
                    visible: avatar.showsPicture
                    ShapePath {
                        fillColor: ThemeMode.theme.scaffold
                        strokeColor: "transparent"
                        fillRule: ShapePath.OddEvenFill
                        startX: 0; startY: 0
                        PathLine { x: 100; y: 0 }
                        PathLine { x: 100; y: 100 }
                        PathLine { x: 0; y: 100 }
                        PathLine { x: 0; y: 0 }
                        PathMove { x: 0; y: 50 }
                        PathArc { x: 100; y: 50; radiusX: 50; radiusY: 50 }
                        PathArc { x: 0; y: 50; radiusX: 50; radiusY: 50 }
                    }
                }
            }
            Item { width: 1; height: 10 }
            InfoTile {
                objectName: "nameRow"
                width: parent.width
                iconName: "account_circle"
                title: qsTr("username")
                subtitle: page.shown(page.user ? page.user.name : "")
            }
            InfoTile {
                objectName: "emailRow"
                width: parent.width
                iconName: "email"
                title: qsTr("email")
                subtitle: page.shown(page.user ? page.user.email : "")
            }
            InfoTile {
                objectName: "joinDateRow"
                width: parent.width
                iconName: "calendar_month"
                title: qsTr("join_date")
                subtitle: page.user && String(page.user.date).trim() !== ""
                          ? (CalendarChoice.revision, AppCalendar.format(page.user.date)) : "-"
            }
        }
    }
}
