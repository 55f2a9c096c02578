// A template: never shown; the engine instantiates `delegate` into a parent on demand.
import QtQuick

ZPanel {
    property Component delegate
    active: false
    width: 0
    height: 0
}
