// A login choice: an emblem, what it is, and the coins a new account of its kind receives.
// `coins` is the label the game writes the amount into.
import QtQuick
import "../controls"

ZButton {
    id: button
    property string caption
    property string emblem  // "people", "guest" or "mail"
    property alias coins: coinText
    width: 300; height: 62
    radius: 14
    border.width: 2
    border.color: Qt.lighter(tint, 1.35)
    accessibleName: qsTr("%1, a new account gets %2 coins").arg(caption).arg(coinText.text)
    Item {
        id: mark
        x: 12; width: 38; height: 38
        anchors.verticalCenter: parent.verticalCenter
        Rectangle { anchors.fill: parent; radius: 19; color: "#ffffff"; opacity: 0.92 }
        // People: two heads and shoulders.
        Item {
            anchors.fill: parent
            visible: button.emblem === "people"
            Rectangle { x: 7; y: 8; width: 10; height: 10; radius: 5; color: button.tint }
            Rectangle { x: 21; y: 8; width: 10; height: 10; radius: 5; color: button.tint }
            Rectangle { x: 4; y: 20; width: 16; height: 11; radius: 5; color: button.tint }
            Rectangle { x: 18; y: 20; width: 16; height: 11; radius: 5; color: button.tint }
        }
        // Guest: one pawn.
        Item {
            anchors.fill: parent
            visible: button.emblem === "guest"
            Rectangle { x: 13; y: 6; width: 12; height: 12; radius: 6; color: button.tint }
            Rectangle { x: 11; y: 17; width: 16; height: 10; radius: 3; color: button.tint }
            Rectangle { x: 8; y: 26; width: 22; height: 6; radius: 3; color: button.tint }
        }
        // Mail: an envelope.
        Item {
            anchors.fill: parent
            visible: button.emblem === "mail"
            Rectangle { x: 7; y: 11; width: 24; height: 17; radius: 2; color: button.tint }
            Rectangle {
                x: 12; y: 6; width: 14; height: 14; rotation: 45
                color: "#ffffff"; opacity: 0.92
            }
            Rectangle { x: 7; y: 11; width: 24; height: 4; color: button.tint }
        }
    }
    Text {
        x: 60
        width: parent.width - 60 - coinBox.width - 12
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: button.caption
        color: "#ffffff"
        font.family: "DejaVu Sans"
        font.pixelSize: 17
        font.bold: true
        fontSizeMode: Text.Fit
        minimumPixelSize: 9
    }
    Rectangle {
        id: coinBox
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 92; height: 30; radius: 15
        color: "#26000000"
        ZImage {
            x: 4; width: 24; height: 24
            anchors.verticalCenter: parent.verticalCenter
            picture: "coin"
        }
        ZText {
            id: coinText
            x: 30; width: parent.width - 36; height: parent.height
            tint: "#ffe08a"
            font.pixelSize: 15
            font.bold: true
            horizontalAlignment: Text.AlignLeft
        }
    }
    // The button's own texts are no scene objects of their own, and hide the generic label.
    label.visible: false
}
