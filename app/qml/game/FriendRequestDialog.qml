// Another participant asks to be friends: accept adds him, "Not now" closes. It slides in from
// the top ("AddFriendAnimation") and fades out ("InvitationDialogHide"); the game hides it when
// the hide animation ends.
import QtQuick
import "../controls"
import "../menu"

ZModal {
    id: dialog
    x: 20; y: 60; width: 320; height: 170
    active: false
    z: 32
    property real reveal: 1
    opacity: reveal
    transform: Translate { y: -40 * (1 - dialog.reveal) }
    onActiveChanged: if (active) accept.forceActiveFocus()
    ZRef { objectName: "addedFriendWindow"; refTarget: "GameGUIController/addedFriendWindow" }

    ZRect {
        anchors.fill: parent
        radius: 18
        tint: "#3b2a6b"
        border.color: "#08ae1e"
        border.width: 3
    }
    ZText {
        x: 56; y: 12; width: parent.width - 70; height: 78
        objectName: "text"
        wrapMode: Text.WordWrap
        font.pixelSize: 17
        font.bold: true
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        x: 12; y: 24; width: 40; height: 40
        text: "\u2665"
        color: "#ff6b9a"
        font.pixelSize: 30
        Accessible.ignored: true
    }
    MenuButton {
        id: accept
        objectName: "acceptButton"
        x: 16; y: 104; width: 138; height: 48
        tint: "#2b8a3e"
        text: qsTr("Accept")
        accessibleName: qsTr("Accept the friend request")
        KeyNavigation.right: reject
    }
    MenuButton {
        id: reject
        objectName: "rejectButton"
        x: 166; y: 104; width: 138; height: 48
        tint: "#4d3a82"
        text: qsTr("Not now")
        accessibleName: qsTr("Decline the friend request")
        KeyNavigation.left: accept
    }
    MenuButton {
        objectName: "okButton"
        x: 91; y: 104; width: 138; height: 48
        active: false
        text: qsTr("OK")
    }
    NumberAnimation {
        objectName: "AddFriendAnimation"
        target: dialog; property: "reveal"
        from: 0; to: 1; duration: 260
        easing.type: Easing.OutBack
    }
    NumberAnimation {
        objectName: "InvitationDialogHide"
        target: dialog; property: "reveal"
        from: 1; to: 0; duration: 200
    }
}
