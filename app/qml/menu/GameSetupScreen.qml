// The game setup: title, entry fee with its steps, the game modes and the start. The private
// room's create and join controls sit in `privateRoomJoin`.
import QtQuick
import "../controls"

ZModal {
    id: setup
    anchors.fill: parent
    active: false
    onActiveChanged: if (active) plus.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#2a1b52" }
            GradientStop { position: 1; color: "#120b26" }
        }
        MouseArea { anchors.fill: parent }  // the menu below takes no presses
    }
    MenuButton {
        objectName: "HideThisScreen"
        x: 12; y: 16; width: 44; height: 44
        radius: 22
        tint: "#6b55c9"
        text: "\u2190"
        accessibleName: qsTr("Back to the menu")
    }
    ZText {
        objectName: "TitleText"
        x: 64; y: 16; width: 232; height: 44
        font.pixelSize: 24
        font.bold: true
        tint: "#f5c518"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    ZText {
        x: 20; y: 92; width: 320; height: 26
        text: qsTr("Entry fee")
        font.pixelSize: 16
        tint: "#c9bff2"
    }
    ZRect {
        x: 20; y: 122; width: 320; height: 84
        radius: 20
        tint: "#3b2a6b"
        border.color: "#f5c518"
        border.width: 2
        MenuButton {
            objectName: "MinusButton"
            x: 12; y: 12; width: 60; height: 60
            radius: 30
            tint: interactable ? "#d6336c" : "#5b4d80"
            text: "\u2212"
            label.font.pixelSize: 30
            accessibleName: qsTr("Lower entry fee")
        }
        // a coin drawn from circles
        Rectangle {
            x: 92; y: 26; width: 32; height: 32
            radius: 16
            color: "#f5c518"
            border.color: "#b07d00"
            border.width: 3
            Rectangle { anchors.centerIn: parent; width: 14; height: 14; radius: 7; color: "#ffe27a" }
        }
        ZText {
            objectName: "bidText"
            x: 130; y: 12; width: 110; height: 60
            font.pixelSize: 30
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Entry fee %1").arg(text)
        }
        MenuButton {
            id: plus
            objectName: "PlusButton"
            x: 248; y: 12; width: 60; height: 60
            radius: 30
            tint: interactable ? "#2b8a3e" : "#5b4d80"
            text: "+"
            label.font.pixelSize: 30
            accessibleName: qsTr("Raise entry fee")
        }
    }

    ZText {
        x: 20; y: 226; width: 320; height: 26
        text: qsTr("Game mode")
        font.pixelSize: 16
        tint: "#c9bff2"
    }
    ZPanel {
        objectName: "Toggles"
        x: 20; y: 256; width: 320; height: 162
        Column {
            anchors.fill: parent
            spacing: 8
            MenuToggle { objectName: "0"; width: parent.width; height: 48; text: qsTr("Classic") }
            MenuToggle { objectName: "1"; width: parent.width; height: 48; text: qsTr("Quick: first pawn home wins") }
            MenuToggle { objectName: "2"; width: parent.width; height: 48; text: qsTr("Master") }
        }
    }

    MenuButton {
        objectName: "startGame"
        x: 20; y: 440; width: 320; height: 60
        // A private room starts from its own buttons in this place.
        visible: active && !privateRoomJoin.active
        radius: 18
        tint: "#2b8a3e"
        text: qsTr("Play")
        label.font.pixelSize: 22
        accessibleName: qsTr("Find a match")
    }
    ZPanel {
        id: privateRoomJoin
        objectName: "privateRoomJoin"
        x: 20; y: 440; width: 320; height: 130
        active: false
        MenuButton {
            objectName: "setCreatedProvateRoom"
            x: 0; y: 0; width: parent.width; height: 56
            radius: 18
            tint: "#7048e8"
            text: qsTr("Create a private room")
        }
        MenuButton {
            objectName: "ShowEnterCode"
            x: 0; y: 68; width: parent.width; height: 56
            radius: 18
            tint: "#1c7ed6"
            text: qsTr("Join with a code")
        }
    }
}
