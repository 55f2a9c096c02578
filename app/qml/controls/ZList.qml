// A scrolling list filled from a template: the engine puts instantiated rows into `container`.
// Rows flow left to right and wrap (a grid) unless `horizontal` makes it one scrolling row.
import QtQuick

ZPanel {
    id: control
    property bool horizontal: false
    property real spacing: 6
    property alias container: flow
    clip: true
    // A row that Tab reaches outside the shown part scrolls into sight.
    Connections {
        target: control.Window.window
        function onActiveFocusItemChanged() {
            if (control && control.Window.window) {
                control.reveal(control.Window.activeFocusItem)
            }
        }
    }
    function reveal(item) {
        var at = item
        while (at && at !== flow) {
            at = at.parent
        }
        if (!at) {
            return
        }
        const box = item.mapToItem(flow, 0, 0, item.width, item.height)
        if (control.horizontal) {
            if (box.x < flick.contentX) {
                flick.contentX = box.x
            } else if (box.x + box.width > flick.contentX + flick.width) {
                flick.contentX = box.x + box.width - flick.width
            }
        } else if (box.y < flick.contentY) {
            flick.contentY = box.y
        } else if (box.y + box.height > flick.contentY + flick.height) {
            flick.contentY = box.y + box.height - flick.height
        }
    }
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
