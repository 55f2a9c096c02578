// A button: a tinted body with an optional label and picture. Presses count only while it is
// interactable; a button that is not shows dimmed.
import QtQuick

ZPanel {
    id: control
    property alias radius: body.radius
    property alias label: caption
    property alias border: body.border
    property bool flat: false
    property color textColor: "white"
    readonly property bool pressed: mouse.pressed
    tint: "#5a4a8a"
    Rectangle {
        id: body
        anchors.fill: parent
        radius: Math.min(width, height) / 4
        visible: !control.flat
        color: mouse.pressed ? Qt.darker(control.tint, 1.25) : control.tint
        opacity: control.interactable ? 1 : 0.55
        border.color: Qt.lighter(control.tint, 1.4)
        border.width: 1
    }
    ZImage {
        anchors.fill: parent
        anchors.margins: parent.height * 0.12
        picture: control.picture
        active: control.picture !== ""
    }
    Text {
        id: caption
        anchors.fill: parent
        anchors.margins: 4
        text: control.text
        color: control.textColor
        font.family: "DejaVu Sans"
        font.bold: true
        font.pixelSize: 14
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: control.interactable
        cursorShape: control.interactable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: control.clicked()
    }
}
