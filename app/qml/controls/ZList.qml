// A scrolling list filled from a template: the engine puts instantiated rows into `container`.
// Rows flow left to right and wrap (a grid) unless `horizontal` makes it one scrolling row.
import QtQuick

ZPanel {
    id: control
    property bool horizontal: false
    property real spacing: 6
    property alias container: flow
    clip: true
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: control.horizontal ? flow.width : width
        contentHeight: control.horizontal ? height : flow.height
        flickableDirection: control.horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        Flow {
            id: flow
            width: control.horizontal ? childrenRect.width : flick.width
            height: control.horizontal ? flick.height : childrenRect.height
            flow: control.horizontal ? Flow.TopToBottom : Flow.LeftToRight
            spacing: control.spacing
        }
    }
}
