// One tab of the shop; the game colours the selected one.
import QtQuick
import "../menu"

MenuButton {
    height: 40
    radius: 10
    tint: "#002e78"
    accessibleName: qsTr("%1 tab").arg(text)
}
