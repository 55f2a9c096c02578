// A button: a tinted body with an optional label and picture. Presses count only while it is
// interactable; a button that is not shows dimmed. Tab reaches it; Enter or Space presses it.
import QtQuick

ZPanel {
    id: control
    // What a screen reader says; the label unless set.
    property string accessibleName: text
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
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: body.radius + 3
        color: "transparent"
        border.color: "#ffd166"
        border.width: 2
        visible: control.activeFocus
    }
    activeFocusOnTab: true  // hidden buttons drop out of the chain by themselves
    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()
    Keys.onTabPressed: (event) => passTab(event, true)
    Keys.onBacktabPressed: (event) => passTab(event, false)
    Keys.onSpacePressed: press()
    function press() {
        if (control.interactable && control.active) {
            control.clicked()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: control.accessibleName
    Accessible.onPressAction: press()
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: control.interactable
        cursorShape: control.interactable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: control.clicked()
    }
}
