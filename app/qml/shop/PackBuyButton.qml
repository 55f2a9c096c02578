// The buy button of a pack row; its label is a text of its own that the game sets ("Owned").
import QtQuick
import "../controls"
import "../menu"

MenuButton {
    id: button
    property string packName
    tint: interactable ? "#2b8a3e" : "#5b4d80"
    accessibleName: interactable ? qsTr("Buy %1").arg(packName) : qsTr("%1: owned").arg(packName)
    ZText {
        objectName: "buttonText"
        anchors.fill: parent
        text: qsTr("Buy")
        font.pixelSize: 15
        font.bold: true
    }
}
