// Base of our controls: the property protocol the engine speaks to every scene object.
// active: shown; text, picture, tint: content; interactable: takes presses; fill: 0..1;
// scaleX/scaleY: size factor about the centre; animation: the state last started; clicked().
import QtQuick

Item {
    id: control
    property bool active: true
    property string text: ""
    property string picture: ""
    property color tint: "white"
    property bool interactable: true
    property real fill: 1
    property real scaleX: 1
    property real scaleY: 1
    property string animation: ""
    signal clicked()
    // The dialog this control sits in (a ZModal), whose controls Tab goes round; null if none.
    function enclosingModal() {
        for (var at = parent; at; at = at.parent) {
            if (at.cycleFocus !== undefined) {
                return at
            }
        }
        return null
    }
    // A focused control's Tab: round its dialog's controls, or on along the screen.
    function passTab(event, forward) {
        var modal = enclosingModal()
        if (modal) {
            modal.cycleFocus(forward)
        }
        event.accepted = modal !== null
    }

    visible: active
    transform: Scale {
        origin.x: control.width / 2
        origin.y: control.height / 2
        xScale: control.scaleX
        yScale: control.scaleY
    }
}
