import QtQuick
import QtQuick.Controls.Material
import Ravanik

// Chooses the first screen once, hosts the route stack, and lays the update prompt over it.
Item {
    id: upgrade
    property bool isLogin: false
    property bool isContactLogin: false
    readonly property alias stack: stack
    property var pageRoutes: []

    function firstScreen() {
        return FirstScreen.choose(isLogin, isContactLogin)
    }

    StackView {
        id: stack
        anchors.fill: parent
        focus: true
    }

    Connections {
        target: Navigator
        function onPushRequested(routeId, url, props) {
            stack.push(url, props)
            upgrade.pageRoutes.push(routeId)
            if (stack.currentItem)
                stack.currentItem.StackView.removed.connect(function() { Navigator.closeRoute(routeId) })
        }
        function onReplaceAllRequested(routeId, url, props) {
            stack.clear(StackView.Immediate)
            stack.push(url, props, StackView.Immediate)
            upgrade.pageRoutes = [routeId]
            if (stack.currentItem)
                stack.currentItem.StackView.removed.connect(function() { Navigator.closeRoute(routeId) })
        }
    }

    RouteHost {
        anchors.fill: parent
        onPageCloseRequested: function(routeId) {
            const at = upgrade.pageRoutes.indexOf(routeId)
            if (at < 0)
                return
            if (at === upgrade.pageRoutes.length - 1 && stack.depth > 1) {
                upgrade.pageRoutes.pop()
                stack.pop()
            }
        }
    }

    Component.onCompleted: {
        const contactMode = FirstScreen.guardsContact(upgrade.isLogin, upgrade.isContactLogin)
        Navigator.replaceAll(upgrade.firstScreen(), contactMode ? { contactMode: true } : {})
        // The prompt is built only when there is something to offer.
        if (UpdatePrompt.updateAvailable)
            Navigator.openDialog("UpdateDialog")
    }
}
