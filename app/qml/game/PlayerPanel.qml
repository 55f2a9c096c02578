// One position's participant panel: avatar with the turn-timer ring, name, crown, place badge,
// left-room badge and the chat bubble. Left panels have the avatar on the left; right panels
// are mirrored. Top panels show their bubble below, bottom panels above.
import QtQuick
import "../controls"

ZPanel {
    id: panel
    property bool mirrored: false
    property bool onTop: false
    property color colour: "#ffa300"
    width: 174
    height: 100
    // where this panel's die stands, in the panel's space (the die itself is not a child)
    readonly property point dieSpot: Qt.point(mirrored ? 46 : 82, 13)

    ZRect {
        objectName: "MainObject"
        anchors.fill: parent
        radius: 14
        tint: "#4d3a82"
        border.color: Qt.lighter(tint, 1.5)
        border.width: 1

        ZImage {
            id: avatar
            objectName: "Avatar"
            width: 56
            height: 56
            x: panel.mirrored ? parent.width - width - 10 : 10
            y: 8
            picture: "avatar:0"
        }
        ZText {
            id: nameText
            objectName: "Name"
            x: 8
            y: 70
            width: parent.width - 16
            height: 24
            text: ""
            font.pixelSize: 15
            font.bold: true
            horizontalAlignment: panel.mirrored ? Text.AlignRight : Text.AlignLeft
        }
        ZButton {
            objectName: "AvatarButton"
            anchors.fill: avatar
            flat: true
            accessibleName: qsTr("Player info of %1").arg(nameText.text)
        }
    }
    ZPanel {
        objectName: "TurnTimer"
        x: panel.mirrored ? panel.width - 70 : 6
        y: 4
        width: 64
        height: 64
        active: false
        ZRadial {
            objectName: "timer"
            anchors.fill: parent
            thickness: 5
        }
        ZRef { objectName: "GUIController"; refTarget: "GameGUIController" }
    }
    ZImage {
        id: crown
        objectName: "Crown"
        width: 36
        height: 25
        x: panel.mirrored ? panel.width - 56 : 20
        y: -14
        rotation: panel.mirrored ? 12 : -12
        active: false
        picture: "crown"
        // the winner's crown drops on and settles with a glint
        SequentialAnimation {
            objectName: "CrownShow"
            ParallelAnimation {
                NumberAnimation {
                    target: crown; properties: "scaleX,scaleY"
                    from: 2.6; to: 1; duration: 520 / Ludo.timeScale
                    easing.type: Easing.OutBounce
                }
                NumberAnimation { target: crown; property: "opacity"; from: 0; to: 1; duration: 200 / Ludo.timeScale }
            }
            NumberAnimation { target: glint; property: "opacity"; from: 0.9; to: 0; duration: 600 / Ludo.timeScale }
        }
        Rectangle {
            id: glint
            anchors.centerIn: parent
            width: 56; height: 56; radius: 28
            color: "#88ffd400"
            opacity: 0
            z: -1
        }
    }
    ZImage {
        objectName: "Position"
        width: 30
        height: 30
        x: panel.mirrored ? 6 : panel.width - width - 6
        y: 8
        active: false
        picture: "place:1"
    }
    // Over the avatar while the participant's seat waits for him, and a moment when he is back.
    ZRect {
        id: reconnecting
        objectName: "Reconnecting"
        active: false
        x: panel.mirrored ? panel.width - width - 6 : 6
        y: 50
        width: 70
        height: 20
        radius: 6
        tint: "#cc1b1333"
        ZText {
            anchors.fill: parent
            text: reconnecting.text
            font.pixelSize: 11
            font.bold: true
            minimumPixelSize: 7
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    ZImage {
        objectName: "leftRoomObject"
        width: 26
        height: 26
        x: panel.mirrored ? panel.width - 34 : 44
        y: 44
        active: false
        picture: "left"
    }
    ZPanel {
        objectName: "PositionSprites"
        active: false
        Repeater {
            model: 4
            delegate: ZImage { objectName: String(index); picture: "place:" + (index + 1) }
        }
    }
    ZPanel {
        id: bubble
        objectName: "ChatBubble"
        width: 132
        height: 48
        x: panel.mirrored ? panel.width - width - 10 : 10
        y: panel.onTop ? panel.height + 12 : -height - 12
        opacity: 0
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "#fffdf7"
            border.color: "#2b2240"
            border.width: 1.5
        }
        Rectangle {
            // the tail, pointing at the avatar
            width: 12; height: 12
            rotation: 45
            color: "#fffdf7"
            x: panel.mirrored ? parent.width - 34 : 22
            y: panel.onTop ? -6 : parent.height - 6
        }
        ZText {
            objectName: "ChatBubbleText"
            anchors.fill: parent
            anchors.margins: 6
            tint: "#2b2240"
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        ZImage {
            objectName: "ChatbubbleImage"
            anchors.centerIn: parent
            width: 40
            height: 40
            active: false
        }
        SequentialAnimation {
            objectName: "MessageBubbleAnimation"
            ScriptAction { script: { bubble.opacity = 0; bubble.scaleX = 0.6; bubble.scaleY = 0.6 } }
            ParallelAnimation {
                NumberAnimation { target: bubble; property: "opacity"; to: 1; duration: 180 / Ludo.timeScale }
                NumberAnimation {
                    target: bubble; properties: "scaleX,scaleY"; to: 1
                    duration: 260 / Ludo.timeScale; easing.type: Easing.OutBack
                }
            }
            PauseAnimation { duration: 2600 / Ludo.timeScale }
            NumberAnimation { target: bubble; property: "opacity"; to: 0; duration: 400 / Ludo.timeScale }
        }
    }
}
