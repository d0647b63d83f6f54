pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import Ravanik

// The crop view of a picked receipt: a frame over the picture that the user moves
// and resizes by its corners, with aspect presets. It answers its crop request
// once: the kept part as fractions of the picture, or a cancel (also on Escape or
// when its route closes).
Popup {
    id: view
    objectName: "cropView"
    property int routeId: 0
    property url source
    property int requestId: 0
    property bool answered: false
    // The frame, as fractions of the picture: left, top, width, height.
    property real cx: 0
    property real cy: 0
    property real cw: 1
    property real ch: 1
    // Width / height of the frame in picture pixels; 0 for free.
    property real ratio: 0
    readonly property real minPart: 0.05
    readonly property themeData theme: ThemeMode.theme
    readonly property real pictureRatio: picture.implicitHeight > 0 ? picture.implicitWidth / picture.implicitHeight : 1

    x: 0
    y: 0
    width: parent ? parent.width : 410
    height: parent ? parent.height : 770
    modal: true
    T.Overlay.modal: Shade {}
    padding: 0
    font.family: "Vazirmatn"
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "#1B1B1B" }

    function leave() {
        if (routeId > 0)
            Navigator.closeRoute(routeId)
        else
            close()
    }
    function accept() {
        if (answered)
            return
        answered = true
        CropRequests.accept(requestId, cx, cy, cw, ch)
        leave()
    }
    function dismiss() {
        if (!answered) {
            answered = true
            CropRequests.cancel(requestId)
        }
        leave()
    }
    onClosed: {
        if (!answered) {
            answered = true
            CropRequests.cancel(requestId)
        }
    }

    // Height of the frame per unit of its width, both as fractions of the picture.
    function heightPerWidth(r) {
        return pictureRatio / r
    }
    // The largest frame of the ratio, centred; the whole picture for free.
    function setRatio(r) {
        ratio = r
        if (r <= 0) {
            cx = 0; cy = 0; cw = 1; ch = 1
            return
        }
        const k = heightPerWidth(r)
        let w = 1, h = k
        if (h > 1) {
            h = 1
            w = 1 / k
        }
        cx = (1 - w) / 2
        cy = (1 - h) / 2
        cw = w
        ch = h
    }
    function clamp(v, lo, hi) {
        return Math.max(lo, Math.min(hi, v))
    }
    // Drags a corner (hx, hy: 0 for the left or top edge, 1 for the right or
    // bottom one) by dx, dy fractions, from the frame r0.
    function dragCorner(hx, hy, dx, dy, r0) {
        const right0 = r0.x + r0.w, bottom0 = r0.y + r0.h
        let w, h
        if (hx === 0)
            w = right0 - clamp(r0.x + dx, 0, right0 - minPart)
        else
            w = clamp(right0 + dx, r0.x + minPart, 1) - r0.x
        if (ratio > 0) {
            const k = heightPerWidth(ratio)
            h = w * k
            const room = hy === 0 ? bottom0 : 1 - r0.y
            if (h > room) {
                h = room
                w = h / k
            }
        } else if (hy === 0) {
            h = bottom0 - clamp(r0.y + dy, 0, bottom0 - minPart)
        } else {
            h = clamp(bottom0 + dy, r0.y + minPart, 1) - r0.y
        }
        cx = hx === 0 ? right0 - w : r0.x
        cy = hy === 0 ? bottom0 - h : r0.y
        cw = w
        ch = h
    }
    function dragFrame(dx, dy, r0) {
        cx = clamp(r0.x + dx, 0, 1 - r0.w)
        cy = clamp(r0.y + dy, 0, 1 - r0.h)
    }

    // The frame and its handles inside are reached by id.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        // qmllint enable deferred-property-id
        spacing: 0

        // Title bar.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: view.theme.primary
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                LayoutMirroring.enabled: Language.rtl
                LayoutMirroring.childrenInherit: true
                ToolButton {
                    objectName: "cancelButton"
                    contentItem: Icon { name: "close"; color: view.theme.onPrimary; size: 24 }
                    ToolTip.text: qsTr("cancel")
                    ToolTip.visible: hovered
                    onClicked: view.dismiss()
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("crop_receipt")
                    color: view.theme.onPrimary
                    font.family: "Vazirmatn"
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                ToolButton {
                    objectName: "confirmButton"
                    contentItem: Icon { name: "check"; color: view.theme.onPrimary; size: 26 }
                    ToolTip.text: qsTr("confirm")
                    ToolTip.visible: hovered
                    enabled: picture.status === Image.Ready
                    onClicked: view.accept()
                }
            }
        }

        // The picture with the frame; never mirrored.
        Item {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            clip: true

            Image {
                id: picture
                objectName: "picture"
                anchors.fill: parent
                anchors.margins: 20
                source: view.source
                fillMode: Image.PreserveAspectFit
                autoTransform: true
                asynchronous: true
                cache: false
                // Enough detail to aim with, without decoding a huge photo whole.
                sourceSize.width: 1600
                sourceSize.height: 1600
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: picture.status === Image.Loading
                visible: running
            }

            // Where the picture is drawn inside its item.
            Item {
                id: painted
                x: picture.x + (picture.width - picture.paintedWidth) / 2
                y: picture.y + (picture.height - picture.paintedHeight) / 2
                width: picture.paintedWidth
                height: picture.paintedHeight
                visible: picture.status === Image.Ready

                // Dimmed outside the frame.
                Rectangle { x: 0; y: 0; width: parent.width; height: frame.y; color: "#99000000" }
                Rectangle { x: 0; y: frame.y + frame.height; width: parent.width; height: parent.height - y; color: "#99000000" }
                Rectangle { x: 0; y: frame.y; width: frame.x; height: frame.height; color: "#99000000" }
                Rectangle { x: frame.x + frame.width; y: frame.y; width: parent.width - x; height: frame.height; color: "#99000000" }

                Rectangle {
                    id: frame
                    objectName: "frame"
                    x: view.cx * painted.width
                    y: view.cy * painted.height
                    width: view.cw * painted.width
                    height: view.ch * painted.height
                    color: "transparent"
                    border.width: 2
                    border.color: "white"
                    // A dark edge around the white one, so the frame shows on white paper.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1
                        color: "transparent"
                        border.width: 1
                        border.color: "#99000000"
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        color: "transparent"
                        border.width: 1
                        border.color: "#66000000"
                    }

                    // Thirds, to line a receipt up.
                    Repeater {
                        model: 2
                        Rectangle {
                            required property int index
                            x: frame.width * (index + 1) / 3
                            width: 1
                            height: frame.height
                            color: "#66FFFFFF"
                        }
                    }
                    Repeater {
                        model: 2
                        Rectangle {
                            required property int index
                            y: frame.height * (index + 1) / 3
                            height: 1
                            width: frame.width
                            color: "#66FFFFFF"
                        }
                    }

                    MouseArea {
                        id: mover
                        anchors.fill: parent
                        anchors.margins: 14
                        cursorShape: Qt.SizeAllCursor
                        property point start
                        property var from
                        onPressed: (mouse) => {
                            start = mapToItem(painted, mouse.x, mouse.y)
                            from = { x: view.cx, y: view.cy, w: view.cw, h: view.ch }
                        }
                        onPositionChanged: (mouse) => {
                            const p = mapToItem(painted, mouse.x, mouse.y)
                            view.dragFrame((p.x - start.x) / painted.width, (p.y - start.y) / painted.height, from)
                        }
                    }
                }

                Repeater {
                    model: [[0, 0], [1, 0], [0, 1], [1, 1]]
                    Rectangle {
                        id: corner
                        required property var modelData
                        readonly property int hx: modelData[0]
                        readonly property int hy: modelData[1]
                        objectName: "corner" + hx + hy
                        width: 26
                        height: 26
                        radius: 13
                        color: "white"
                        border.width: 2
                        border.color: view.theme.primary
                        x: frame.x + hx * frame.width - width / 2
                        y: frame.y + hy * frame.height - height / 2
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            cursorShape: corner.hx === corner.hy ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
                            property point start
                            property var from
                            onPressed: (mouse) => {
                                start = mapToItem(painted, mouse.x, mouse.y)
                                from = { x: view.cx, y: view.cy, w: view.cw, h: view.ch }
                            }
                            onPositionChanged: (mouse) => {
                                const p = mapToItem(painted, mouse.x, mouse.y)
                                view.dragCorner(corner.hx, corner.hy, (p.x - start.x) / painted.width,
                                                (p.y - start.y) / painted.height, from)
                            }
                        }
                    }
                }
            }

            Text {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                text: qsTr("receipt_not_image")
                color: "white"
                font.family: "Vazirmatn"
                font.pixelSize: 15
                width: parent.width - 40
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        // Aspect presets.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: "#262626"
            Flickable {
                anchors.fill: parent
                contentWidth: presets.implicitWidth + 16
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                LayoutMirroring.enabled: Language.rtl
                LayoutMirroring.childrenInherit: true
                Row {
                    id: presets
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 6
                    Repeater {
                        model: [
                            { key: "crop_free", ratio: 0 },
                            { key: "crop_square", ratio: 1 },
                            { key: "crop_original", ratio: -1 },
                            { key: "", label: "4:3", ratio: 4 / 3 },
                            { key: "", label: "16:9", ratio: 16 / 9 }
                        ]
                        Button {
                            required property var modelData
                            readonly property real value: modelData.ratio < 0 ? view.pictureRatio : modelData.ratio
                            objectName: "preset_" + (modelData.key !== "" ? modelData.key : modelData.label)
                            flat: true
                            checkable: false
                            highlighted: Math.abs(view.ratio - value) < 1e-6
                            text: modelData.key !== "" ? qsTr(modelData.key) : modelData.label
                            font.family: "Vazirmatn"
                            Material.foreground: highlighted ? "white" : "#BDBDBD"
                            Material.accent: view.theme.primary
                            onClicked: view.setRatio(value)
                        }
                    }
                }
            }
        }
    }
}
