// A radial fill (turn timers): an arc from the top, clockwise, `fill` of the full circle.
import QtQuick
import QtQuick.Shapes

ZPanel {
    id: control
    property real thickness: 4
    property color trackColor: "#40ffffff"
    tint: fill < 0.25 ? "#ff4d4d" : "#7CFC00"
    // Whole degrees: the ring is redrawn about 18 times a second over a 20 s turn, not on
    // every frame.
    readonly property real sweep: Math.round(360 * Math.max(0, Math.min(1, fill)))
    // Drawn on avatars of every colour: a dark outline under the track keeps the ring, red or
    // green, apart from what it sits on.
    property color outlineColor: "#d0140c22"
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: control.outlineColor
            strokeWidth: control.thickness + 3
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: control.width / 2
                centerY: control.height / 2
                radiusX: control.width / 2 - control.thickness / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: control.trackColor
            strokeWidth: control.thickness
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: control.width / 2
                centerY: control.height / 2
                radiusX: control.width / 2 - control.thickness / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: control.tint
            strokeWidth: control.thickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: control.width / 2
                centerY: control.height / 2
                radiusX: control.width / 2 - control.thickness / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: control.sweep
            }
        }
    }
}
