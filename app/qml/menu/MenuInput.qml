// A one-line text field the keyboard reaches; `text` follows the typing and Enter reports a
// press (the game binds it to the field's dialog).
import QtQuick
import "../controls"

ZPanel {
    id: control
    property alias placeholder: hint.text
    property int maximumLength: 64
    tint: "#ffffff"
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: control.tint
        border.color: input.activeFocus ? "#ffd54a" : "#8d87a0"
        border.width: input.activeFocus ? 3 : 1
    }
    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        verticalAlignment: TextInput.AlignVCenter
        font.family: "DejaVu Sans"
        font.pixelSize: Math.max(10, parent.height * 0.42)
        color: "#2b2240"
        clip: true
        // Tab skips it while it takes no input; Qt keeps the focused item in the chain, so it
        // leaves the chain once the focus has moved on.
        activeFocusOnTab: (control.interactable && control.visible) || activeFocus
        readOnly: !control.interactable
        maximumLength: control.maximumLength
        text: control.text
        onTextEdited: control.text = text
        onAccepted: control.clicked()
        Accessible.role: Accessible.EditableText
        Accessible.name: control.placeholder
    }
    Text {
        id: hint
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        font: input.font
        color: "#8d87a0"
        visible: input.text === "" && !input.activeFocus
    }
    function focusField() {
        input.forceActiveFocus()
    }
}
