// The in-match menu opened from the top bar: add the opponent as a friend, or leave the match.
// "menuObject" is the animated part (dimmed backdrop; "ShowMenuAnimation" fades it in,
// "hideMenuAnimation" out, and the game hides it when that ends); "mainObject" is the panel,
// which the game shortens to 260 when the add button hides. Esc (the scene's back key) closes it.
import QtQuick
import "../controls"
import "../menu"

ZModal {
    id: host
    anchors.fill: parent
    z: 29
    visible: overlay.active
    readonly property real reveal: overlay.reveal

    function focusFirst() {
        if (addFriend.active) {
            addFriend.forceActiveFocus()
        } else {
            leave.forceActiveFocus()
        }
    }

    ZPanel {
        id: overlay
        objectName: "menuObject"
        anchors.fill: parent
        active: false
        property real reveal: 1
        onActiveChanged: if (active) host.focusFirst()

        Rectangle {
            anchors.fill: parent
            color: "#b0100a1e"
            opacity: overlay.reveal
            MouseArea { anchors.fill: parent }  // the board below waits
        }
        NumberAnimation {
            objectName: "ShowMenuAnimation"
            target: overlay; property: "reveal"
            from: 0; to: 1; duration: 180
            easing.type: Easing.OutBack
        }
        NumberAnimation {
            objectName: "hideMenuAnimation"
            target: overlay; property: "reveal"
            from: 1; to: 0; duration: 140
        }
    }

    ZRect {
        id: card
        objectName: "mainObject"
        width: 280; height: 340
        anchors.centerIn: parent
        radius: 18
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 2
        opacity: host.reveal
        scale: 0.85 + 0.15 * host.reveal

        ZText {
            x: 16; y: 10; width: parent.width - 70; height: 40
            text: qsTr("Menu")
            font.pixelSize: 20
            font.bold: true
            tint: "#f5c518"
            horizontalAlignment: Text.AlignLeft
        }
    }
    // Beside the panel rather than in it, so the game addresses them as the menu's own; they
    // stay centred in whatever height the panel has.
    MenuButton {
        id: close
        objectName: "HideMenu"
        x: card.x + card.width - 48; y: card.y + 8; width: 40; height: 40
        radius: 20
        tint: "#6b55c9"
        text: "\u2715"
        accessibleName: qsTr("Close the menu")
        opacity: host.reveal
    }
    Column {
        id: actions
        x: card.x + 24
        y: card.y + 58 + (card.height - 58 - height) / 2
        width: card.width - 48
        spacing: 20
        opacity: host.reveal
        ZButton {
            id: addFriend
            objectName: "AddFriendButton"
            width: parent.width; height: 56
            radius: 14
            tint: "#08ae1e"
            text: qsTr("Add friend")
            accessibleName: qsTr("Add your opponent as a friend")
        }
        ZButton {
            id: leave
            objectName: "LeaveGameButton"
            width: parent.width; height: 56
            radius: 14
            tint: "#fa0c0c"
            text: qsTr("Leave game")
            accessibleName: qsTr("Leave the match")
        }
    }
}
