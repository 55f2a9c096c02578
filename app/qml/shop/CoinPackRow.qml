// A coin pack: its amount, the store's price and the buy button.
import QtQuick
import "../controls"
import "../menu"

ZPanel {
    id: row
    property int coins: 0
    readonly property string amount: Coins.grouped(coins)
    width: parent ? parent.width : 300
    height: 64
    ZRect {
        anchors.fill: parent
        radius: 12
        tint: "#4d3a82"
        border.color: "#6b55c9"
        border.width: 1
    }
    // A pile that grows with the pack.
    Repeater {
        model: Math.min(5, Math.max(1, Math.round(Math.log(row.coins / 500) / Math.LN2)))
        CoinBadge { x: 10 + index * 5; y: 18 - index * 3; width: 28; height: 28 }
    }
    ZText {
        x: 64; y: 6; width: parent.width - 180; height: 28
        text: qsTr("%1 coins").arg(row.amount)
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 17
        font.bold: true
        tint: "#ffe28a"
    }
    ZText {
        objectName: "priceText"
        x: 64; y: 34; width: parent.width - 180; height: 22
        text: "\u2026"
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 14
        tint: "#c9bff2"
    }
    MenuButton {
        objectName: "buyItem"
        x: parent.width - 106; y: 12; width: 96; height: 40
        tint: "#2b8a3e"
        text: qsTr("Buy")
        accessibleName: qsTr("Buy %1 coins").arg(row.amount)
    }
}
