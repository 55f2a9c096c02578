// A participant's info window over the board: statistics and the add-friend button. The close
// button and Esc (the scene's back key) close it.
import QtQuick
import "../controls"
import "../menu"

ZModal {
    id: window
    anchors.fill: parent
    active: false
    z: 30
    onActiveChanged: if (active) content.addFriend.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#b0100a1e"
        MouseArea { anchors.fill: parent }  // the board below waits
    }
    ZRect {
        id: card
        x: 20; y: 90; width: 320; height: 460
        radius: 18
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 2
        ZText {
            x: 16; y: 10; width: parent.width - 70; height: 34
            text: qsTr("Player")
            font.pixelSize: 20
            font.bold: true
            tint: "#f5c518"
            horizontalAlignment: Text.AlignLeft
        }
        MenuButton {
            objectName: "HideWindow"
            x: parent.width - 48; y: 8; width: 40; height: 40
            radius: 20
            tint: "#6b55c9"
            text: "\u2715"
            accessibleName: qsTr("Close the player info")
        }
        PlayerInfoContent {
            id: content
            x: 10; y: 54; width: parent.width - 20
        }
    }
}
