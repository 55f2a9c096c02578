// A menu button that the keyboard reaches: Tab moves to it, Enter or Space presses it, and
// screen readers hear its name.
import QtQuick
import "../controls"

ZButton {
    id: control
    property string accessibleName: text
    property alias glyph: glyphText.text
    property real glyphSize: height * 0.42
    // Tab skips it while it takes no presses; Qt keeps the focused item in the chain, so it
    // leaves the chain once the focus has moved on.
    activeFocusOnTab: (interactable && visible) || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: control.press()
    Keys.onReturnPressed: control.press()
    Keys.onEnterPressed: control.press()
    Keys.onSpacePressed: control.press()

    function press() {
        if (interactable) {
            clicked()
        }
    }

    Text {
        id: glyphText
        visible: text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: parent.height * 0.08
        font.family: "DejaVu Sans"
        font.pixelSize: control.glyphSize
        color: control.textColor
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: Math.min(width, height) / 4
        color: "transparent"
        border.color: "#ffd54a"
        border.width: 2
        visible: control.activeFocus
    }
}
