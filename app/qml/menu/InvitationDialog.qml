// A friend's invitation to his private room: who invites, the room's entry fee, and the answers.
// It grows in ("InvitationDialogShow") and fades out ("InvitationDialogHide"); the game hides it
// when the hide animation ends. Escape declines. The inviter's name comes from another player,
// so the message is shown as plain text, never as markup.
import QtQuick
import "../controls"

ZModal {
    id: dialog
    property real reveal: 1
    anchors.fill: parent
    active: false
    z: 30
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Invitation to a private room")

    onActiveChanged: if (active) accept.forceActiveFocus()
    Keys.onEscapePressed: reject.active ? reject.press() : ok.press()

    Rectangle {
        anchors.fill: parent
        color: "#c0100a1e"
        opacity: dialog.reveal
        MouseArea { anchors.fill: parent }  // the menu below takes no presses
    }
    ZRect {
        id: card
        width: 328
        height: 318
        anchors.centerIn: parent
        radius: 18
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 2
        opacity: dialog.reveal
        scale: 0.8 + 0.2 * dialog.reveal

        // An envelope drawn in place: a body and its flap.
        Item {
            id: envelope
            x: (parent.width - width) / 2; y: 16; width: 72; height: 48
            Accessible.ignored: true
            Rectangle { anchors.fill: parent; radius: 6; color: "#f5c518" }
            Rectangle {
                width: 50; height: 50; rotation: 45
                x: (parent.width - width) / 2; y: -width * 0.72
                color: "#e0a800"
                transform: Scale { origin.x: 25; origin.y: 25; yScale: 0.6 }
            }
            clip: true
        }
        ZText {
            x: 16; y: 72; width: parent.width - 32; height: 30
            text: qsTr("Private room invitation")
            font.pixelSize: 20
            font.bold: true
            tint: "#f5c518"
        }
        ZText {
            objectName: "text"
            x: 16; y: 106; width: parent.width - 32; height: 64
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 17
        }
        Row {
            id: feeRow
            anchors.horizontalCenter: parent.horizontalCenter
            y: 178; height: 34; spacing: 8
            ZText {
                width: 90; height: parent.height
                text: qsTr("Entry fee")
                tint: "#d0c4f2"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignRight
            }
            Rectangle {
                width: 24; height: 24; radius: 12
                anchors.verticalCenter: parent.verticalCenter
                color: "#f5c518"; border.color: "#b8860b"; border.width: 2
                Accessible.ignored: true
            }
            ZText {
                objectName: "payoutCoinsText"
                width: 96; height: parent.height
                coinAmount: true
                font.pixelSize: 20
                font.bold: true
                tint: "#ffe066"
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("Entry fee %1 coins").arg(text)
            }
        }
        MenuButton {
            id: reject
            objectName: "rejectButton"
            x: 16; y: parent.height - 76; width: (parent.width - 44) / 2; height: 56
            tint: "#8a2b3e"
            text: qsTr("Decline")
            accessibleName: qsTr("Decline the invitation")
            KeyNavigation.right: accept
            // the two answers take turns: the way round the whole window may never come back
            Keys.onTabPressed: (event) => { accept.forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
            Keys.onBacktabPressed: (event) => { accept.forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
        }
        MenuButton {
            id: accept
            objectName: "acceptButton"
            x: parent.width / 2 + 6; y: parent.height - 76; width: (parent.width - 44) / 2; height: 56
            tint: "#2b8a3e"
            text: qsTr("Join")
            accessibleName: qsTr("Accept and join the private room")
            KeyNavigation.left: reject
            Keys.onTabPressed: (event) => { reject.forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
            Keys.onBacktabPressed: (event) => { reject.forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
        }
        MenuButton {
            id: ok
            objectName: "okButton"
            x: 16; y: parent.height - 76; width: parent.width - 32; height: 56
            active: false
            tint: "#6b55c9"
            text: qsTr("OK")
            accessibleName: qsTr("Close the invitation")
        }
    }
    NumberAnimation {
        objectName: "InvitationDialogShow"
        target: dialog; property: "reveal"
        from: 0; to: 1; duration: 220
        easing.type: Easing.OutBack
    }
    NumberAnimation {
        objectName: "InvitationDialogHide"
        target: dialog; property: "reveal"
        from: 1; to: 0; duration: 160
    }
}
