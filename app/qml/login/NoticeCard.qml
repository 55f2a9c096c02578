// A notice over every scene: a message and the button that closes it. `message` and the close
// button are scene objects, named by the notice's user.
import QtQuick
import "../controls"

ZModal {
    id: notice
    property alias message: text
    property string closeName
    anchors.fill: parent
    active: false
    onActiveChanged: if (active) close.forceActiveFocus()
    Keys.onEscapePressed: close.press()
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text

    Rectangle {
        anchors.fill: parent
        color: "#a0100820"
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        width: 300
        height: text.height + 96
        anchors.centerIn: parent
        radius: 16
        color: "#fff8ec"
        border.color: "#ffd166"
        border.width: 3
        ZText {
            id: text
            objectName: "message"
            x: 18; y: 18
            width: parent.width - 36; height: 64
            tint: "#2b1a55"
            wrapMode: Text.WordWrap
            font.pixelSize: 14
        }
        ZButton {
            id: close
            objectName: notice.closeName
            x: 18; y: parent.height - 58
            width: parent.width - 36; height: 42
            tint: "#6b5b95"
            text: qsTr("OK")
        }
    }
}
