// The board picture: bases, track, home stretches, protected squares and the centre, drawn in
// the unturned frame (position 0's base at the bottom left). The game turns it by the colour
// draw; the squares and pawns above it stay where they are.
import QtQuick
import QtQuick.Shapes
import "../controls"

ZPanel {
    id: board
    width: BoardData.size
    height: BoardData.size
    // board positions 0..3 (top-left, top-right, bottom-right, bottom-left of the unturned
    // board) in the first colour draw's colours; the match turns this art for the others
    readonly property var colours: ["#ffa300", "#08ae1e", "#fa0c0c", "#0056ff"]
    readonly property real cell: BoardData.cell

    Rectangle {
        anchors.fill: parent
        anchors.margins: -5
        radius: 12
        color: "#fdf8ee"
        border.color: "#2b2240"
        border.width: 5
    }
    Repeater {
        model: 4
        delegate: Rectangle {
            readonly property point c: BoardData.baseCentre(index)
            x: c.x - width / 2
            y: c.y - height / 2
            width: 6 * board.cell
            height: width
            radius: 12
            color: board.colours[index]
            border.color: Qt.darker(color, 1.3)
            border.width: 2
            Rectangle {
                anchors.centerIn: parent
                width: 4.6 * board.cell
                height: width
                radius: 20
                color: "#fffdf7"
            }
        }
    }
    Repeater {
        model: 16
        delegate: Rectangle {
            readonly property point p: BoardData.baseSpot(Math.floor(index / 4), index % 4)
            x: p.x - width / 2
            y: p.y - height / 2
            width: board.cell * 1.15
            height: width
            radius: width / 2
            color: "transparent"
            border.color: board.colours[Math.floor(index / 4)]
            border.width: 5
        }
    }
    Repeater {
        model: BoardData.cellSquares
        delegate: Rectangle {
            required property int modelData
            readonly property int id: modelData
            readonly property point c: BoardData.squarePosition(id)
            readonly property int owner: BoardData.ownerOf(id)
            x: c.x - board.cell / 2
            y: c.y - board.cell / 2
            width: board.cell
            height: board.cell
            color: owner >= 0 ? board.colours[owner] : "#ffffff"
            border.color: owner >= 0 && id >= BoardData.loopSquares ? Qt.darker(color, 1.3) : "#8d87a0"
            border.width: 1
            ZImage {
                anchors.fill: parent
                anchors.margins: 4
                active: BoardData.isStar(parent.id)
                picture: "star"
            }
            Rectangle {
                // the start square is safe too: a white ring marks it
                visible: BoardData.isStart(parent.id)
                anchors.centerIn: parent
                width: parent.width * 0.55
                height: width
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: 3
            }
        }
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[0]
            strokeColor: "#2b2240"
            strokeWidth: 1.5
            startX: 240; startY: 240
            PathLine { x: 240; y: 360 }
            PathLine { x: 300; y: 300 }
            PathLine { x: 240; y: 240 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[1]
            strokeColor: "#2b2240"
            strokeWidth: 1.5
            startX: 240; startY: 240
            PathLine { x: 360; y: 240 }
            PathLine { x: 300; y: 300 }
            PathLine { x: 240; y: 240 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[2]
            strokeColor: "#2b2240"
            strokeWidth: 1.5
            startX: 360; startY: 240
            PathLine { x: 360; y: 360 }
            PathLine { x: 300; y: 300 }
            PathLine { x: 360; y: 240 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[3]
            strokeColor: "#2b2240"
            strokeWidth: 1.5
            startX: 240; startY: 360
            PathLine { x: 360; y: 360 }
            PathLine { x: 300; y: 300 }
            PathLine { x: 240; y: 360 }
        }
    }
}
