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

    function productTitle(id) {
        const coins = /^ludo_([0-9]+)_coins$/.exec(id)
        return coins ? qsTr("%1 coins").arg(grouped(coins[1])) : id
    }
    // "100000" -> "100 000", by hand: a global replace with a lookahead doubles the spaces here.
    function grouped(digits) {
        var out = ""
        for (var i = 0; i < digits.length; ++i) {
            if (i > 0 && (digits.length - i) % 3 === 0) {
                out += " "
            }
            out += digits[i]
        }
        return out
    }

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
        // The store names the product by its id; the player reads what it holds.
        ZPanel {
            id: productId
            objectName: "product"
            width: 0; height: 0
            visible: false
        }
        ZText {
            x: 72; y: 48; width: parent.width - 88; height: 28
            text: window.productTitle(productId.text)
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
