// Asked before a running match is left: the match goes on behind it until the player answers.
import QtQuick
import "../controls"

ZPanel {
    id: dialog
    anchors.fill: parent
    active: false
    onVisibleChanged: if (visible) stay.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#b0100a1e"
        MouseArea { anchors.fill: parent }  // the board below waits for the answer
    }
    ZRect {
        x: 30; y: 230; width: 300; height: 180
        radius: 18
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 3
        ZText {
            objectName: "Question"
            x: 18; y: 16; width: parent.width - 36; height: 90
            text: qsTr("Leave the match? You will lose your entry fee.")
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.bold: true
        }
        ZButton {
            id: stay
            objectName: "StayButton"
            x: 18; y: 116; width: 124; height: 46
            tint: "#08ae1e"
            text: qsTr("Stay")
            KeyNavigation.right: leave
            KeyNavigation.tab: leave
        }
        ZButton {
            id: leave
            objectName: "LeaveButton"
            x: 158; y: 116; width: 124; height: 46
            tint: "#fa0c0c"
            text: qsTr("Leave")
            KeyNavigation.left: stay
            KeyNavigation.tab: stay
        }
    }
}
