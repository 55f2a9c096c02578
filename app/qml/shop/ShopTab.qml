// One tab of the shop. The game keeps this tint for the selected tab and darkens the others,
// so it stands out from their dark blue.
import QtQuick
import "../menu"

MenuButton {
    height: 40
    radius: 10
    tint: "#c2255c"
    accessibleName: qsTr("%1 tab").arg(text)
}
