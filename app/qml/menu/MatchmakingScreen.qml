// The matchmaking screen: the local player, three opponent slots that fill as players and bots
// arrive, the private room's code with its share button, and the start and cancel controls.
import QtQuick
import "../controls"

ZModal {
    id: canvas
    anchors.fill: parent
    active: false
    onActiveChanged: if (active) cancelSearch.forceActiveFocus()
    // Escape (the phone's back key) leaves as the screen's own leave control does; the window
    // saying a room could not be joined handles its own.
    Keys.onEscapePressed: leaveByKey()
    Keys.onBackPressed: leaveByKey()
    function leaveByKey() {
        if (leaveRoom.active) leaveRoom.press()
        else if (cancelSearch.active) cancelSearch.press()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#1b2a52" }
            GradientStop { position: 1; color: "#0b1226" }
        }
        MouseArea { anchors.fill: parent }
    }
    ZText {
        x: 20; y: 20; width: 320; height: 40
        text: qsTr("Finding players")
        font.pixelSize: 24
        font.bold: true
        tint: "#f5c518"
    }

    ZPanel {
        objectName: "matchPlayer"
        x: 130; y: 76; width: 100; height: 120
        Rectangle { anchors.fill: avatar; anchors.margins: -4; radius: width / 2; color: "#f5c518" }
        ZImage {
            id: avatar
            objectName: "avatar"
            x: 5; y: 0; width: 90; height: 90
            round: true
            picture: "avatar:0"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("You")
        }
        ZText { x: 0; y: 94; width: 100; height: 24; text: qsTr("You"); font.pixelSize: 15 }
    }

    ZPanel {
        id: slots
        objectName: "ControlAvatars"
        anchors.fill: parent
        // The waiting rings and the arrived avatars, once made: a seat's frame shows only for a
        // slot the match uses (one in a two-player search, three in a four-player one).
        property Item rings: null
        property Item arrivals: null
        // One seat in use (a two-player search): it stands in the middle, under the player.
        readonly property bool single: rings !== null && arrivals !== null && rings.count === 3
                                       && arrivals.count === 3 && !rings.itemAt(1).active
                                       && !rings.itemAt(2).active && !arrivals.itemAt(1).active
                                       && !arrivals.itemAt(2).active
        function seatX(i) { return single && i === 0 ? 126 : 14 + i * 112 }

        ZPanel {
            objectName: "SeatFrames"
            anchors.fill: parent
            Repeater {
                model: 3
                delegate: ZPanel {
                    objectName: String(index)
                    x: slots.seatX(index); y: 220; width: 108; height: 140
                    active: slots && slots.rings && slots.arrivals
                            && slots.rings.count > index && slots.arrivals.count > index
                            && (slots.rings.itemAt(index).active
                                || slots.arrivals.itemAt(index).active)
                    Rectangle {
                        x: 9; y: 0; width: 90; height: 90
                        radius: 45
                        color: "#23345f"
                        border.color: "#5a78b8"
                        border.width: 2
                    }
                }
            }
        }
        ZPanel {
            objectName: "OppoProgressBar"
            anchors.fill: parent
            Repeater {
                model: 3
                Component.onCompleted: slots.rings = this
                delegate: ZPanel {
                    objectName: String(index)
                    x: slots.seatX(index) + 9; y: 220; width: 90; height: 90
                    // a turning dotted ring: our own waiting mark
                    Item {
                        id: ring
                        anchors.fill: parent
                        RotationAnimation on rotation {
                            from: 0; to: 360; duration: 1600
                            loops: Animation.Infinite
                            running: ring.visible
                        }
                        Repeater {
                            model: 8
                            delegate: Rectangle {
                                width: 10; height: 10; radius: 5
                                color: "#ffd54a"
                                opacity: 0.25 + index / 10
                                x: 40 + 36 * Math.cos(index * Math.PI / 4)
                                y: 40 + 36 * Math.sin(index * Math.PI / 4)
                            }
                        }
                    }
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: qsTr("Waiting for player %1").arg(index + 1)
                }
            }
        }
        ZPanel {
            objectName: "OppoAvatar"
            anchors.fill: parent
            Repeater {
                model: 3
                Component.onCompleted: slots.arrivals = this
                delegate: ZPanel {
                    objectName: String(index)
                    x: slots.seatX(index) + 9; y: 220; width: 90; height: 90
                    active: false
                    Rectangle { anchors.fill: parent; anchors.margins: -3; radius: width / 2; color: "#3fb950" }
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("Opponent %1 has joined").arg(index + 1)
                }
            }
        }
        ZPanel {
            objectName: "OppoAvatarImage"
            anchors.fill: parent
            Repeater {
                model: 3
                delegate: ZImage {
                    objectName: String(index)
                    x: slots.seatX(index) + 9; y: 220; width: 90; height: 90
                    round: true
                    visible: active && picture !== ""
                }
            }
        }
        ZPanel {
            objectName: "InviteToJoinButtons"
            anchors.fill: parent
            Repeater {
                model: 3
                delegate: MenuButton {
                    objectName: String(index)
                    x: slots.seatX(index) + 27; y: 320; width: 54; height: 40
                    radius: 12
                    tint: "#1c7ed6"
                    text: qsTr("Invite")
                    active: false
                    accessibleName: qsTr("Invite a friend to seat %1").arg(index + 1)
                }
            }
        }

        ZPanel {
            id: roomIdObject
            objectName: "RoomIDObject"
            x: 20; y: 380; width: 320; height: 96
            active: false
            ZRect { anchors.fill: parent; radius: 16; tint: "#3b2a6b"; border.color: "#f5c518"; border.width: 2 }
            ZText { x: 12; y: 6; width: 200; height: 24; text: qsTr("Room code"); font.pixelSize: 14; tint: "#c9bff2"; horizontalAlignment: Text.AlignLeft }
            ZText {
                objectName: "RoomIDText"
                x: 12; y: 32; width: 190; height: 50
                font.pixelSize: 28
                font.bold: true
                font.letterSpacing: 2
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Room code %1").arg(text)
            }
            MenuButton {
                objectName: "ShareCode"
                x: 212; y: 26; width: 96; height: 50
                radius: 14
                tint: "#2b8a3e"
                text: qsTr("Share")
                accessibleName: qsTr("Share the room code")
            }
        }
        MenuInput {
            objectName: "shareFallback"
            x: 20; y: 482; width: 320; height: 40
            active: false
            placeholder: qsTr("Room code")
        }

        MenuButton {
            objectName: "startButtonPrivate"
            x: 20; y: 528; width: 154; height: 50
            tint: interactable ? "#2b8a3e" : "#5b4d80"
            text: qsTr("Start")
            visible: active && roomIdObject.active
            accessibleName: qsTr("Start the match")
        }
        MenuButton {
            id: leaveRoom
            objectName: "CancelButton"
            x: 186; y: 528; width: 154; height: 50
            tint: "#c92a2a"
            text: qsTr("Leave room")
            active: false
        }
        MenuButton {
            id: cancelSearch
            objectName: "cancelGameButton"
            x: 186; y: 584; width: 154; height: 44
            tint: "#c92a2a"
            text: qsTr("Cancel")
            accessibleName: qsTr("Cancel the search")
        }
        ZPanel {
            objectName: "messageBubble"
            x: 40; y: 196; width: 280; height: 0
        }
        ZPanel {
            objectName: "longTimeMessage"
            x: 20; y: 470; width: 320; height: 52
            active: false
            ZRect { anchors.fill: parent; radius: 12; tint: "#e67700" }
            ZText {
                x: 10; y: 4; width: 260; height: 44
                text: qsTr("Still looking: bots fill empty seats soon.")
                wrapMode: Text.WordWrap
                font.pixelSize: 14
            }
            MenuButton {
                objectName: "HideScreen"
                x: 278; y: 8; width: 36; height: 36
                radius: 18
                tint: "#a05000"
                text: "\u2715"
                accessibleName: qsTr("Hide this message")
            }
        }
        MenuWindow {
            objectName: "FailedToJoinRoomWindow"
            title: qsTr("Could not join")
            cardHeight: 170
            ZText {
                objectName: "Message"  // the game writes the reason here
                width: parent.width; height: 90
                text: qsTr("The room could not be joined. It may be full or already playing.")
                wrapMode: Text.WordWrap
                font.pixelSize: 15
            }
        }
    }
}
