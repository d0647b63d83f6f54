import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The home of the contact mode: the signed-in contact's own account, read only. The
// totals and the balance, the transactions with a local search and the statement
// exports; the drawer holds the theme, the About page and the sign-out. Without a
// contact it shows the blank one.
Page {
    id: page
    objectName: "authContactDetailPage"
    readonly property ContactController controller: contactsView.controller as ContactController
    readonly property SettingController settings: settingsView.controller as SettingController
    readonly property themeData theme: ThemeMode.theme
    readonly property bool hasContact: page.controller ? page.controller.hasCurrentContact : false
    readonly property var contact: page.controller ? page.controller.currentContact : null
    readonly property bool loading: page.controller ? page.controller.isLoading : false
    readonly property string contactName: page.contact ? page.contact.name : ""
    readonly property string contactPhone: page.contact ? page.contact.phone : ""
    readonly property string currency: page.contact ? page.contact.currency : ""
    readonly property real balance: page.contact ? Number(page.contact.balance) || 0 : 0
    readonly property int status: Money.sign(page.balance)
    readonly property color statusColor: page.status > 0 ? "#2E7D32" : (page.status === 0 ? "#1E88E5" : "#D32F2F")
    readonly property string statusText: page.status > 0 ? "طلبکار" : (page.status === 0 ? "متعادل" : "بدهکار")
    readonly property int shownCount: page.controller ? page.controller.transactions.count : 0
    readonly property bool exporting: page.settings ? page.settings.exporting : false

    ControllerView { id: contactsView; type: "ContactController" }
    ControllerView { id: settingsView; type: "SettingController" }

    // The name of the theme mode in use.
    function _getCurrentThemeMode() {
        if (ThemeMode.mode === "light")
            return "روشن"
        if (ThemeMode.mode === "dark")
            return "تاریک"
        return "سیستم"
    }
    function _showThemeDialog() {
        Navigator.openDialog("widgets/OptionDialog", {
            objectName: "contactThemeDialog",
            title: "انتخاب تم",
            current: ThemeMode.mode,
            options: [
                { value: "light", label: "روشن", icon: "light_mode" },
                { value: "dark", label: "تاریک", icon: "dark_mode" },
                { value: "system", label: "سیستم", icon: "brightness_auto" }
            ],
            onChosenValue: function(mode) { ThemeMode.mode = mode }
        })
    }
    // The decimal writing with at least one fraction digit, grouped by three.
    function amount(value) {
        const n = value === null || value === undefined ? 0 : Number(value) || 0
        return TransactionFormat.formatAmount(n)
    }
    // The currency, then the amount, each kept whole in the line's direction.
    function money(value) {
        const shown = "\u2066" + page.amount(value) + "\u2069"
        return page.currency.trim() === "" ? shown : "\u2068" + page.currency + "\u2069 " + shown
    }
    function exportPdf() {
        if (page.settings && page.controller)
            page.settings.exportPdf(page.contactName, page.controller.transactions)
    }
    function exportExcel() {
        if (page.settings && page.controller)
            page.settings.exportExcel(page.contactName, page.controller.transactions)
    }
    function openAbout() {
        drawer.close()
        Navigator.push("pages/settings/AboutPage")
    }
    function signOut() {
        drawer.close()
        const c = page.controller
        Navigator.openDialog("widgets/ExitDialog", {
            onYes: function() {
                if (c)
                    c.logout()
            }
        })
    }

    background: Rectangle { color: page.theme.scaffold }

    header: ToolBar {
        objectName: "appBar"
        height: 56
        background: Rectangle { color: page.theme.scaffold }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 16
            spacing: 4
            ToolButton {
                objectName: "menuButton"
                Accessible.name: qsTr("menu")
                contentItem: Icon { name: "menu"; color: page.theme.text }
                onClicked: drawer.open()
            }
            Text {
                objectName: "appTitle"
                Layout.fillWidth: true
                text: AppInfo.title
                font.pixelSize: 19
                font.bold: true
                font.family: "Vazirmatn"
                color: page.theme.text
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    // The whole body scrolls as one.
    Flickable {
        id: flick
        objectName: "contactTransactions"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.implicitHeight + 16
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: content
            x: 16
            width: flick.width - 32
            spacing: 12

            Item { implicitHeight: 4 }

            // The totals and the balance.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: !page.loading
                TotalBox {
                    objectName: "receivedBox"
                    label: "مجموع دریافتی"
                    value: page.money(page.contact ? page.contact.total_in : 0)
                    from: "#43A047"
                    to: "#1B5E20"
                }
                TotalBox {
                    objectName: "paidBox"
                    label: "مجموع پرداختی"
                    value: page.money(page.contact ? page.contact.total_out : 0)
                    from: "#E53935"
                    to: "#8E1B1B"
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
                        Layout.fillWidth: true
                        text: "موجودی"
                        font.pixelSize: 13
                        font.family: "Vazirmatn"
                        color: Qt.rgba(1, 1, 1, 0.85)
                        horizontalAlignment: Text.AlignLeft
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            objectName: "balanceLine"
                            Layout.fillWidth: true
                            text: page.money(page.balance)
                            font.pixelSize: 18
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: "white"
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "balanceStatus"
                            text: page.statusText
                            font.pixelSize: 15
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: "white"
                        }
                    }
                }
            }

            // Placeholders for the summary, the tools and the cards while the account loads.
            ColumnLayout {
                objectName: "detailSkeleton"
                Layout.fillWidth: true
                visible: page.loading
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Skeleton { Layout.fillWidth: true; implicitHeight: 74; radius: 14 }
                    Skeleton { Layout.fillWidth: true; implicitHeight: 74; radius: 14 }
                }
                Skeleton { Layout.fillWidth: true; implicitHeight: 70; radius: 14 }
                Skeleton { Layout.preferredWidth: 120; implicitHeight: 22 }
                Skeleton { Layout.fillWidth: true; implicitHeight: 46; radius: 10 }
                Skeleton { Layout.preferredWidth: 80; implicitHeight: 16 }
                Repeater {
                    model: 4
                    delegate: Skeleton {
                        Layout.fillWidth: true
                        implicitHeight: 72
                        radius: 12
                    }
                }
            }

            TitleWidget {
                objectName: "transactionsHeading"
                Layout.fillWidth: true
                visible: !page.loading
                title: "تراکنش ها"
            }

            RowLayout {
                Layout.fillWidth: true
                visible: !page.loading
                spacing: 4
                TextField {
                    id: searchField
                    objectName: "transactionSearch"
                    Layout.fillWidth: true
                    implicitHeight: 46
                    placeholderText: "جستجوی تراکنش ها"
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
                    onTextEdited: {
                        if (page.controller)
                            page.controller.searchTransactions(searchField.text)
                    }
                    background: Rectangle {
                        radius: page.theme.fieldRadius
                        color: page.theme.fieldFill
                        border.color: searchField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                    }
                    // A reload brings the whole list back: the text that narrowed it goes too.
                    Connections {
                        target: page.controller ? page.controller.allTransactions as QtObject : null
                        function onModelReset() { searchField.clear() }
                    }
                }
                IconButton {
                    objectName: "pdfButton"
                    enabled: !page.exporting
                    iconName: "picture_as_pdf"
                    iconColor: "#D32F2F"
                    Accessible.name: qsTr("export_pdf")
                    onClicked: page.exportPdf()
                }
                IconButton {
                    objectName: "excelButton"
                    enabled: !page.exporting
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
                text: page.shownCount + " تراکنش"
                font.pixelSize: 13
                font.family: "Vazirmatn"
                color: page.theme.subtleText
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "noTransactions"
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: !page.loading && page.shownCount === 0
                text: "هیچ تراکنشی یافت نشد."
                font.pixelSize: 15
                font.family: "Vazirmatn"
                color: page.theme.subtleText
                horizontalAlignment: Text.AlignHCenter
            }

            // One card per shown transaction; its share button opens the receipt.
            // Each card shows its transaction's own currency and contact name: the
            // contact's, as the backend answers them for the contact's own list.
            Repeater {
                model: page.loading || !page.controller ? null : page.controller.transactions
                delegate: TransactionCard {
                    required property var record
                    Layout.fillWidth: true
                    transaction: record
                    showContact: false
                    showTime: false
                }
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "contactDrawer"
        width: 250
        height: page.height + (page.header ? page.header.height : 0)
        // The drawer comes from the start side of the reading direction.
        edge: Language.rtl ? Qt.RightEdge : Qt.LeftEdge
        dragMargin: 0
        T.Overlay.modal: Shade {}
        padding: 0
        background: Rectangle { color: page.theme.scaffold }

        contentItem: ColumnLayout {
            spacing: 0

            Rectangle {
                objectName: "contactDrawerHeader"
                Layout.fillWidth: true
                implicitHeight: 150
                color: page.theme.primary
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 6
                    Rectangle {
                        Layout.preferredWidth: 64
                        Layout.preferredHeight: 64
                        radius: 32
                        color: "white"
                        Image {
                            // Inside the circle, corners included.
                            anchors.fill: parent
                            anchors.margins: 11
                            source: "qrc:/Ravanik/assets/images/logo.jpg"
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                    }
                    Text {
                        objectName: "drawerContactName"
                        Layout.fillWidth: true
                        text: page.contactName
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        font.bold: true
                        font.family: "Vazirmatn"
                        color: "white"
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "drawerContactPhone"
                        Layout.fillWidth: true
                        text: page.contactPhone
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.family: "Vazirmatn"
                        color: Qt.rgba(1, 1, 1, 0.85)
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            ItemDelegate {
                objectName: "themeEntry"
                Layout.fillWidth: true
                Layout.topMargin: 8
                leftPadding: 16
                rightPadding: 12
                Accessible.name: "تم"
                onClicked: {
                    drawer.close()
                    page._showThemeDialog()
                }
                contentItem: RowLayout {
                    spacing: 14
                    Icon { name: "brightness_6"; size: 22; color: page.theme.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text {
                            Layout.fillWidth: true
                            text: "تم"
                            font.pixelSize: 15
                            font.bold: true
                            font.family: "Vazirmatn"
                            color: page.theme.text
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "themeModeName"
                            Layout.fillWidth: true
                            text: page._getCurrentThemeMode()
                            font.pixelSize: 12
                            font.family: "Vazirmatn"
                            color: page.theme.subtleText
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
            DrawerEntry {
                objectName: "aboutEntry"
                Layout.fillWidth: true
                iconName: "info"
                title: "درباره برنامه"
                chevron: false
                onClicked: page.openAbout()
            }
            DrawerEntry {
                objectName: "signOutEntry"
                Layout.fillWidth: true
                iconName: "logout"
                title: "خروج از حساب"
                color: "#D32F2F"
                chevron: false
                onClicked: page.signOut()
            }
            Item { Layout.fillHeight: true }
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
