// The sandbox store's purchase window: the product and its price, and the buyer's three answers.
// Nothing is charged; "Decline card" plays a card the bank refuses. Tab goes round its own
// buttons only.
import QtQuick
import "../controls"
import "../menu"

ZModal {
    id: window
    objectName: "StorePurchaseWindow"
    anchors.fill: parent
    active: false
    z: 40
    onActiveChanged: if (active) confirm.forceActiveFocus()
    Keys.onEscapePressed: cancel.press()

    Rectangle {
        anchors.fill: parent
        color: "#d0100a1e"
        MouseArea { anchors.fill: parent }
    }
    ZRect {
        width: 320; height: 300
        anchors.centerIn: parent
        radius: 16
        tint: "#f4f1ea"
        border.color: "#2b8a3e"
        border.width: 3
        ZText {
            x: 16; y: 12; width: parent.width - 32; height: 26
            text: qsTr("Sandbox store")
            font.pixelSize: 14
            tint: "#5b4d80"
        }
        CoinBadge { x: 16; y: 52; width: 44; height: 44 }
        // The store names the product by its id and says how many coins it holds; the player
        // reads the coins, or the id of a product the store gave no coins for.
        ZPanel {
            id: productId
            objectName: "product"
            width: 0; height: 0
            visible: false
        }
        ZPanel {
            id: productCoins
            objectName: "coins"
            width: 0; height: 0
            visible: false
        }
        ZText {
            x: 72; y: 48; width: parent.width - 88; height: 28
            text: productCoins.text !== ""
                  ? qsTr("%1 coins").arg(Coins.grouped(Number(productCoins.text)))
                  : productId.text
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 16
            font.bold: true
            tint: "#2a1d52"
            Accessible.name: qsTr("Product: %1").arg(text)
        }
        ZText {
            objectName: "price"
            x: 72; y: 76; width: parent.width - 88; height: 26
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 18
            font.bold: true
            tint: "#2b8a3e"
            Accessible.name: qsTr("Price: %1").arg(text)
        }
        MenuButton {
            id: confirm
            objectName: "confirm"
            x: 16; y: 122; width: parent.width - 32; height: 46
            tint: "#2b8a3e"
            text: qsTr("Confirm purchase")
        }
        MenuButton {
            id: cancel
            objectName: "cancel"
            x: 16; y: 176; width: parent.width - 32; height: 42
            tint: "#5b4d80"
            text: qsTr("Cancel")
        }
        MenuButton {
            objectName: "decline"
            x: 16; y: 226; width: parent.width - 32; height: 42
            tint: "#c92a2a"
            text: qsTr("Decline card")
            accessibleName: qsTr("Pay with a card that is declined")
        }
    }
}
