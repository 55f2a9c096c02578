// The chat window: a grid of phrase buttons and a strip of emoji buttons, both filled from
// templates by the game.
import QtQuick
import "../controls"

ZRect {
    id: window
    width: 340
    height: 300
    radius: 16
    tint: "#f2231a40"
    border.color: "#8f7ad6"
    border.width: 2

    MouseArea { anchors.fill: parent }  // presses on the window never reach the board below

    ZText {
        x: 12; y: 6; width: 200; height: 24
        text: "Quick chat"
        font.bold: true
        horizontalAlignment: Text.AlignLeft
    }
    ZList {
        objectName: "gridView"
        x: 10; y: 34
        width: parent.width - 20
        height: 196
        spacing: 6
    }
    Rectangle {
        x: 10; y: 236; width: parent.width - 20; height: 1
        color: "#8f7ad6"
    }
    ZList {
        objectName: "horizontalEmojiView"
        x: 10; y: 244
        width: parent.width - 20
        height: 48
        horizontal: true
        spacing: 4
    }
    ZTemplate {
        objectName: "ChatMessageButtonTemplate"
        delegate: Component {
            ZButton {
                width: 101
                height: 30
                tint: "#5a4a8a"
                ZText {
                    objectName: "Label"
                    anchors.fill: parent
                    anchors.margins: 3
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }
    ZTemplate {
        objectName: "ChatEmojiButtonTemplate"
        delegate: Component {
            ZButton {
                width: 44
                height: 44
                tint: "#3b2a6b"
            }
        }
    }
    ZRef { objectName: "ChatButton"; refTarget: "GameGUIController/ChatButton" }
    ZRef { objectName: "chatWindow"; refTarget: "GameGUIController/ChatWindow" }
    ZRef { objectName: "myChatBubble"; refTarget: "GameGUIController/Players/0/ChatBubble" }
    ZRef {
        objectName: "myChatBubbleText"
        refTarget: "GameGUIController/Players/0/ChatBubble/ChatBubbleText"
    }
    ZRef {
        objectName: "myChatBubbleImage"
        refTarget: "GameGUIController/Players/0/ChatBubble/ChatbubbleImage"
    }
}
