// A panel with a rounded, tinted background.
import QtQuick

ZPanel {
    id: control
    property alias radius: body.radius
    property alias border: body.border
    tint: "#30264a"
    Rectangle {
        id: body
        anchors.fill: parent
        color: control.tint
        radius: 8
    }
}
