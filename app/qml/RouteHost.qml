import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Ravanik

// Opens Navigator's dialog routes in the window's overlay and closes them again. A
// route closing that is none of its dialogs is passed on as pageCloseRequested.
Item {
    id: host
    property var dialogs: ({})
    // Attached to this Item: inside Connections, the overlay has no window.
    readonly property Item overlayLayer: T.Overlay.overlay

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
            const dialog = component.createObject(host.overlayLayer, props)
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
