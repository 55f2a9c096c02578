// A button: a tinted body with an optional label and picture. Presses count only while it is
// interactable; a button that is not shows dimmed. Reached by Tab (a ring shows the focus),
// pressed by Space or Enter, named for screen readers by `accessibleName` or its label.
import QtQuick

ZPanel {
    id: control
    property alias radius: body.radius
    property alias label: caption
    property alias border: body.border
    property bool flat: false
    property color textColor: "white"
    readonly property bool pressed: mouse.pressed
    property string accessibleName: text
    activeFocusOnTab: interactable && visible
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (control.interactable) control.clicked()
    Keys.onSpacePressed: (event) => { if (control.interactable) control.clicked() }
    Keys.onReturnPressed: (event) => { if (control.interactable) control.clicked() }
    Keys.onEnterPressed: (event) => { if (control.interactable) control.clicked() }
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
    Rectangle {
        // the keyboard's focus: a ring outside the body that reads on every tint
        anchors.fill: parent
        anchors.margins: -4
        radius: body.radius + 4
        color: "transparent"
        border.color: "#ffd400"
        border.width: 3
        visible: control.activeFocus
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: parent.radius + 2
            color: "transparent"
            border.color: "#140d24"
            border.width: 2
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: control.interactable
        cursorShape: control.interactable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: control.clicked()
    }
}
