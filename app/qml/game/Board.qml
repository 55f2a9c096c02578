// The board picture: bases, track, home stretches, protected squares and the centre, drawn in
// the unturned frame (position 0's base at the bottom left). The game turns it by the colour
// draw; the squares and pawns above it stay where they are.
import QtQuick
import QtQuick.Shapes
import "../controls"
import "BoardLayout.js" as L

ZPanel {
    id: board
    width: L.size
    height: L.size
    readonly property var colours: ["#ffa300", "#08ae1e", "#fa0c0c", "#0056ff"]
    readonly property real cell: L.cell

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 8
        color: "#fdf8ee"
        border.color: "#2b2240"
        border.width: 3
    }
    Repeater {
        model: 4
        delegate: Rectangle {
            x: L.baseOrigin(index)[0] * board.cell
            y: L.baseOrigin(index)[1] * board.cell
            width: 6 * board.cell
            height: width
            radius: 8
            color: board.colours[index]
            border.color: Qt.darker(color, 1.3)
            border.width: 1
            Rectangle {
                anchors.centerIn: parent
                width: 4.6 * board.cell
                height: width
                radius: 12
                color: "#fffdf7"
            }
        }
    }
    Repeater {
        model: 16
        delegate: Rectangle {
            readonly property var p: L.px(L.baseCell(Math.floor(index / 4), index % 4))
            x: p[0] - width / 2
            y: p[1] - height / 2
            width: board.cell * 1.15
            height: width
            radius: width / 2
            color: "transparent"
            border.color: board.colours[Math.floor(index / 4)]
            border.width: 3
        }
    }
    Repeater {
        model: 52
        delegate: Rectangle {
            readonly property var c: L.loopCell(index)
            readonly property bool isStart: index % 13 === 1
            readonly property bool isStar: index % 13 === 9
            x: c[0] * board.cell
            y: c[1] * board.cell
            width: board.cell
            height: board.cell
            color: isStart ? board.colours[Math.floor(index / 13)] : "#ffffff"
            border.color: "#8d87a0"
            border.width: 0.6
            ZImage {
                anchors.fill: parent
                anchors.margins: 2
                active: parent.isStar
                picture: "star"
            }
            Rectangle {
                // the start square is safe too: a white ring marks it
                visible: parent.isStart
                anchors.centerIn: parent
                width: parent.width * 0.55
                height: width
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: 2
            }
        }
    }
    Repeater {
        model: 20
        delegate: Rectangle {
            readonly property int position: Math.floor(index / 5)
            readonly property var c: L.homeCell(position, index % 5)
            x: c[0] * board.cell
            y: c[1] * board.cell
            width: board.cell
            height: board.cell
            color: board.colours[position]
            border.color: Qt.darker(color, 1.3)
            border.width: 0.6
        }
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[0]
            strokeColor: "#2b2240"
            strokeWidth: 1
            startX: 144; startY: 216
            PathLine { x: 216; y: 216 }
            PathLine { x: 180; y: 180 }
            PathLine { x: 144; y: 216 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[1]
            strokeColor: "#2b2240"
            strokeWidth: 1
            startX: 144; startY: 144
            PathLine { x: 144; y: 216 }
            PathLine { x: 180; y: 180 }
            PathLine { x: 144; y: 144 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[2]
            strokeColor: "#2b2240"
            strokeWidth: 1
            startX: 144; startY: 144
            PathLine { x: 216; y: 144 }
            PathLine { x: 180; y: 180 }
            PathLine { x: 144; y: 144 }
        }
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: board.colours[3]
            strokeColor: "#2b2240"
            strokeWidth: 1
            startX: 216; startY: 144
            PathLine { x: 216; y: 216 }
            PathLine { x: 180; y: 180 }
            PathLine { x: 216; y: 144 }
        }
    }
}
