import QtQuick
import QtQuick.Controls
import Ravanik

// Opens Navigator's dialog routes in the window's overlay and closes them again. A
// route closing that is none of its dialogs is passed on as pageCloseRequested.
Item {
    id: host
    property var dialogs: ({})

    signal pageCloseRequested(int routeId)

    Connections {
        target: Navigator
        function onDialogRequested(routeId, url, props) {
            const component = Qt.createComponent(url)
            if (component.status !== Component.Ready) {
                console.warn("dialog cannot be made:", url, component.errorString())
                Navigator.closeRoute(routeId)
                return
            }
            // Attached to the Item: inside Connections, Overlay.overlay has no window.
            const dialog = component.createObject(host.Overlay.overlay, props)
            if ("routeId" in dialog)
                dialog.routeId = routeId
            host.dialogs[routeId] = dialog
            dialog.closed.connect(function() {
                delete host.dialogs[routeId]
                Navigator.closeRoute(routeId)
                dialog.destroy()
            })
            dialog.open()
        }
        function onCloseRequested(routeId) {
            const dialog = host.dialogs[routeId]
            if (dialog) {
                delete host.dialogs[routeId]
                dialog.close()
                return
            }
            host.pageCloseRequested(routeId)
        }
    }
}
