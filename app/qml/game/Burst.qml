// A one-shot burst on a square: a ring that spreads and rays that fly out and fade. The game
// places it, shows it and starts `animationName`; it hides itself when the animation ends.
import QtQuick
import "../controls"

ZPanel {
    id: burst
    property string animationName: "Burst"
    property color colour: "#ff3b30"
    property int rays: 10
    property real spread: 0
    width: 150
    height: 150
    active: false
    interactable: false

    Rectangle {
        anchors.centerIn: parent
        width: 24 + burst.spread * (burst.width - 24)
        height: width
        radius: width / 2
        color: Qt.rgba(burst.colour.r, burst.colour.g, burst.colour.b, 0.55 * (1 - burst.spread))
        border.color: burst.colour
        border.width: 9 * (1 - burst.spread) + 2
        opacity: 1 - burst.spread * 0.6
    }
    Repeater {
        model: burst.rays
        delegate: Rectangle {
            readonly property real angle: index * 2 * Math.PI / burst.rays
            readonly property real reach: 10 + burst.spread * burst.width * 0.46
            width: 13
            height: 13
            radius: 6.5
            color: index % 2 ? "white" : burst.colour
            border.color: "#2b2240"
            border.width: 1
            x: burst.width / 2 + Math.cos(angle) * reach - width / 2
            y: burst.height / 2 + Math.sin(angle) * reach - height / 2
            opacity: 1 - burst.spread
        }
    }
    NumberAnimation {
        objectName: burst.animationName
        target: burst
        property: "spread"
        from: 0
        to: 1
        duration: 700 / Ludo.timeScale
        easing.type: Easing.OutCubic
    }
}
