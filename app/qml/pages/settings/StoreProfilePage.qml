import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Ravanik

// The shop's name, address, phone numbers, slogan and logo. The fields edit copies;
// the profile changes only on save.
Page {
    id: page
    objectName: "storeProfilePage"
    readonly property StoreProfileController store: storeView.controller as StoreProfileController
    readonly property themeData theme: ThemeMode.theme
    property string logoBase64: ""
    property string nameError: ""
    readonly property url logoSource: store ? store.logoSourceOf(logoBase64) : ""

    ControllerView { id: storeView; type: "StoreProfileController" }
    Connections {
        target: page.store
        function onLogoPicked(logo) { page.logoBase64 = logo }
    }

    Component.onCompleted: {
        const p = store ? store.profile : null
        if (!p)
            return
        nameField.text = p.name
        addressField.text = p.address
        phoneField.text = p.phone_numbers
        sloganField.text = p.slogan
        logoBase64 = p.logo_base64
    }

    function save() {
        if (nameField.text.trim() === "") {
            nameError = "store_name_required"
            return false
        }
        nameError = ""
        return store.saveFields(nameField.text, addressField.text, phoneField.text, sloganField.text, logoBase64)
    }

    background: Rectangle { color: page.theme.scaffold }
    header: AppBar { title: qsTr("store_profile") }

    component ProfileField: ColumnLayout {
        id: field
        property string label
        property string hint
        property string iconName
        property string error
        property int lines: 1
        property alias text: area.text
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: field.label
            color: ThemeMode.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 14
            horizontalAlignment: Text.AlignLeft
        }
        TextArea {
            id: area
            objectName: "input"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(50, 26 * field.lines + 24)
            placeholderText: field.hint
            placeholderTextColor: ThemeMode.theme.subtleText
            color: ThemeMode.theme.text
            font.family: "Vazirmatn"
            font.pixelSize: 15
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            verticalAlignment: TextEdit.AlignVCenter
            horizontalAlignment: TextEdit.AlignLeft
            leftPadding: Language.rtl ? 14 : 44
            rightPadding: Language.rtl ? 44 : 14
            Keys.onReturnPressed: (event) => { event.accepted = field.lines <= 1 }
            background: Rectangle {
                radius: 14
                color: ThemeMode.theme.fieldFill
                border.color: field.error !== "" ? "#D32F2F"
                            : area.activeFocus ? ThemeMode.theme.fieldFocused : ThemeMode.theme.fieldOutline
                border.width: area.activeFocus ? ThemeMode.theme.fieldFocusedWidth : 1
            }
            Icon {
                name: field.iconName
                color: ThemeMode.theme.subtleText
                size: 22
                width: 44
                height: 50
                anchors.left: parent.left
                anchors.top: parent.top
            }
        }
        Text {
            objectName: "error"
            visible: field.error !== ""
            Layout.fillWidth: true
            text: field.error !== "" ? qsTr(field.error) : ""
            color: "#D32F2F"
            font.family: "Vazirmatn"
            font.pixelSize: 12
            horizontalAlignment: Text.AlignLeft
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            Item {
                id: preview
                objectName: "logoPreview"
                readonly property bool showsLogo: logo.status === Image.Ready
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 116
                Layout.preferredHeight: 116
                Rectangle {
                    anchors.fill: parent
                    radius: 58
                    color: Qt.rgba(page.theme.primary.r, page.theme.primary.g, page.theme.primary.b, 0.15)
                }
                Icon {
                    objectName: "storefrontIcon"
                    anchors.centerIn: parent
                    visible: !preview.showsLogo
                    name: "storefront"
                    size: 54
                    color: page.theme.primary
                }
                Image {
                    id: logo
                    objectName: "logoImage"
                    anchors.fill: parent
                    source: page.logoSource
                    sourceSize.width: 232
                    sourceSize.height: 232
                    fillMode: Image.PreserveAspectCrop
                    visible: preview.showsLogo
                    cache: false
                }
                // Rounds the logo: the scaffold colour outside the circle.
                Shape {
                    anchors.fill: parent
                    visible: preview.showsLogo
                    ShapePath {
                        fillColor: page.theme.scaffold
                        strokeColor: "transparent"
                        fillRule: ShapePath.OddEvenFill
                        startX: 0; startY: 0
                        PathLine { x: 116; y: 0 }
                        PathLine { x: 116; y: 116 }
                        PathLine { x: 0; y: 116 }
                        PathLine { x: 0; y: 0 }
                        PathMove { x: 0; y: 58 }
                        PathArc { x: 116; y: 58; radiusX: 58; radiusY: 58 }
                        PathArc { x: 0; y: 58; radiusX: 58; radiusY: 58 }
                    }
                }
                RoundButton {
                    objectName: "pickLogoBadge"
                    width: 36
                    height: 36
                    x: Language.rtl ? 0 : parent.width - width
                    y: parent.height - height
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("select_logo")
                    background: Rectangle { radius: 18; color: page.theme.primary }
                    contentItem: Icon { name: "photo_library"; size: 18; color: "white" }
                    onClicked: page.store.pickLogo()
                }
            }

            Button {
                objectName: "selectLogoButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                font.family: "Vazirmatn"
                contentItem: RowLayout {
                    spacing: 6
                    Icon { name: "add_photo_alternate"; size: 20; color: page.theme.primary }
                    Text { text: qsTr("select_logo"); color: page.theme.primary; font.family: "Vazirmatn"; font.pixelSize: 14 }
                }
                onClicked: page.store.pickLogo()
            }
            Button {
                objectName: "removeLogoButton"
                visible: page.logoBase64 !== ""
                Layout.alignment: Qt.AlignHCenter
                flat: true
                contentItem: RowLayout {
                    spacing: 6
                    Icon { name: "delete"; size: 20; color: "#D32F2F" }
                    Text { text: qsTr("remove_logo"); color: "#D32F2F"; font.family: "Vazirmatn"; font.pixelSize: 14 }
                }
                onClicked: page.logoBase64 = ""
            }

            ProfileField {
                id: nameField
                objectName: "nameField"
                label: qsTr("store_name")
                iconName: "store"
                error: page.nameError
            }
            ProfileField {
                id: addressField
                objectName: "addressField"
                label: qsTr("store_address")
                iconName: "location_on"
                lines: 2
            }
            ProfileField {
                id: phoneField
                objectName: "phoneField"
                label: qsTr("store_phone_numbers")
                hint: qsTr("store_phone_numbers_hint")
                iconName: "phone"
                lines: 3
            }
            ProfileField {
                id: sloganField
                objectName: "sloganField"
                label: qsTr("store_slogan")
                iconName: "format_quote"
                lines: 2
            }
            AppButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("save")
                iconName: "save"
                pressedAction: function() { page.save() }
            }
        }
    }
}
