// An emoji pack: its twelve pictures, its price in coins and the buy button.
import QtQuick
import "../controls"
import "../menu"

ZPanel {
    id: row
    height: 124
    ZRect {
        anchors.fill: parent
        radius: 12
        tint: "#4d3a82"
        border.color: "#6b55c9"
        border.width: 1
    }
    ZTemplate {
        objectName: "emojiTemplate"
        delegate: ZImage { width: 40; height: 40 }
    }
    ZList {
        objectName: "parent"
        x: 8; y: 6; width: parent.width - 16; height: 86
        spacing: 2
    }
    CoinBadge { x: 10; y: 96; width: 18; height: 18 }
    ZText {
        objectName: "priceText"
        x: 32; y: 92; width: 110; height: 26
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 15
        font.bold: true
        tint: "#ffe28a"
        Accessible.name: qsTr("Price: %1 coins").arg(text)
    }
    PackBuyButton {
        objectName: "button"
        packName: qsTr("emoji pack")
        x: parent.width - 130; y: 90; width: 120; height: 30
    }
}
