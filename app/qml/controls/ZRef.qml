// Another name for an object that lives elsewhere in the scene (one object wired to several
// fields): looking this name up gives the object at `refTarget`, a path from the scene root.
import QtQuick

Item {
    property string refTarget
    visible: false
    width: 0
    height: 0
}
