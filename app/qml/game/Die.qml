// One position's die: background in the position's colour, the face after a roll, the roll
// animation "RollDiceAnimation", the arrow while it may be tapped, the shadow while inactive and
// the panel of fixed values.
import QtQuick
import "../controls"

ZPanel {
    id: die
    property string diePath
    // the fixed values open below the die on top panels, above it on bottom ones
    property bool choicesBelow: false
    // the arrow stands beside the die, on the side where the panel has room
    property bool arrowRight: true
    property color colour: "#ffa300"
    width: 46
    height: 46

    Rectangle {
        // waiting for its player's tap: a gold glow round the die (still: the arrow beside it
        // already moves, and a second animation would double the repaints while waiting)
        id: waiting
        anchors.centerIn: parent
        width: parent.width + 18
        height: width
        radius: 14
        color: "#55ffd400"
        border.color: "#ffd400"
        border.width: 3
        visible: dieButton.interactable && die.visible
    }
    ZRect {
        objectName: "DiceBackground"
        anchors.fill: parent
        anchors.margins: -4
        radius: 10
        tint: die.colour
        border.color: "#ffffff"
        border.width: 2
    }
    ZImage {
        objectName: "diceValueObject"
        anchors.fill: parent
        anchors.margins: 3
        picture: "dice:6"
    }
    ZPanel {
        id: anim
        objectName: "diceAnim"
        anchors.fill: parent
        anchors.margins: 3
        active: false
        property int face: 1
        property real spin: 0
        ZImage {
            anchors.fill: parent
            picture: "dice:" + anim.face
            rotation: anim.spin
        }
        ZRef { objectName: "mainDice"; refTarget: die.diePath }
        SequentialAnimation {
            objectName: "RollDiceAnimation"
            ParallelAnimation {
                NumberAnimation {
                    target: anim; property: "spin"
                    from: 0; to: 720
                    duration: 640 / Ludo.timeScale
                    easing.type: Easing.OutCubic
                }
                SequentialAnimation {
                    loops: 8
                    ScriptAction { script: anim.face = 1 + Math.floor(Math.random() * 6) }
                    PauseAnimation { duration: 80 / Ludo.timeScale }
                }
                SequentialAnimation {
                    NumberAnimation {
                        target: anim; properties: "scaleX,scaleY"
                        from: 1; to: 1.25; duration: 200 / Ludo.timeScale
                    }
                    NumberAnimation {
                        target: anim; properties: "scaleX,scaleY"
                        to: 1; duration: 440 / Ludo.timeScale
                        easing.type: Easing.OutBounce
                    }
                }
            }
        }
    }
    ZButton {
        // the die's own button: a press on the die rolls it
        id: dieButton
        objectName: "button"
        accessibleName: qsTr("Roll the die")
        anchors.fill: parent
        anchors.margins: -4
        flat: true
        interactable: false
    }
    ZRect {
        objectName: "notInteractable"
        anchors.fill: parent
        anchors.margins: -4
        radius: 10
        tint: "#99140d24"
    }
    ZImage {
        id: arrow
        objectName: "arrowObject"
        width: 22
        height: 28
        // the picture points down; turned a quarter it points at the die from the side
        readonly property real reach: 6 + height / 2 + bob
        x: (die.arrowRight ? die.width + reach : -reach) - width / 2
        y: (die.height - height) / 2
        rotation: die.arrowRight ? 90 : -90
        active: false
        picture: "arrow"
        property real bob: 0
        SequentialAnimation on bob {
            running: arrow.visible
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 6; duration: 380; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 6; to: 0; duration: 380; easing.type: Easing.InOutQuad }
        }
    }
    ZRect {
        objectName: "selectDiceValuePanel"
        active: false
        width: 6 * 28 + 8
        height: 34
        x: (die.width - width) / 2
        y: die.choicesBelow ? die.height + 8 : -height - 8
        tint: "#e0140d24"
        Row {
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: 6
                delegate: ZButton {
                    objectName: String(index + 1)
                    width: 26; height: 26
                    tint: "#fffdf7"
                    picture: "dice:" + (index + 1)
                }
            }
        }
    }
    ZRef { objectName: "LudoController"; refTarget: "GameSpecific" }
    ZPanel {
        objectName: "diceValueSprites"
        active: false
        Repeater {
            model: 6
            delegate: ZImage { objectName: String(index); picture: "dice:" + (index + 1) }
        }
    }
}
