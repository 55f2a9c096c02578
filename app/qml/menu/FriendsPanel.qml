// The friend list: a search field, one row per friend (avatar, name, online dot, challenge and
// remove buttons), the social network's invitable friends, and the removal confirmation.
// Escape closes the confirmation, then the panel; Tab goes round the panel's own controls.
import QtQuick
import "../controls"
import "../game"

ZModal {
    id: panel
    anchors.fill: parent
    active: false
    z: 15
    onActiveChanged: if (active) filter.focusField()
    Keys.onEscapePressed: confirm.active ? cancelRemove.press() : close.press()

    Rectangle {
        anchors.fill: parent
        color: "#160f2e"
        MouseArea { anchors.fill: parent }  // the menu below takes no presses
    }
    ZPanel {
        objectName: "friendsMenu"
        anchors.fill: parent
        ZText {
            x: 16; y: 14; width: 260; height: 40
            text: qsTr("Friends")
            font.pixelSize: 26
            font.bold: true
            tint: "#f5c518"
            horizontalAlignment: Text.AlignLeft
        }
        MenuButton {
            id: close
            objectName: "hideFriends"
            x: 304; y: 12; width: 44; height: 44
            radius: 22
            tint: "#6b55c9"
            text: "\u2715"
            label.font.pixelSize: 20
            accessibleName: qsTr("Close the friend list")
        }
        MenuInput {
            id: filter
            objectName: "filterInputField"
            x: 12; y: 66; width: 336; height: 44
            maximumLength: 40
            placeholder: qsTr("\u2315 Search by name")
        }
        ZList {
            objectName: "list"
            x: 12; y: 120; width: 336; height: 508
            spacing: 6
        }
        ZText {
            objectName: "emptyText"
            x: 24; y: 180; width: 312; height: 120
            text: qsTr("No friends to show yet. Tap an opponent's picture in a match to add him.")
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            tint: "#c9bff2"
        }
    }

    // A friend of the game: status, challenge and removal.
    ZTemplate {
        objectName: "friendTemplate2"
        delegate: ZRect {
            id: row
            width: 336; height: 64
            radius: 12
            tint: "#2a1f4d"
            border.color: "#4d3a82"
            border.width: 1
            ZPanel {
                objectName: "Avatar"
                x: 8; y: 8; width: 48; height: 48
                active: false
                ZImage { objectName: "FriendAvatar"; anchors.fill: parent; picture: "avatar:0" }
            }
            ZText {
                id: friendName
                objectName: "FriendName"
                x: 66; y: 6; width: 150; height: 28
                font.pixelSize: 16
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            ZRect {
                objectName: "statusIndicator"
                x: 66; y: 40; width: 12; height: 12
                radius: 6
                tint: "#8d87a0"
                Accessible.ignored: true
            }
            ZText {
                id: statusText
                objectName: "statusIndicatorText"
                x: 84; y: 34; width: 120; height: 24
                text: qsTr("Offline")
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
                tint: "#c9bff2"
            }
            MenuButton {
                objectName: "InviteFriendButton"
                x: 216; y: 12; width: 70; height: 40
                tint: "#2b8a3e"
                text: qsTr("Play")
                accessibleName: qsTr("Challenge %1 to your private room").arg(friendName.text)
            }
            MenuButton {
                objectName: "DeleteFriend"
                x: 292; y: 12; width: 36; height: 40
                tint: "#a61e4d"
                text: "\u2715"
                accessibleName: qsTr("Remove %1 from your friends").arg(friendName.text)
            }
        }
    }
    // A player who added us and waits for our answer.
    ZTemplate {
        objectName: "requestTemplate"
        delegate: ZRect {
            width: 336; height: 64
            radius: 12
            tint: "#2a1f4d"
            border.color: "#f59f00"
            border.width: 1
            ZPanel {
                objectName: "Avatar"
                x: 8; y: 8; width: 48; height: 48
                active: false
                ZImage { objectName: "FriendAvatar"; anchors.fill: parent; picture: "avatar:0" }
            }
            ZText {
                id: requesterName
                objectName: "FriendName"
                x: 66; y: 6; width: 130; height: 28
                font.pixelSize: 16
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            ZText {
                objectName: "requestText"
                x: 66; y: 34; width: 130; height: 24
                text: qsTr("Wants to be friends")
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
                tint: "#ffd8a8"
            }
            MenuButton {
                objectName: "AcceptFriend"
                x: 196; y: 12; width: 90; height: 40
                tint: "#2b8a3e"
                text: qsTr("Accept")
                accessibleName: qsTr("Accept the friend request of %1").arg(requesterName.text)
            }
            MenuButton {
                objectName: "DeclineFriend"
                x: 292; y: 12; width: 36; height: 40
                tint: "#a61e4d"
                text: "\u2715"
                accessibleName: qsTr("Decline the friend request of %1").arg(requesterName.text)
            }
        }
    }
    // A friend on the social network who does not play yet: invitation for coins.
    ZTemplate {
        objectName: "friendTemplate"
        delegate: ZRect {
            width: 336; height: 64
            radius: 12
            tint: "#1f2a4d"
            border.color: "#3b5bdb"
            border.width: 1
            ZPanel {
                objectName: "Avatar"
                x: 8; y: 8; width: 48; height: 48
                ZImage { objectName: "FriendAvatar"; anchors.fill: parent; picture: "avatar:0" }
            }
            ZText {
                id: invitableName
                objectName: "FriendName"
                x: 66; y: 6; width: 150; height: 28
                font.pixelSize: 16
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            ZText {
                x: 66; y: 34; width: 150; height: 24
                text: qsTr("on Facebook")
                font.pixelSize: 13
                horizontalAlignment: Text.AlignLeft
                tint: "#a5b4fc"
            }
            MenuButton {
                objectName: "InviteFriendButton"
                x: 222; y: 12; width: 106; height: 40
                tint: "#3b5bdb"
                text: qsTr("Invite +250")
                accessibleName: qsTr("Invite %1 to the game for 250 coins").arg(invitableName.text)
            }
        }
    }

    ZModal {
        id: confirm
        objectName: "confirmDialog"
        anchors.fill: parent
        active: false
        onActiveChanged: if (active) cancelRemove.forceActiveFocus()
        Rectangle {
            anchors.fill: parent
            color: "#b0100a1e"
            MouseArea { anchors.fill: parent }
        }
        ZRect {
            x: 30; y: 220; width: 300; height: 180
            radius: 18
            tint: "#3b2a6b"
            border.color: "#f5c518"
            border.width: 2
            ZText {
                objectName: "confirmDialogText"
                x: 16; y: 14; width: parent.width - 32; height: 90
                wrapMode: Text.WordWrap
                font.pixelSize: 17
                font.bold: true
            }
            MenuButton {
                id: cancelRemove
                objectName: "CancelRemove"
                x: 16; y: 116; width: 126; height: 46
                tint: "#4d3a82"
                text: qsTr("Keep")
                accessibleName: qsTr("Keep this friend")
            }
            MenuButton {
                objectName: "confirmDialogButton"
                x: 158; y: 116; width: 126; height: 46
                tint: "#c92a2a"
                text: qsTr("Remove")
                accessibleName: qsTr("Remove this friend")
            }
        }
    }
}
