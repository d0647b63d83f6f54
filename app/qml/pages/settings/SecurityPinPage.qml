import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// Turns the start-up PIN lock on, changes its PIN and turns it off. A flow lives in
// the page alone: closing it or the page drops it without touching the store.
//   enable:  newPin, confirm
//   change:  current, newPin, confirm
//   disable: current
Page {
    id: page
    objectName: "securityPinPage"
    // "enable", "change", "disable" or "" when no flow is under way.
    property string action: ""
    // "current", "newPin", "confirm" or "".
    property string step: ""
    property string firstPin: ""
    readonly property bool isSettingPin: action !== "" && step !== ""

    function startFlow(newAction, firstStep) {
        entry.clear()
        action = newAction
        step = firstStep
        firstPin = ""
        entry.forceActiveFocus()
    }
    function startEnable() { startFlow("enable", "newPin") }
    function startChange() { startFlow("change", "current") }
    function startDisable() { startFlow("disable", "current") }
    function cancelFlow() {
        entry.clear()
        action = ""
        step = ""
        firstPin = ""
    }
    // Runs after the entry's pause; the step is the one in force now.
    function handleFullPin(pin) {
        if (!isSettingPin)
            return
        if (step === "current")
            handleCurrentPin(pin)
        else if (step === "newPin")
            handleNewPin(pin)
        else
            handleConfirmPin(pin)
    }
    function handleCurrentPin(pin) {
        const result = PinLock.check(pin)
        if (result === "waiting") {
            entry.clear()
            return
        }
        if (result !== "accepted") {
            entry.reject(qsTr("security_pin_current_invalid"))
            return
        }
        Haptics.lightImpact()
        if (action === "disable") {
            PinLock.disable()
            cancelFlow()
        } else {
            entry.clear()
            step = "newPin"
        }
    }
    function handleNewPin(pin) {
        Haptics.lightImpact()
        firstPin = pin
        entry.clear()
        step = "confirm"
    }
    function handleConfirmPin(pin) {
        if (pin !== firstPin) {
            entry.reject(qsTr("security_pin_mismatch"))
            step = "newPin"
            firstPin = ""
            return
        }
        Haptics.lightImpact()
        PinLock.enable(pin, action === "change")
        cancelFlow()
    }

    // Leaving the page ends its flow; a pending check does not run.
    StackView.onDeactivating: cancelFlow()
    StackView.onRemoved: cancelFlow()

    background: Rectangle { color: ThemeMode.theme.scaffold }
    header: AppBar {
        title: qsTr("security_pin")
        closing: page.isSettingPin
        onCloseClicked: page.cancelFlow()
    }

    ColumnLayout {
        id: settingsList
        objectName: "pinSettingsList"
        anchors.fill: parent
        anchors.margins: 15
        spacing: 10
        opacity: page.isSettingPin ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        InfoTile {
            id: lockTile
            objectName: "pinEnableTile"
            Layout.fillWidth: true
            iconName: PinLock.enabled ? "lock" : "lock_open"
            title: qsTr("security_pin_enable_4_digit")
            subtitle: PinLock.enabled ? qsTr("security_pin_enabled_subtitle") : qsTr("security_pin_disabled_subtitle")
            onClicked: PinLock.enabled ? page.startDisable() : page.startEnable()
            trailing: Switch {
                id: lockSwitch
                objectName: "pinSwitch"
                checked: PinLock.enabled
                // The switch only starts a flow; the store decides what it shows.
                onToggled: {
                    const on = checked
                    checked = Qt.binding(() => PinLock.enabled)
                    if (on)
                        page.startEnable()
                    else
                        page.startDisable()
                }
            }
        }
        InfoTile {
            objectName: "pinChangeTile"
            visible: PinLock.enabled
            Layout.fillWidth: true
            iconName: "password"
            title: qsTr("security_pin_change")
            subtitle: qsTr("security_pin_change_subtitle")
            onClicked: page.startChange()
            trailing: Icon {
                name: Language.rtl ? "chevron_left" : "chevron_right"
                size: 22
                color: ThemeMode.theme.subtleText
            }
        }
        Item { Layout.fillHeight: true }
    }

    PinEntryView {
        id: entry
        objectName: "pinEntry"
        anchors.fill: parent
        opacity: page.isSettingPin ? 1 : 0
        visible: opacity > 0
        enabled: page.isSettingPin
        Behavior on opacity { NumberAnimation { duration: 180 } }
        title: page.action === "disable" ? qsTr("security_pin_disable_title")
             : page.action === "change" ? qsTr("security_pin_change_title")
             : qsTr("security_pin_enable_title")
        subtitle: page.step === "current" ? qsTr("security_pin_enter_current")
                : page.step === "newPin" ? qsTr("security_pin_enter_new")
                : qsTr("security_pin_enter_confirm")
        onEntered: (pin) => page.handleFullPin(pin)
    }
}
