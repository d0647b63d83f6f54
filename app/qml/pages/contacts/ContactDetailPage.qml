import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ravanik

// A contact's account: the totals, the balance with its status and its share, the
// contact's transactions with their search, filter and exports, and the two buttons
// that record money received and paid. Without a contact it shows a blank one and
// offers nothing to do.
Page {
    id: page
    objectName: "contactDetailPage"
    readonly property ContactController controller: contactsView.controller as ContactController
    readonly property TransactionController transactionController: transactionsView.controller as TransactionController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool hasContact: controller ? controller.hasCurrentContact : false
    readonly property var contact: controller ? controller.currentContact : null
    readonly property bool loading: controller ? controller.isLoading : false
    readonly property string contactName: contact ? contact.name : ""
    readonly property string currency: contact ? contact.currency : ""
    readonly property real balance: contact ? Number(contact.balance) || 0 : 0
    readonly property int status: Money.sign(balance)
    readonly property color statusColor: status > 0 ? "#2E7D32" : (status === 0 ? "#1E88E5" : "#D32F2F")
    readonly property string statusText: status > 0 ? qsTr("creditor") : (status === 0 ? qsTr("balanced") : qsTr("debtor"))
    property int routeId: 0
    property bool alive: true

    ControllerView { id: contactsView; type: "ContactController" }
    ControllerView { id: transactionsView; type: "TransactionController" }
    ControllerView { id: settingsView; type: "SettingController" }

    Component.onCompleted: routeId = Navigator.topRoute
    Component.onDestruction: alive = false

    function _formatCount(count) {
        return qsTr("transactions_count").arg(count)
    }
    function amount(value) {
        const n = value === null || value === undefined ? 0 : Number(value) || 0
        return "\u200E" + TransactionFormat.formatAmount(n)
    }
    // The currency then the amount, in the screen's reading order.
    function money(value) {
        if (page.currency.trim() === "")
            return amount(value)
        const n = value === null || value === undefined ? 0 : Number(value) || 0
        return "\u2068" + page.currency + "\u2069 \u2066" + TransactionFormat.formatAmount(n) + "\u2069"
    }
    function editContact() {
        if (!page.hasContact)
            return
        controller.setData(page.contact)
        Navigator.push("pages/contacts/AddContactPage")
    }
    function askDelete() {
        if (!page.hasContact)
            return
        const c = controller
        const id = page.contact.id
        Navigator.openDialog("widgets/DeleteDialog", {
            onYes: function() {
                c.deleteContact(id).then(function(ok) {
                    // A refused delete keeps the account on screen (the alert says why).
                    if (ok === true && page.alive)
                        Navigator.closeRoute(page.routeId)
                })
            }
        })
    }
    function shareBalance() {
        if (!page.hasContact)
            return
        const c = controller
        Navigator.openDialog("widgets/OptionDialog", {
            title: qsTr("share_balance"),
            options: [
                { value: "copy", label: qsTr("share_copy"), icon: "content_copy" },
                { value: "save", label: qsTr("share_save"), icon: "save_alt" },
                { value: "open", label: qsTr("share_open"), icon: "open_in_new" }
            ],
            onChosenValue: function(how) { c.shareBalance(how) }
        })
    }
    function exportPdf() {
        if (page.settings && typeof page.settings.exportPdf === "function")
            page.settings.exportPdf(page.contactName, controller.transactions)
    }
    function exportExcel() {
        if (page.settings && typeof page.settings.exportExcel === "function")
            page.settings.exportExcel(page.contactName + " - " + page.settings.bookName, controller.transactions)
    }
    function openForm(type, color, transaction) {
        const t = transactionController
        if (!t || !page.hasContact)
            return
        if (transaction) {
            t.setData(transaction)
            Navigator.openDialog("widgets/TransactionForm", {
                type: transaction.type, color: transaction.type === "credit" ? page.theme.primary : "#D32F2F",
                contactId: page.contact.id, transactionId: transaction.id, isEdit: true
            })
        } else {
            t.clearForm()
            Navigator.openDialog("widgets/TransactionForm", {
                type: type, color: color, contactId: page.contact.id, isEdit: false
            })
        }
    }

    background: Rectangle { color: page.theme.scaffold }
    header: PageHeader {
        title: page.contactName
        IconButton {
            objectName: "editContactButton"
            visible: page.hasContact
            iconName: "edit"
            iconColor: "#1E88E5"
            Accessible.name: qsTr("edit_contact")
            onClicked: page.editContact()
        }
        IconButton {
            objectName: "deleteContactButton"
            visible: page.hasContact
            iconName: "delete"
            iconColor: "#D32F2F"
            Accessible.name: qsTr("delete")
            onClicked: page.askDelete()
        }
    }

    ListView {
        id: list
        objectName: "contactTransactions"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 8
        bottomMargin: 16
        model: page.loading || !page.controller ? null : page.controller.transactions
        // This Qt makes list headers in a context of their own, which a bound component
        // refuses: the header and the cards read the page by id.
        // qmllint disable unqualified
        header: ColumnLayout {
            width: list.width
            spacing: 12

            Item { implicitHeight: 4 }

            // Totals and the balance.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: !page.loading
                TotalBox {
                    objectName: "receivedBox"
                    label: qsTr("total_received")
                    value: page.money(page.contact ? page.contact.total_in : 0)
                    from: "#43A047"; to: "#1B5E20"
                }
                TotalBox {
                    objectName: "paidBox"
                    label: qsTr("total_paid")
                    value: page.money(page.contact ? page.contact.total_out : 0)
                    from: "#E53935"; to: "#8E1B1B"
                }
            }
            Rectangle {
                objectName: "balanceBox"
                Layout.fillWidth: true
                visible: !page.loading
                implicitHeight: 70
                radius: 14
                color: page.statusColor
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 2
                    Text {
                        text: qsTr("balance")
                        font.pixelSize: 13
                        font.family: "Vazirmatn"
                        color: Qt.rgba(1, 1, 1, 0.85)
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "balanceLine"
                        Layout.fillWidth: true
                        text: page.money(page.balance) + "  " + page.statusText
                        font.pixelSize: 18
                        font.bold: true
                        font.family: "Vazirmatn"
                        color: "white"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            Button {
                objectName: "shareBalanceButton"
                Layout.fillWidth: true
                visible: !page.loading
                enabled: page.hasContact
                flat: true
                font.family: "Vazirmatn"
                text: qsTr("share_balance")
                icon.source: ""
                onClicked: page.shareBalance()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    Icon { name: "share"; size: 20; color: page.hasContact ? page.theme.primary : page.theme.subtleText }
                    Text {
                        text: qsTr("share_balance")
                        font.pixelSize: 15
                        font.family: "Vazirmatn"
                        color: page.hasContact ? page.theme.primary : page.theme.subtleText
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    border.color: page.hasContact ? page.theme.primary : page.theme.divider
                }
            }

            // Placeholders for the summary while the account loads.
            ColumnLayout {
                objectName: "detailSkeleton"
                Layout.fillWidth: true
                visible: page.loading
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Skeleton { Layout.fillWidth: true; height: 74; radius: 14 }
                    Skeleton { Layout.fillWidth: true; height: 74; radius: 14 }
                }
                Skeleton { Layout.fillWidth: true; height: 70; radius: 14 }
                Skeleton { Layout.fillWidth: true; height: 40; radius: 10 }
                Repeater {
                    model: 4
                    delegate: Skeleton { Layout.fillWidth: true; height: 64; radius: 12 }
                }
            }

            TitleWidget { Layout.fillWidth: true; title: qsTr("transactions") }

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                TextField {
                    id: searchField
                    objectName: "transactionSearch"
                    Layout.fillWidth: true
                    implicitHeight: 46
                    placeholderText: qsTr("search_transactions")
                    placeholderTextColor: page.theme.subtleText
                    color: page.theme.text
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    selectByMouse: true
                    verticalAlignment: TextInput.AlignVCenter
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 0
                    bottomPadding: 0
                    onTextEdited: page.controller.searchTransactions(text)
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: searchField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                    }
                    // A reload brings the whole list back: the text that filtered it goes too.
                    Connections {
                        target: page.controller ? page.controller.allTransactions : null
                        function onModelReset() { searchField.clear() }
                    }
                }
                IconButton {
                    objectName: "filterButton"
                    enabled: page.hasContact
                    iconName: "filter_list"
                    iconColor: page.theme.primary
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("filter")
                    Accessible.name: qsTr("filter")
                    onClicked: Navigator.openDialog("widgets/FilterContactTransBottomsheet")
                }
                IconButton {
                    objectName: "pdfButton"
                    enabled: page.hasContact && !(page.settings && page.settings.exporting === true)
                    iconName: "picture_as_pdf"
                    iconColor: "#D32F2F"
                    Accessible.name: qsTr("export_pdf")
                    onClicked: page.exportPdf()
                }
                IconButton {
                    objectName: "excelButton"
                    enabled: page.hasContact && !(page.settings && page.settings.exporting === true)
                    iconName: "grid_on"
                    iconColor: "#2E7D32"
                    Accessible.name: qsTr("export_excel")
                    onClicked: page.exportExcel()
                }
            }

            Text {
                objectName: "transactionCount"
                Layout.fillWidth: true
                visible: !page.loading
                text: page._formatCount(page.controller ? page.controller.transactions.count : 0)
                font.pixelSize: 13
                font.family: "Vazirmatn"
                color: page.theme.subtleText
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "noTransactions"
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: !page.loading && page.controller !== null && page.controller.transactions.count === 0
                text: qsTr("no_data")
                font.pixelSize: 15
                font.family: "Vazirmatn"
                color: page.theme.subtleText
                horizontalAlignment: Text.AlignHCenter
            }
        }
        delegate: TransactionCard {
            id: card
            required property var model
            width: ListView.view.width
            transaction: card.model.record
            currency: page.currency
            contactName: page.contactName
            showContact: false
            showTime: false
            onTapped: page.openForm("", "", card.model.record)
        }
        // qmllint enable unqualified
    }

    footer: Rectangle {
        implicitHeight: page.hasContact ? 76 : 0
        visible: page.hasContact
        color: page.theme.card
        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            AppButton {
                objectName: "moneyReceivedButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonHeight: 52
                text: qsTr("money_received")
                iconName: "arrow_downward"
                color: "#2E7D32"
                pressedAction: function() { page.openForm("credit", "#2E7D32", null) }
            }
            AppButton {
                objectName: "moneyPaidButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                buttonHeight: 52
                text: qsTr("money_paid")
                iconName: "arrow_upward"
                color: "#D32F2F"
                pressedAction: function() { page.openForm("debit", "#D32F2F", null) }
            }
        }
    }

    component TotalBox: Rectangle {
        id: box
        property string label
        property string value
        property color from
        property color to
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 74
        radius: 14
        gradient: Gradient {
            GradientStop { position: 0.0; color: box.from }
            GradientStop { position: 1.0; color: box.to }
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: box.label
                font.pixelSize: 13
                font.family: "Vazirmatn"
                color: Qt.rgba(1, 1, 1, 0.85)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "totalValue"
                Layout.fillWidth: true
                text: box.value
                font.pixelSize: 16
                font.bold: true
                font.family: "Vazirmatn"
                color: "white"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
