import QtQuick
import QtQuick.Controls
import Ravanik

// Guards the start of a signed-in session: while the lock is on and no correct PIN
// has been entered it shows the PIN entry, otherwise the shell (or, in the contact
// mode, the contact's own page), in place. Whether
// to lock is decided again when every screen is rebuilt (a change of language or
// calendar), not the moment the lock is turned on.
Item {
    id: lock
    objectName: "pinLockScreen"
    property bool unlocked: false
    // Guards the contact's own page instead of the shell.
    property bool contactMode: false
    readonly property bool locked: decide(CalendarChoice.revision, Language.code)

    function decide(revision, language) {
        return !unlocked && PinLock.isEnabledNow()
    }

    Loader {
        anchors.fill: parent
        active: lock.locked || !lock.contactMode
        sourceComponent: lock.locked ? lockView : guarded
    }
    // Compiled only in the contact mode.
    Loader {
        objectName: "guardedContactPage"
        anchors.fill: parent
        active: !lock.locked && lock.contactMode
        source: active ? Qt.resolvedUrl("../pages/AuthContactDetailPage.qml") : ""
    }

    Component {
        id: guarded
        MainScreen {}
    }

    Component {
        id: lockView
        Page {
            objectName: "pinLockView"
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
                        lock.unlocked = true
                    } else if (result === "waiting") {
                        entry.clear()
                    } else {
                        entry.reject(qsTr("security_pin_invalid"))
                    }
                }
            }
        }
    }
}
