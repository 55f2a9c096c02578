// A dialog of the login screen: a dimmed backdrop, a card with a title and a close button.
// Esc presses the close button; the first field takes the focus when the dialog opens.
import QtQuick
import "../controls"

ZModal {
    id: dialog
    property string title
    property string closeName  // the close operation's name, the button's object name
    property Item firstField
    default property alias content: column.data
    anchors.fill: parent
    active: false
    onActiveChanged: if (active && firstField) firstField.takeFocus()
    Keys.onEscapePressed: close.press()
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        color: "#c0100820"
        MouseArea { anchors.fill: parent }  // the screen below takes no presses
    }
    Rectangle {
        id: card
        width: 324
        height: column.implicitHeight + 78
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -40
        radius: 18
        color: "#fff8ec"
        border.color: "#ffd166"
        border.width: 3
        Text {
            x: 20; y: 16
            width: parent.width - 80; height: 30
            text: dialog.title
            color: "#2b1a55"
            font.family: "DejaVu Sans"
            font.pixelSize: 20
            font.bold: true
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column {
            id: column
            x: 20; y: 60
            width: parent.width - 40
            spacing: 10
        }
    }
    ZButton {
        id: close
        objectName: dialog.closeName
        // Placed after the content: Tab reaches the fields first.
        parent: card
        x: card.width - 48; y: 12
        width: 36; height: 36
        radius: 18
        tint: "#6b5b95"
        text: "\u2715"
        accessibleName: qsTr("Close")
    }
}
