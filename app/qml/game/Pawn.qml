// A pawn: its head (single or joint), the marker shown while it may be tapped, and the press.
import QtQuick
import "../controls"

ZPanel {
    id: pawn
    property color colour: "#ffa300"
    width: 22
    height: 22
    interactable: false
    rotation: 90  // upright on the board, which the scene turns a quarter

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
        width: parent.width + 12
        height: width
        active: false
        Rectangle {
            id: ring
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: "#ffffff"
            border.width: 3
            SequentialAnimation on scale {
                running: marker.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0.85; to: 1.15; duration: 450 }
                NumberAnimation { from: 1.15; to: 0.85; duration: 450 }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -5
        enabled: pawn.interactable
        cursorShape: pawn.interactable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: pawn.clicked()
    }
}
