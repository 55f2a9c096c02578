// A settings switch. The game flips `checked` when the switch is pressed, so the window and a
// headless phone behave alike; this control only reports the press.
import QtQuick
import "../controls"

ZPanel {
    id: control
    property bool checked: true
    property real animationSpeed: 1
    tint: "#3fb950"
    // Tab skips it while it takes no presses; Qt keeps the focused item in the chain, so it
    // leaves the chain once the focus has moved on.
    activeFocusOnTab: (interactable && visible) || activeFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: true
    Accessible.onPressAction: control.press()
    Accessible.onToggleAction: control.press()
    Keys.onSpacePressed: control.press()
    Keys.onReturnPressed: control.press()
    Keys.onEnterPressed: control.press()

    function press() {
        if (interactable) {
            clicked()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: control.activeFocus ? "#4a3b7a" : "#3a2d63"
        border.color: control.activeFocus ? "#ffd54a" : "transparent"
        border.width: 2
    }
    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: track.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: 8
        text: control.text
        color: "white"
        font.family: "DejaVu Sans"
        font.pixelSize: 15
        fontSizeMode: Text.Fit
        minimumPixelSize: 8
        elide: Text.ElideRight
    }
    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(parent.height - 12, 26)
        width: height * 1.8
        radius: height / 2
        color: control.checked ? control.tint : "#6e6a7a"
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: control.interactable
        onClicked: control.press()
    }
}
