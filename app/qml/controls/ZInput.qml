// A one-line text field; `text` follows the typing, and setting it replaces the content. Tab
// reaches it; Enter reports clicked() (forms submit on it).
import QtQuick

ZPanel {
    id: control
    property string accessibleName: hint.text
    property alias inputMethodHints: input.inputMethodHints
    function takeFocus() { input.forceActiveFocus() }
    property alias placeholder: hint.text
    property alias echoMode: input.echoMode
    property int maximumLength: 64
    tint: "#ffffff"
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: control.tint
        border.color: input.activeFocus ? "#3a86ff" : "#8d87a0"
        border.width: input.activeFocus ? 2 : 1
    }
    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        font.family: "DejaVu Sans"
        font.pixelSize: Math.max(8, parent.height * 0.45)
        color: "#2b2240"
        clip: true
        readOnly: !control.interactable
        maximumLength: control.maximumLength
        activeFocusOnTab: true  // hidden fields drop out of the chain by themselves
        Accessible.role: Accessible.EditableText
        Accessible.name: control.accessibleName
        text: control.text
        onTextEdited: control.text = text
        onAccepted: control.clicked()
        Keys.onTabPressed: (event) => control.passTab(event, true)
        Keys.onBacktabPressed: (event) => control.passTab(event, false)
    }
    Text {
        id: hint
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        font: input.font
        color: "#8d87a0"
        elide: Text.ElideRight
        visible: input.text === ""  // kept while focused: it says what the field is for
    }
}
