// One house advertisement: the picture the ad service drew, its headline and its line, with a
// pawn hopping across the board while a video plays.
import QtQuick
import "../controls"

Rectangle {
    id: card
    property alias headline: headlineText
    property string tagText
    property bool animated: false
    width: 320
    height: 372
    radius: 18
    color: "#fff8ec"
    border.color: "#ffd166"
    border.width: 3

    ZText {
        x: 16; y: 10
        width: parent.width - 32; height: 18
        tint: "#7a6aa5"
        font.pixelSize: 11
        text: card.tagText
    }
    Rectangle {
        id: frame
        x: 16; y: 34
        width: parent.width - 32
        height: width * 9 / 16
        radius: 10
        color: "#2b1a55"
        clip: true
        ZImage {
            objectName: "picture"
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Picture of the game board")
        }
        // A pawn of our own drawing, hopping from corner to corner while the video runs.
        Item {
            id: pawn
            width: 26; height: 34
            visible: card.animated
            x: 12; y: frame.height - height - 10
            Rectangle { width: 26; height: 12; radius: 6; y: 22; color: "#e74c3c"; border.color: "white"; border.width: 2 }
            Rectangle { width: 14; height: 20; radius: 7; x: 6; y: 8; color: "#e74c3c"; border.color: "white"; border.width: 2 }
            Rectangle { width: 14; height: 14; radius: 7; x: 6; y: 0; color: "#ff7b6b"; border.color: "white"; border.width: 2 }
            SequentialAnimation on x {
                running: card.animated
                loops: Animation.Infinite
                NumberAnimation { from: 12; to: frame.width - 38; duration: 2400; easing.type: Easing.InOutQuad }
                NumberAnimation { from: frame.width - 38; to: 12; duration: 2400; easing.type: Easing.InOutQuad }
            }
            SequentialAnimation on y {
                running: card.animated
                loops: Animation.Infinite
                NumberAnimation { from: frame.height - 44; to: frame.height - 70; duration: 300; easing.type: Easing.OutQuad }
                NumberAnimation { from: frame.height - 70; to: frame.height - 44; duration: 300; easing.type: Easing.InQuad }
            }
        }
    }
    ZText {
        id: headlineText
        objectName: "headline"
        x: 16; y: frame.y + frame.height + 14
        width: parent.width - 32; height: 34
        tint: "#2b1a55"
        font.pixelSize: 22
        font.bold: true
    }
    ZText {
        objectName: "body"
        x: 16; y: headlineText.y + headlineText.height + 6
        width: parent.width - 32; height: 60
        tint: "#4a3a75"
        font.pixelSize: 15
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignTop
    }
    ZText {
        x: 16; y: parent.height - 34
        width: parent.width - 32; height: 20
        tint: "#7a6aa5"
        font.pixelSize: 12
        text: qsTr("Ludo Zarnico")
        horizontalAlignment: Text.AlignRight
    }
}
