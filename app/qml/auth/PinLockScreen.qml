import QtQuick
import Ravanik

// Guards the start of a signed-in session. No PIN lock can be enabled yet, so it
// passes straight to the guarded screen, in place.
Item {
    id: lock
    objectName: "pinLockScreen"
    MainScreen {
        anchors.fill: parent
    }
}
