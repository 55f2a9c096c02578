// The results window: four rows (avatar, name, place marker, highlight of the local player),
// the two prize badges beside rows 0 and 1, what the match meant for this player (outcome and
// coins), the room code of an online room, share and exit buttons.
import QtQuick
import "../controls"

ZPanel {
    id: results
    anchors.fill: parent

    ZPanel {
        objectName: "Window"
        anchors.fill: parent
        active: false
        onVisibleChanged: if (visible) exitButton.forceActiveFocus()

        Rectangle {
            anchors.fill: parent
            color: "#b0100a1e"
            MouseArea { anchors.fill: parent }  // the board below is not playable any more
        }
        ZRect {
            id: card
            // The prize badges, once made: a row's name leaves room beside a shown one.
            property Item prizes: null
            x: 20; y: 75; width: 320; height: 490
            radius: 20
            tint: "#3b2a6b"
            border.color: "#f5c518"
            border.width: 3

            ZText {
                x: 0; y: 8; width: parent.width; height: 30
                text: qsTr("Results")
                font.pixelSize: 22
                font.bold: true
                tint: "#c9c1e6"
            }
            ZText {
                objectName: "Outcome"
                x: 14; y: 38; width: parent.width - 28; height: 34
                font.pixelSize: 26
                font.bold: true
                tint: text === "You won" ? "#f5c518" : text === "You lost" ? "#ff8a80" : "white"
            }
            Row {
                x: (parent.width - width) / 2; y: 74; height: 24
                spacing: 6
                ZImage { width: 22; height: 22; y: 1; picture: "coin" }
                ZText {
                    objectName: "CoinsResult"
                    width: 70; height: 24
                    coinAmount: true
                    font.pixelSize: 17
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                    tint: text.startsWith("-") ? "#ff8a80" : "#7ee081"
                    Accessible.name: qsTr("Coins this match: %1").arg(text)
                }
            }
            ZPanel {
                objectName: "AvatarsMain"
                x: 14; y: 104; width: parent.width - 28; height: 4 * 66
                Repeater {
                    model: 4
                    delegate: ZPanel {
                        objectName: String(index)
                        y: index * 66
                        width: 292
                        height: 60
                        active: false
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: "#4d3a82"
                        }
                        ZRect {
                            objectName: "Background"
                            anchors.fill: parent
                            radius: 12
                            tint: "#6b55c9"
                            border.color: "#f5c518"
                            border.width: 2
                            active: false
                        }
                        ZImage {
                            objectName: "Place"
                            x: 6; y: 8; width: 44; height: 44
                            picture: "place:" + (index + 1)
                        }
                        ZImage {
                            objectName: "Avatar"
                            x: 56; y: 6; width: 48; height: 48
                            picture: "avatar:0"
                        }
                        ZText {
                            objectName: "Name"
                            x: 112; y: 6; height: 48
                            width: index < 2 && card && card.prizes && card.prizes.count > index
                                   && card.prizes.itemAt(index).visible ? 100 : 170
                            font.pixelSize: 16
                            font.bold: true
                            // a long single word shrinks instead of breaking in two
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
            ZPanel {
                objectName: "PrizeMainObjects"
                x: 14 + 214; y: 104; width: 70; height: 126
                Repeater {
                    model: 2
                    Component.onCompleted: card.prizes = this
                    delegate: ZRect {
                        objectName: String(index)
                        y: index * 66 + 12
                        width: 70
                        height: 36
                        radius: 18
                        tint: "#2b2240"
                        ZImage { x: 4; y: 6; width: 24; height: 24; picture: "coin" }
                        ZText {
                            objectName: "Amount"
                            x: 30; y: 4; width: 36; height: 28
                            coinAmount: true
                            font.bold: true
                            tint: "#f5c518"
                        }
                    }
                }
            }
            ZPanel {
                objectName: "roomCodeRow"
                x: 14; y: 374; width: 292; height: 24
                ZText {
                    x: 0; y: 0; width: 120; height: 24
                    text: qsTr("Room code")
                    tint: "#c9c1e6"
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignLeft
                }
            }
            ZText {
                objectName: "roomCode"
                x: 120; y: 374; width: 186; height: 24
                font.pixelSize: 15
                font.bold: true
                horizontalAlignment: Text.AlignRight
            }
            // Shown once the server's seed has proved the match's dice; opens the proof.
            ZButton {
                objectName: "FairDice"
                // Set by the game: whether the proof held.
                property bool checked: true
                x: 14; y: 402; width: 292; height: 26
                active: false
                flat: true
                textColor: checked ? "#7ee081" : "#ff8a80"
                text: qsTr("Fair dice ✓")
                accessibleName: qsTr("Fair dice: show the proof")
                label.font.pixelSize: 14
            }
            Row {
                x: 14; y: 438
                spacing: 8
                ZButton {
                    objectName: "FacebookShareButton"
                    width: 94; height: 40
                    tint: "#1877f2"
                    text: qsTr("Share")
                    accessibleName: qsTr("Share the game")
                }
                ZButton {
                    objectName: "ShareScreenShotButton"
                    width: 94; height: 40
                    tint: "#08ae1e"
                    text: qsTr("Screenshot")
                    accessibleName: qsTr("Share a screenshot of the results")
                }
                ZButton {
                    id: exitButton
                    objectName: "ExitButton"
                    width: 96; height: 40
                    tint: "#fa0c0c"
                    text: qsTr("Exit")
                    accessibleName: qsTr("Leave the match")
                }
            }
            Repeater {
                model: ["AvatarsImage", "Names", "Backgrounds", "placeIndicators"]
                delegate: Item {
                    objectName: modelData
                    readonly property string part: ["Avatar", "Name", "Background", "Place"][index]
                    Repeater {
                        model: 4
                        delegate: ZRef {
                            objectName: String(index)
                            refTarget: "GameGUIController/GameFinishWindow/AvatarsMain/" + index
                                       + "/" + parent.part
                        }
                    }
                }
            }
            Item {
                objectName: "prizeText"
                Repeater {
                    model: 2
                    delegate: ZRef {
                        objectName: String(index)
                        refTarget: "GameGUIController/GameFinishWindow/PrizeMainObjects/" + index
                                   + "/Amount"
                    }
                }
            }
        }
    }
}
