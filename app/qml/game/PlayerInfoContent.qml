// The player info window's content: picture, name and statistics, with the add-friend button
// (another participant) or the edit-profile button (the player himself). The menu and the match
// each put it in their own window.
import QtQuick
import "../controls"
import "../menu"

ZPanel {
    id: content
    objectName: "window"
    width: 300
    height: 392
    property alias addFriend: addButton
    property alias editProfile: editButton

    ZRect {
        x: 0; y: 0; width: 84; height: 84
        radius: 42
        tint: "#6b55c9"
        border.color: "#f5c518"
        border.width: 2
        ZImage {
            objectName: "avatar"
            anchors.fill: parent
            anchors.margins: 6
            picture: "avatar:0"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Picture of %1").arg(nameLabel.text)
        }
    }
    ZText {
        id: nameLabel
        objectName: "playername"
        x: 96; y: 18; width: parent.width - 96; height: 48
        font.pixelSize: 22
        font.bold: true
        horizontalAlignment: Text.AlignLeft
        tint: "#ffe28a"
    }
    Column {
        x: 0; y: 96; width: parent.width
        spacing: 4
        Repeater {
            model: [["", qsTr("Coins"), "CurrentMoneyValue"],
                    ["", qsTr("Total earnings"), "TotalEarningsValue"],
                    ["", qsTr("Games played"), "GamesPlayedValue"],
                    ["", qsTr("Games won"), "GamesWonValue"],
                    ["", qsTr("Win rate"), "WinRateValue"],
                    ["", qsTr("2-player wins"), "TwoPlayerWinsValue"],
                    ["FourPlayerWinsText", qsTr("4-player wins"), "FourPlayerWinsValue"]]
            delegate: ZRect {
                id: row
                width: content.width; height: 30
                radius: 8
                tint: index % 2 === 0 ? "#2a1f4d" : "#33275c"
                // the caption hides with its row (four-player mode off)
                visible: caption.active
                ZText {
                    id: caption
                    objectName: modelData[0]
                    x: 10; y: 0; width: parent.width * 0.6; height: parent.height
                    text: modelData[1]
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 15
                    tint: "#c9bff2"
                }
                ZText {
                    objectName: modelData[2]
                    x: parent.width * 0.6; y: 0; width: parent.width * 0.4 - 10; height: parent.height
                    text: "0"
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 16
                    font.bold: true
                    Accessible.name: qsTr("%1: %2").arg(modelData[1]).arg(text)
                }
            }
        }
    }
    MenuButton {
        id: addButton
        objectName: "addFriendButton"
        x: 0; y: parent.height - 50; width: parent.width; height: 48
        tint: "#2b8a3e"
        text: qsTr("+ Add friend")
        accessibleName: qsTr("Add %1 as a friend").arg(nameLabel.text)
    }
    MenuButton {
        id: editButton
        objectName: "editProfileButton"
        x: 0; y: parent.height - 50; width: parent.width; height: 48
        tint: "#1c7ed6"
        text: qsTr("\u270E Edit profile")
        accessibleName: qsTr("Edit your profile")
        active: false
    }
}
