// A window of the menu: a dimmed backdrop and a card that grows in ("ShowScreen") and fades out
// ("HideScreen"); the game hides the window when the hide animation ends. Escape closes it; Tab
// goes round the window's own controls.
import QtQuick
import "../controls"

ZModal {
    id: window
    property string title
    property real cardHeight: 300
    property Item firstFocus: closeButton
    default property alias content: body.data
    property alias closeButton: close
    property real reveal: 1
    anchors.fill: parent
    active: false
    z: 20

    onActiveChanged: if (active) firstFocus.forceActiveFocus()
    Keys.onEscapePressed: close.press()

    Rectangle {
        anchors.fill: parent
        color: "#c0100a1e"
        opacity: window.reveal
        MouseArea { anchors.fill: parent }  // the menu below takes no presses
    }
    ZRect {
        id: card
        width: 328
        height: window.cardHeight
        anchors.centerIn: parent
        radius: 18
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 2
        opacity: window.reveal
        scale: 0.8 + 0.2 * window.reveal

        ZText {
            x: 16; y: 10; width: parent.width - 64; height: 34
            text: window.title
            font.pixelSize: 20
            font.bold: true
            tint: "#f5c518"
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            id: body
            x: 14; y: 50
            width: parent.width - 28
            height: parent.height - 62
        }
        MenuButton {
            id: close
            objectName: "HideScreen"
            x: parent.width - 44; y: 8; width: 36; height: 36
            radius: 18
            tint: "#6b55c9"
            text: "\u2715"
            accessibleName: qsTr("Close")
        }
    }
    NumberAnimation {
        objectName: "ShowScreen"
        target: window; property: "reveal"
        from: 0; to: 1; duration: 180
        easing.type: Easing.OutBack
    }
    NumberAnimation {
        objectName: "HideScreen"
        target: window; property: "reveal"
        from: 1; to: 0; duration: 140
    }
}
