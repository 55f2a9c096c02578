// A chat pack: its name, a preview of its six phrases, its price in coins and the buy button.
import QtQuick
import "../controls"
import "../menu"

ZPanel {
    id: row
    height: 150
    ZRect {
        anchors.fill: parent
        radius: 12
        tint: "#4d3a82"
        border.color: "#6b55c9"
        border.width: 1
    }
    ZText {
        id: name
        objectName: "chatName"
        x: 10; y: 6; width: parent.width - 130; height: 26
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 17
        font.bold: true
        tint: "#ffe28a"
    }
    CoinBadge { x: parent.width - 116; y: 11; width: 16; height: 16 }
    ZText {
        objectName: "priceText"
        x: parent.width - 96; y: 6; width: 86; height: 26
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 15
        font.bold: true
        tint: "#ffe28a"
        Accessible.name: qsTr("Price: %1 coins").arg(text)
    }
    ZPanel {
        objectName: "bubbles"
        x: 10; y: 36; width: parent.width - 20; height: 66
        Flow {
            id: phrases
            anchors.fill: parent
            spacing: 4
            Repeater {
                model: 6
                // The game writes the phrase on the bubble itself.
                ZPanel {
                    id: bubble
                    objectName: index.toString()
                    // The flow by name: a bubble has no parent yet while it is being made.
                    width: Math.min(phrases.width, Math.max(24, phrase.width) + 16); height: 20
                    ZRect { anchors.fill: parent; radius: 10; tint: "#f1ecff" }
                    TextMetrics { id: phrase; font: bubbleText.font; text: bubble.text }
                    ZText {
                        id: bubbleText
                        anchors.fill: parent
                        anchors.leftMargin: 6; anchors.rightMargin: 6
                        text: bubble.text
                        font.pixelSize: 12
                        tint: "#2a1d52"
                    }
                }
            }
        }
    }
    PackBuyButton {
        objectName: "button"
        packName: name.text
        x: 10; y: 106; width: parent.width - 20; height: 36
    }
}
