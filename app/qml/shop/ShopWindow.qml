// The shop: coin packs bought through the store, emoji packs and chat packs bought with coins.
// Objects are named after the fields and operations that wire them (docs/scenes/MenuScene.md).
import QtQuick
import "../controls"
import "../menu"

MenuWindow {
    id: shop
    objectName: "shopWindow"
    title: qsTr("Shop")
    cardHeight: 600
    firstFocus: chatsTab

    // The player's balance.
    ZRect {
        x: 0; y: 0; width: parent.width; height: 34
        radius: 10
        tint: "#2a1d52"
        CoinBadge { x: 8; y: 5; width: 24; height: 24 }
        ZText {
            objectName: "coinsTextShop"
            x: 40; y: 0; width: parent.width - 48; height: 34
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 18
            font.bold: true
            tint: "#ffe28a"
            Accessible.name: qsTr("Coins: %1").arg(text)
        }
    }

    ZPanel {
        objectName: "ChangeStoreTabsColor"
        x: 0; y: 42; width: parent.width; height: 40
        ZPanel {
            objectName: "tabs"
            anchors.fill: parent
            ZPanel {
                objectName: "coinsTab"
                x: 0; y: 0; width: parent.width / 3 - 4; height: 40
                ShopTab { objectName: "0"; anchors.fill: parent; text: qsTr("Coins") }
            }
            ShopTab { objectName: "1"; x: parent.width / 3; width: parent.width / 3 - 4; text: qsTr("Emoji") }
            ShopTab { id: chatsTab; objectName: "2"; x: 2 * parent.width / 3; width: parent.width / 3; text: qsTr("Chats") }
        }
    }

    ZPanel {
        objectName: "pages"
        x: 0; y: 90; width: parent.width; height: parent.height - 90

        ZPanel {
            objectName: "0"
            anchors.fill: parent
            ZPanel {
                objectName: "BuyItemControl"
                anchors.fill: parent
                Column {
                    width: parent.width
                    spacing: 8
                    CoinPackRow { objectName: "1"; coins: 1000 }
                    CoinPackRow { objectName: "2"; coins: 5000 }
                    CoinPackRow { objectName: "3"; coins: 10000 }
                    CoinPackRow { objectName: "4"; coins: 50000 }
                    CoinPackRow { objectName: "5"; coins: 100000 }
                }
            }
            ZText {
                objectName: "InviteRewardTextScript"
                x: 8; y: parent.height - 48; width: parent.width - 16; height: 44
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                font.italic: true
                tint: "#c9bff2"
            }
        }

        ZPanel {
            objectName: "1"
            anchors.fill: parent
            ZPanel {
                objectName: "AddEmojiBubbles"
                anchors.fill: parent
                ZTemplate {
                    objectName: "rowTemplate"
                    delegate: EmojiPackRow { width: shop.width > 0 ? 300 : 300 }
                }
                ZList { objectName: "list"; anchors.fill: parent; spacing: 8 }
            }
        }

        ZPanel {
            objectName: "2"
            anchors.fill: parent
            ZPanel {
                objectName: "AddChatBubbles"
                anchors.fill: parent
                ZTemplate {
                    objectName: "rowTemplate"
                    delegate: ChatPackRow { width: 300 }
                }
                ZList { objectName: "list"; anchors.fill: parent; spacing: 8 }
            }
        }
    }

    // Buying a pack with coins asks first, then says what was bought.
    ZModal {
        id: packConfirm
        objectName: "packConfirm"
        anchors.fill: parent
        active: false
        // Closed, the focus goes back to the tab it left, so Tab goes on round the shop.
        onActiveChanged: active ? packClose.forceActiveFocus() : chatsTab.forceActiveFocus()
        Keys.onEscapePressed: packClose.press()
        Rectangle {
            anchors.fill: parent
            color: "#b0100a1e"
            MouseArea { anchors.fill: parent }
        }
        ZRect {
            x: (parent.width - width) / 2; y: 160; width: 300; height: 180
            radius: 18
            tint: "#3b2a6b"
            border.color: "#f5c518"
            border.width: 2
            ZText {
                objectName: "message"
                x: 16; y: 14; width: parent.width - 32; height: 90
                wrapMode: Text.WordWrap
                font.pixelSize: 17
                font.bold: true
            }
            MenuButton {
                id: packClose
                objectName: "closeButton"
                // Alone once the pack is bought: in the middle.
                x: packBuy.active ? 16 : (parent.width - width) / 2
                y: 116; width: 126; height: 46
                tint: "#4d3a82"
                text: qsTr("Cancel")
            }
            MenuButton {
                id: packBuy
                objectName: "confirmButton"
                x: 158; y: 116; width: 126; height: 46
                tint: "#2b8a3e"
                text: qsTr("Buy")
                accessibleName: qsTr("Buy this pack")
            }
        }
    }
}
