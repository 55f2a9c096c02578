// A pawn: its head (single or joint), the marker shown while it may be tapped (with its key
// number and the keyboard's mark), the fade while another pawn is the choice, and the press.
import QtQuick
import "../controls"

ZPanel {
    id: pawn
    property color colour: "#ffa300"
    // the pawn's number among its owner's four, the key that moves it
    property int number: 1
    width: 22
    height: 22
    interactable: false
    rotation: 90  // upright on the board, which the scene turns a quarter
    opacity: dim.active ? 0.38 : 1
    // Tab skips it while it takes no presses; Qt keeps the focused item in the chain, so it
    // leaves the chain once the focus has moved on.
    activeFocusOnTab: (interactable && visible) || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Pawn %1").arg(number)
    Accessible.onPressAction: if (pawn.interactable) pawn.clicked()
    Keys.onSpacePressed: (event) => { if (pawn.interactable) pawn.clicked() }
    Keys.onReturnPressed: (event) => { if (pawn.interactable) pawn.clicked() }
    Keys.onEnterPressed: (event) => { if (pawn.interactable) pawn.clicked() }
    Behavior on opacity { NumberAnimation { duration: 160 / Ludo.timeScale } }

    ZPanel {
        id: top
        objectName: "pawnTop"
        anchors.fill: parent
        tint: pawn.colour
        Rectangle {
            x: 2; y: 4
            width: parent.width - 2; height: width
            radius: width / 2
            color: "#55000000"
        }
        Rectangle {
            width: parent.width - 2; height: width
            radius: width / 2
            color: top.tint
            border.color: "#ffffff"
            border.width: 2.5
            Rectangle {
                x: parent.width * 0.22; y: parent.height * 0.18
                width: parent.width * 0.32; height: width
                radius: width / 2
                color: "#88ffffff"
            }
        }
    }
    ZPanel {
        id: joint
        objectName: "pawnTopMultiple"
        anchors.fill: parent
        active: false
        tint: pawn.colour
        Repeater {
            model: 2
            delegate: Rectangle {
                x: index * 5 - 1; y: -index * 5 + 2
                width: joint.width - 4; height: width
                radius: width / 2
                color: joint.tint
                border.color: "#ffffff"
                border.width: 2.5
            }
        }
        Text {
            x: 6; y: -4
            text: "2"
            color: "white"
            font.bold: true
            font.pixelSize: 11
            font.family: "DejaVu Sans"
        }
    }
    ZPanel {
        id: marker
        objectName: "highlight"
        anchors.centerIn: parent
        width: parent.width + 22
        height: width
        active: false
        z: -1
        // a gold halo with a dark rim: it reads on the cream bases, the white squares and on
        // every seat's colour
        Rectangle {
            id: halo
            anchors.centerIn: parent
            width: parent.width
            height: width
            radius: width / 2
            color: "#88ffd400"
            border.color: "#2b2240"
            border.width: 3
            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                radius: width / 2
                color: "transparent"
                border.color: "#ffd400"
                border.width: 6
            }
            SequentialAnimation on scale {
                running: marker.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0.9; to: 1.18; duration: 420; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1.18; to: 0.9; duration: 420; easing.type: Easing.InOutQuad }
            }
        }
        ZPanel {
            // the keyboard's choice: a second, white ring outside the halo
            objectName: "keyFocus"
            anchors.centerIn: parent
            width: parent.width + 12
            height: width
            active: false
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: 3
            }
        }
        Rectangle {
            // the key that moves this pawn
            x: parent.width - width + 2
            y: -4
            width: 17
            height: 17
            radius: 8.5
            color: "#2b2240"
            border.color: "#ffd400"
            border.width: 1.5
            Text {
                anchors.centerIn: parent
                text: pawn.number
                color: "white"
                font.bold: true
                font.pixelSize: 11
                font.family: "DejaVu Sans"
            }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width + 22
        height: width
        radius: width / 2
        color: "transparent"
        border.color: "white"
        border.width: 3
        visible: pawn.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -5
        enabled: pawn.interactable
        cursorShape: pawn.interactable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: pawn.clicked()
    }
    ZPanel { id: dim; objectName: "dimmed"; width: 0; height: 0; active: false }
    // captured: the head spins and shrinks on its way back to the base, with a red flash
    SequentialAnimation {
        objectName: "SentHome"
        ParallelAnimation {
            NumberAnimation { target: top; property: "rotation"; from: 0; to: 360; duration: 420 / Ludo.timeScale }
            SequentialAnimation {
                NumberAnimation { target: top; property: "scale"; to: 0.6; duration: 160 / Ludo.timeScale }
                NumberAnimation { target: top; property: "scale"; to: 1; duration: 260 / Ludo.timeScale; easing.type: Easing.OutBack }
            }
            NumberAnimation { target: flash; property: "opacity"; from: 0.9; to: 0; duration: 420 / Ludo.timeScale }
        }
    }
    Rectangle {
        id: flash
        anchors.centerIn: parent
        width: parent.width + 10
        height: width
        radius: width / 2
        color: "transparent"
        border.color: "#ff3b30"
        border.width: 4
        opacity: 0
    }
}
