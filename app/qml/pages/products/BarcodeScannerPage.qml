import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Ravanik

// Reads one barcode with the camera, or from the text field a USB scanner types
// into, and hands it to codeTaken once; back leaves without a code.
Page {
    id: page
    objectName: "barcodeScannerPage"
    // Called with the code, trimmed, before the page closes.
    property var codeTaken: null
    readonly property themeData theme: ThemeMode.theme
    property bool alive: true
    property int routeId: 0

    background: Rectangle { color: "black" }

    BarcodeScanner {
        id: scanner
        videoSink: cameraView.videoSink
        onDetected: function(code) {
            if (typeof page.codeTaken === "function")
                page.codeTaken(code)
            if (page.alive && page.routeId > 0)
                Navigator.closeRoute(page.routeId)
        }
    }

    Component.onCompleted: {
        routeId = Navigator.topRoute
        // Qt.callLater is a method; the tool's type table lists it as a plain value.
        // qmllint disable type
        Qt.callLater(function() { if (page.alive) typedField.forceActiveFocus() })
    // qmllint enable type
    }
    Component.onDestruction: alive = false

    header: ToolBar {
        height: 56
        background: Rectangle { color: page.theme.scaffold }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4
            ToolButton {
                objectName: "backButton"
                contentItem: Icon { name: Language.rtl ? "arrow_forward" : "arrow_back"; color: page.theme.text }
                onClicked: Navigator.back()
            }
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: qsTr("scan_barcode")
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: viewArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            VideoOutput {
                id: cameraView
                objectName: "cameraView"
                anchors.fill: parent
                visible: scanner.cameraAvailable
                fillMode: VideoOutput.PreserveAspectCrop
            }

            Column {
                objectName: "noCamera"
                visible: !scanner.cameraAvailable
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: scanFrame.top
                anchors.bottomMargin: 20
                width: parent.width - 48
                spacing: 8
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "videocam_off"
                    color: "white"
                    size: 36
                }
                Text {
                    width: parent.width
                    text: qsTr("camera_unavailable")
                    color: "white"
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            // The frame to hold the code in; touches pass through it.
            Rectangle {
                id: scanFrame
                objectName: "scanFrame"
                anchors.centerIn: parent
                width: 260
                height: 160
                color: "transparent"
                border.color: "white"
                border.width: 2
                radius: 8
                enabled: false
            }

            Rectangle {
                objectName: "hintBox"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.bottomMargin: 24
                height: hint.implicitHeight + 24
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.62)
                Text {
                    id: hint
                    anchors.fill: parent
                    anchors.margins: 12
                    text: qsTr("scan_barcode_hint")
                    color: "white"
                    font.family: "Vazirmatn"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        // A USB scanner types the code here and ends it with Return.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: typedField.implicitHeight + 24
            color: page.theme.scaffold
            TextField {
                id: typedField
                objectName: "typedCodeField"
                anchors.fill: parent
                anchors.margins: 12
                implicitHeight: 50
                placeholderText: qsTr("barcode_type_here")
                placeholderTextColor: page.theme.subtleText
                color: page.theme.text
                font.family: "Vazirmatn"
                font.pixelSize: 16
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignLeft
                leftPadding: 14
                rightPadding: 14
                onAccepted: {
                    scanner.submitTyped(text)
                    if (!scanner.handled)
                        selectAll()
                }
                background: Rectangle {
                    radius: page.theme.fieldRadius
                    color: page.theme.fieldFill
                    border.color: typedField.activeFocus ? page.theme.fieldFocused : page.theme.fieldOutline
                    border.width: typedField.activeFocus ? page.theme.fieldFocusedWidth : 1
                }
            }
        }
    }
}
