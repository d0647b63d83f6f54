import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The contact form: a new contact, or an edit when the controller says so. The fields
// live in the controller; a refused save keeps them.
Page {
    id: page
    objectName: "addContactPage"
    readonly property ContactController controller: view.controller as ContactController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool isEdit: controller ? controller.isEdit : false
    readonly property var errors: controller ? controller.formKey.errors : ({})
    property int routeId: 0
    property bool alive: true

    ControllerView { id: view; type: "ContactController" }

    Component.onCompleted: {
        routeId = Navigator.topRoute
        if (controller)
            controller.formKey.attach()
    }
    Component.onDestruction: {
        alive = false
        if (controller)
            controller.formKey.detach()
    }

    // A field the user changed loses the message of its last check.
    function edited(field) {
        if (controller)
            controller.formKey.clearError(field)
    }

    function submit() {
        const c = controller
        if (!c || c.isLoading)
            return
        const task = c.isEdit ? c.updateContact() : c.add()
        task.then(function(ok) {
            if (ok === true && page.alive)
                Navigator.closeRoute(page.routeId)
        })
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader { title: qsTr("contacts") }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 14

            TitleWidget {
                objectName: "formHeading"
                Layout.fillWidth: true
                title: page.isEdit ? qsTr("edit_contact") : qsTr("new_contact")
            }

            AuthField {
                id: nameField
                objectName: "nameField"
                label: qsTr("name")
                hint: qsTr("name")
                iconName: "person"
                text: page.controller ? page.controller.nameController : ""
                error: page.errors.name ?? ""
                onEdited: (text) => { page.edited("name"); if (page.controller) page.controller.nameController = text }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: qsTr("type")
                    color: page.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                }
                ComboBox {
                    id: typeBox
                    objectName: "typeField"
                    Layout.fillWidth: true
                    implicitHeight: 50
                    font.family: "Vazirmatn"
                    model: page.controller ? page.controller.contactTypes : null
                    textRole: "label"
                    valueRole: "value"
                    readonly property var chosen: page.controller ? page.controller.selectedType : null
                    // The controller's choice, shown by its label; -1 while none is chosen.
                    currentIndex: chosen === null || chosen === undefined ? -1 : indexOfValue(chosen)
                    displayText: currentIndex < 0 ? qsTr("type") : qsTr(currentText)
                    delegate: ItemDelegate {
                        id: typeItem
                        required property var model
                        objectName: "type_" + typeItem.model.value
                        width: ListView.view.width
                        text: qsTr(typeItem.model.label)
                        font.family: "Vazirmatn"
                        highlighted: ListView.isCurrentItem
                    }
                    onActivated: (index) => {
                        page.controller.formKey.clearError("type")
                        page.controller.setType(valueAt(index))
                    }
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: (page.errors.type ?? "") !== "" ? "#D32F2F" : page.theme.fieldOutline
                    }
                }
                Text {
                    objectName: "typeError"
                    visible: (page.errors.type ?? "") !== ""
                    Layout.fillWidth: true
                    text: visible ? qsTr(page.errors.type) : ""
                    color: "#D32F2F"
                    font.family: "Vazirmatn"
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignLeft
                }
            }

            AuthField {
                id: phoneField
                objectName: "phoneField"
                label: qsTr("phone")
                hint: qsTr("phone")
                iconName: "phone"
                inputHints: Qt.ImhDialableCharactersOnly
                text: page.controller ? page.controller.phoneController : ""
                error: page.errors.phone ?? ""
                onEdited: (text) => { page.edited("phone"); if (page.controller) page.controller.phoneController = text }
            }

            AuthField {
                id: usernameField
                objectName: "usernameField"
                label: qsTr("username")
                hint: qsTr("username")
                iconName: "alternate_email"
                inputHints: Qt.ImhNoAutoUppercase + Qt.ImhLatinOnly
                text: page.controller ? page.controller.usernameController : ""
                error: page.errors.username ?? ""
                // Characters outside the user name's set are refused as they are typed.
                input.validator: RegularExpressionValidator { regularExpression: /[0-9a-zA-Z@#$_]*/ }
                onEdited: (text) => { page.edited("username"); if (page.controller) page.controller.usernameController = text }
            }

            AuthField {
                id: noteField
                objectName: "noteField"
                label: qsTr("note")
                hint: qsTr("note")
                iconName: "notes"
                text: page.controller ? page.controller.noteController : ""
                error: page.errors.note ?? ""
                onEdited: (text) => { page.edited("note"); if (page.controller) page.controller.noteController = text }
            }

            AppButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: page.isEdit ? qsTr("update") : qsTr("submit")
                color: page.theme.primary
                isLoading: page.controller ? page.controller.isLoading : false
                pressedAction: function() { page.submit() }
            }
        }
    }
}
