import QtQuick
import QtQuick.Controls.Material
import Ravanik

// The PIN entry of the lock; a right PIN calls `unlock`.
Page {
    id: view
    objectName: "pinLockView"
    signal unlock()
    background: Rectangle { color: ThemeMode.theme.scaffold }
    PinEntryView {
        id: entry
        objectName: "pinEntry"
        anchors.fill: parent
        title: AppInfo.title
        subtitle: qsTr("security_pin_lock_instruction")
        Component.onCompleted: Qt.callLater(entry.forceActiveFocus)
        onEntered: (pin) => {
            const result = PinLock.check(pin)
            if (result === "accepted") {
                Haptics.lightImpact()
                view.unlock()
            } else if (result === "waiting") {
                entry.clear()
            } else {
                entry.reject(qsTr("security_pin_invalid"))
            }
        }
    }
}
