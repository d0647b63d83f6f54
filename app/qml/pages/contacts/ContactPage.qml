pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// The contacts tab: the current book's contacts with their balances, the server
// search, the balance filter, calls, and the way to a contact's account.
Item {
    id: page
    objectName: "contactPage"
    readonly property ContactController controller: view.controller as ContactController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property var avatarColors: ["#4CAF50", "#F44336", "#3F51B5", "#2196F3", "#E91E63",
                                         "#FF9800", "#9C27B0", "#009688", "#795548", "#00BCD4"]

    ControllerView { id: view; type: "ContactController" }

    function _formatCount(count) {
        return qsTr("contacts_count").arg(count)
    }
    function statusColor(balance) {
        const s = Money.sign(Number(balance) || 0)
        return s > 0 ? "#2E7D32" : (s === 0 ? "#1E88E5" : "#D32F2F")
    }
    function openContact(id) {
        controller.getInfo(id)
        Navigator.push("pages/contacts/ContactDetailPage")
    }
    function editContact(record) {
        controller.setData(record)
        Navigator.push("pages/contacts/AddContactPage")
    }
    function newContact() {
        controller.clear()
        Navigator.push("pages/contacts/AddContactPage")
    }

    Rectangle { anchors.fill: parent; color: page.theme.scaffold }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: 0
        spacing: 10

        TitleWidget { Layout.fillWidth: true; title: qsTr("contacts") }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                implicitHeight: 48
                text: page.controller ? page.controller.searchController : ""
                placeholderText: qsTr("search_name_phone")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 15
                selectByMouse: true
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: Language.rtl ? 14 : 44
                rightPadding: Language.rtl ? 44 : 14
                topPadding: 0
                bottomPadding: 0
                onTextEdited: {
                    page.controller.searchController = text
                    // Emptying the text brings the whole list back; a text waits for submit.
                    if (text.trim() === "")
                        page.controller.getAll()
                }
                onAccepted: {
                    if (text.trim() !== "")
                        page.controller.search()
                }
                background: Rectangle {
                    radius: page.theme.fieldRadius
                    color: page.theme.fieldFill
                    border.color: searchField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                    border.width: searchField.activeFocus ? page.theme.fieldFocusedWidth : 1
                }
                Icon {
                    name: "search"
                    color: page.theme.subtleText
                    size: 22
                    width: 44
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            IconButton {
                id: filterButton
                objectName: "filterButton"
                iconName: "filter_list"
                iconColor: page.theme.primary
                Accessible.name: qsTr("filter")
                onClicked: filterMenu.open()
                Menu {
                    id: filterMenu
                    objectName: "filterMenu"
                    y: filterButton.height
                    Repeater {
                        model: ["all", "balanced", "creditor", "debtor"]
                        delegate: MenuItem {
                            id: filterItem
                            required property var modelData
                            objectName: "filter_" + filterItem.modelData
                            text: qsTr(filterItem.modelData)
                            font.family: "Vazirmatn"
                            onTriggered: page.controller.filter(filterItem.modelData)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "contactCount"
            Layout.fillWidth: true
            text: page._formatCount(list.count)
            font.pixelSize: 13
            font.family: "Vazirmatn"
            color: page.theme.subtleText
            horizontalAlignment: Text.AlignLeft
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "contactList"
                anchors.fill: parent
                clip: true
                visible: !page.loading
                model: page.controller ? page.controller.contacts : null
                boundsBehavior: Flickable.StopAtBounds
                bottomMargin: 80
                // A reload that brings the list back keeps where the user was.
                property real keptY: 0
                Connections {
                    target: list.model
                    function onModelAboutToBeReset() { list.keptY = list.contentY }
                    function onModelReset() {
                        // Qt.callLater is a method; the tool's type table lists it as a plain value.
                        // qmllint disable type
                        Qt.callLater(function() {
                            // qmllint enable type
                            if (list.count > 0)
                                list.contentY = Math.max(list.originY, Math.min(list.keptY, list.contentHeight - list.height + list.originY + list.bottomMargin))
                        })
                    }
                }
                delegate: ItemDelegate {
                    id: tile
                    required property var model
                    required property int index
                    objectName: "contactTile"
                    readonly property string trimmedPhone: (tile.model.phone || "").trim()
                    readonly property color statusColor: page.statusColor(tile.model.balance)
                    width: ListView.view.width
                    height: 68
                    padding: 6
                    Accessible.name: tile.model.name
                    onClicked: page.openContact(tile.model.id)
                    onPressAndHold: page.editContact(tile.model.record)
                    background: Rectangle {
                        color: tile.down ? page.theme.divider : "transparent"
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: page.theme.divider
                            visible: tile.index < list.count - 1
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Rectangle {
                            objectName: "avatar"
                            width: 42; height: 42; radius: 21
                            color: page.avatarColors[Math.max(tile.index, 0) % 10]
                            Text {
                                anchors.centerIn: parent
                                text: tile.model.name ? tile.model.name.charAt(0) : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 17
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: "white"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: "contactName"
                                Layout.fillWidth: true
                                text: tile.model.name
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: page.theme.text
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "contactPhone"
                                Layout.fillWidth: true
                                text: tile.model.phone ? "\u2068" + tile.model.phone + "\u2069" : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                font.family: "Vazirmatn"
                                color: page.theme.subtleText
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        IconButton {
                            objectName: "callButton"
                            visible: tile.trimmedPhone !== ""
                            iconName: "call"
                            iconColor: "#2E7D32"
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("phone")
                            Accessible.name: qsTr("phone")
                            onClicked: page.controller.callContact(tile.trimmedPhone)
                        }
                        ColumnLayout {
                            spacing: 0
                            Text {
                                objectName: "contactBalance"
                                Layout.alignment: Qt.AlignRight
                                text: "\u2068" + tile.model.currency + "\u2069" + "\u202A" + TransactionFormat.formatAmount(tile.model.balance) + "\u202C"
                                font.pixelSize: 14
                                font.bold: true
                                font.family: "Vazirmatn"
                                color: tile.statusColor
                            }
                            Text {
                                objectName: "contactStatus"
                                Layout.alignment: Qt.AlignRight
                                text: qsTr(tile.model.status)
                                font.pixelSize: 12
                                font.family: "Vazirmatn"
                                color: tile.statusColor
                            }
                        }
                    }
                }
            }

            EmptyWidget {
                objectName: "emptyContacts"
                anchors.centerIn: parent
                visible: !page.loading && list.count === 0
            }

            // Placeholders while the list loads.
            Column {
                objectName: "contactSkeleton"
                anchors.left: parent.left
                anchors.right: parent.right
                visible: page.loading
                spacing: 14
                Repeater {
                    model: 6
                    delegate: RowLayout {
                        width: parent.width
                        spacing: 10
                        Skeleton { width: 42; height: 42; radius: 21 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Skeleton { width: 140; height: 14 }
                            Skeleton { width: 90; height: 12 }
                        }
                        Skeleton { width: 70; height: 16 }
                    }
                }
            }
        }
    }

    RoundButton {
        id: addButton
        objectName: "addContactButton"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 18
        width: 56; height: 56
        Accessible.name: qsTr("new_contact")
        onClicked: page.newContact()
        background: Rectangle {
            radius: width / 2
            color: addButton.down ? Qt.darker(page.theme.primary, 1.15) : page.theme.primary
        }
        contentItem: Icon { name: "add"; size: 28; color: page.theme.onPrimary }
    }
}
