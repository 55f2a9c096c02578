// A short line over the board for a moment of the match ("Six! Extra roll"): it pops in, stays a
// little and fades. The game sets the text and starts "BannerShow".
import QtQuick
import "../controls"

ZText {
    id: banner
    width: 230
    height: 44
    active: false
    interactable: false
    font.pixelSize: 20
    font.bold: true
    style: Text.Outline
    styleColor: "#2b2240"
    tint: "#ffd400"
    opacity: 0
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: height / 2
        color: "#e0231a40"
        border.color: "#ffd400"
        border.width: 2
    }
    SequentialAnimation {
        objectName: "BannerShow"
        ParallelAnimation {
            NumberAnimation { target: banner; property: "opacity"; from: 0; to: 1; duration: 140 / Ludo.timeScale }
            NumberAnimation {
                target: banner; properties: "scaleX,scaleY"
                from: 0.6; to: 1; duration: 260 / Ludo.timeScale
                easing.type: Easing.OutBack
            }
        }
        PauseAnimation { duration: 900 / Ludo.timeScale }
        NumberAnimation { target: banner; property: "opacity"; to: 0; duration: 300 / Ludo.timeScale }
    }
}
