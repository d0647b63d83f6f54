import QtQuick
import QtQuick.Controls.Material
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

    // The entry and what it needs (its animation's module among them) are compiled
    // only while locked.
    Loader {
        id: lockLoader
        anchors.fill: parent
        active: lock.locked
        source: active ? Qt.resolvedUrl("PinLockView.qml") : ""
    }
    Connections {
        target: lockLoader.item
        ignoreUnknownSignals: true
        function onUnlock() { lock.unlocked = true }
    }
    Loader {
        anchors.fill: parent
        active: !lock.locked && !lock.contactMode
        sourceComponent: guarded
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
}
