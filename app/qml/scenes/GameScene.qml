// The game scene: the board with its squares and pawns ("GameSpecific"), and around it the
// match's screen ("GameGUIController"): four participant panels and dice, the prize badges,
// tip, chat and exit buttons, the chat window, the results window and the dialogs. Objects are
// named after the fields that wire them; ZRef entries give one object its other names.
import QtQuick
import "../controls"
import "../game"

Item {
    id: scene
    width: 360
    height: 640
    // Keys: Space/Enter roll or move the marked pawn, 1-4 move that pawn, arrows mark one, Esc
    // closes the top window or asks to leave. A focused button takes its own Space and Enter.
    focus: true
    Component.onCompleted: forceActiveFocus()
    // focus lost to a window that closed comes back to the scene, so the keys keep working
    Window.onActiveFocusItemChanged: {
        const w = Window.window
        // a scene on its way out (hidden, unparented) takes no focus back
        if (w && scene.visible && scene.parent !== null
                && (w.activeFocusItem === null || w.activeFocusItem === w.contentItem))
            forceActiveFocus()
    }
    Keys.onPressed: (event) => {
        let key = null
        switch (event.key) {
        case Qt.Key_Escape: case Qt.Key_Back: key = backKey; break
        case Qt.Key_Space: case Qt.Key_Return: case Qt.Key_Enter: key = actionKey; break
        case Qt.Key_Right: case Qt.Key_Down: key = nextKey; break
        case Qt.Key_Left: case Qt.Key_Up: key = previousKey; break
        case Qt.Key_1: case Qt.Key_2: case Qt.Key_3: case Qt.Key_4:
            key = pawnKeyList.itemAt(event.key - Qt.Key_1); break
        }
        if (key !== null) {
            key.clicked()
            event.accepted = true
        }
    }
    // Position colours before the game draws its own (the unturned board's).
    readonly property var colours: ["#ffa300", "#08ae1e", "#fa0c0c", "#0056ff"]
    // Screen position s (0 bottom-left, the local player, then clockwise) is board position s:
    // the match turns the board's art, never the positions.
    function colourOfSeat(s) { return s }
    function seatOfColour(c) { return c }
    readonly property var panelSpots: [Qt.point(4, 516), Qt.point(4, 48), Qt.point(182, 48),
                                       Qt.point(182, 516)]

    // The board in its own 600-unit space, centred on the scaler and fitted to its width.
    ZPanel {
        objectName: "GameSpecific"
        x: 0; y: 152; width: 360; height: 360

        ZPanel {
            objectName: "gameBoardScaler"
            anchors.fill: parent
        }
        ZPanel {
            id: board
            objectName: "gameBoard"
            width: BoardData.size; height: BoardData.size
            x: (parent.width - width) / 2; y: (parent.height - height) / 2
            scaleX: parent.width / BoardData.size; scaleY: scaleX
            // Board positions run clockwise from the top-left base; screen positions clockwise
            // from the bottom-left panel. A quarter turn makes position s sit at panel s.
            rotation: -90

            Board { objectName: "ludoBoard"; z: -1 }

            ZPanel {
                objectName: "Squares"
                anchors.fill: parent
                Repeater {
                    model: BoardData.squareCount
                    delegate: ZPanel {
                        readonly property point p: BoardData.squarePosition(index)
                        readonly property bool isProtectedPlace: BoardData.isProtected(index)
                        objectName: String(index)
                        width: BoardData.cell; height: BoardData.cell
                        x: p.x - width / 2; y: p.y - height / 2
                    }
                }
            }
            Repeater {
                model: 4
                delegate: ZImage {
                    readonly property point p: BoardData.squarePosition(BoardData.loopSquares + 6 * index + 2)
                    objectName: "HomeLock" + index
                    width: 44; height: 54
                    x: p.x - width / 2; y: p.y - height / 2
                    active: false
                    picture: "lock"
                    rotation: 90  // upright on the turned board
                    z: 50
                }
            }
            // Over the squares, at the same origin: pawns use the squares' coordinates.
            ZPanel {
                objectName: "Pawns"
                anchors.fill: parent
                z: 10
                Repeater {
                    model: 16
                    delegate: Pawn {
                        readonly property int colourIndex: Math.floor(index / 4)
                        readonly property point p: BoardData.baseSpot(colourIndex, index % 4)
                        objectName: colourIndex + "_" + (index % 4)
                        number: index % 4 + 1
                        width: 36; height: 36
                        colour: scene.colours[scene.seatOfColour(colourIndex)]
                        x: p.x - width / 2; y: p.y - height / 2
                    }
                }
            }
            // One-shot bursts where a pawn is captured or reaches home, above the pawns.
            ZPanel {
                objectName: "Effects"
                anchors.fill: parent
                z: 20
                Burst {
                    objectName: "CaptureBurst"
                    animationName: "Burst"
                    colour: "#ff3b30"
                    rays: 10
                }
                Burst {
                    objectName: "HomeBurst"
                    animationName: "HomeArrival"
                    colour: "#ffd400"
                    rays: 14
                }
            }
        }
        Banner {
            // over the board's top edge, clear of the centre where most captures happen
            objectName: "Banner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
        }
        ZRef { objectName: "GameGui"; refTarget: "GameGUIController" }
        Repeater {
            model: 4
            delegate: ZRef {
                objectName: "Dice" + index
                refTarget: "GameGUIController/PlayersDices/" + scene.seatOfColour(index)
            }
        }
        Repeater {
            model: 4
            delegate: ZRef {
                objectName: "Timer" + index
                refTarget: "GameGUIController/Players/" + scene.seatOfColour(index) + "/TurnTimer"
            }
        }
        Item {
            objectName: "dice"
            Repeater {
                model: 4
                delegate: ZRef {
                    objectName: String(index)
                    refTarget: "GameGUIController/PlayersDices/" + index
                }
            }
        }
        Repeater {
            model: 4
            delegate: Item {
                id: colourPawns
                readonly property int colourIndex: index
                objectName: "Pawns" + (index + 1)
                Repeater {
                    model: 4
                    delegate: ZRef {
                        objectName: String(index)
                        refTarget: "GameSpecific/gameBoard/Pawns/" + colourPawns.colourIndex + "_"
                                   + index
                    }
                }
            }
        }
    }

    ZPanel { objectName: "GameSceneStart"; width: 0; height: 0 }

    ZPanel {
        id: gui
        objectName: "GameGUIController"
        anchors.fill: parent

        // --- top bar
        ZButton {
            objectName: "ExitButton"
            x: 8; y: 6; width: 36; height: 36
            tint: "#c0392b"
            text: "\u2715"
            accessibleName: qsTr("Leave the match")
        }
        ZButton {
            objectName: "ChatButton"
            x: 49; y: 6; width: 52; height: 36
            tint: "#3a86ff"
            text: "CHAT"
        }
        ZRect {
            objectName: "firstPrizeObject"
            x: 106; y: 8; width: 78; height: 32
            radius: 16
            tint: "#2b2240"
            border.color: "#f5c518"
            border.width: 1.5
            ZText { x: 5; y: 4; width: 22; height: 24; text: "1st"; font.pixelSize: 11; tint: "#f5c518" }
            ZImage { x: 27; y: 7; width: 18; height: 18; picture: "coin" }
            ZText {
                objectName: "firstPrizeText"
                coinAmount: true
                x: 46; y: 4; width: 29; height: 24
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
        }
        ZRect {
            objectName: "SecondPrizeObject"
            x: 189; y: 8; width: 78; height: 32
            radius: 16
            tint: "#2b2240"
            border.color: "#c0c6cf"
            border.width: 1.5
            ZText { x: 5; y: 4; width: 22; height: 24; text: "2nd"; font.pixelSize: 11; tint: "#c0c6cf" }
            ZImage { x: 27; y: 7; width: 18; height: 18; picture: "coin" }
            ZText {
                objectName: "secondPrizeText"
                coinAmount: true
                x: 46; y: 4; width: 29; height: 24
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
        }
        ZButton {
            objectName: "MenuButton"
            x: 272; y: 6; width: 36; height: 36
            tint: "#6b55c9"
            accessibleName: qsTr("Open the match menu")
            Column {
                anchors.centerIn: parent
                spacing: 4
                Repeater {
                    model: 3
                    delegate: Rectangle { width: 18; height: 3; radius: 1.5; color: "white" }
                }
            }
        }
        ZButton {
            objectName: "TIPButtonObject"
            x: 313; y: 6; width: 39; height: 36
            tint: "#f5a300"
            text: "TIP"
            active: false
        }

        // --- participant panels, dice and their other names
        ZPanel {
            objectName: "Players"
            anchors.fill: parent
            Repeater {
                model: 4
                delegate: PlayerPanel {
                    objectName: String(index)
                    x: scene.panelSpots[index].x
                    y: scene.panelSpots[index].y
                    mirrored: index >= 2
                    onTop: index === 1 || index === 2
                    colour: scene.colours[index]
                }
            }
        }
        ZPanel {
            objectName: "PlayersDices"
            anchors.fill: parent
            Repeater {
                model: 4
                delegate: Die {
                    objectName: String(index)
                    diePath: "GameGUIController/PlayersDices/" + index
                    choicesBelow: index === 1 || index === 2
                    arrowRight: index < 2
                    colour: scene.colours[index]
                    x: scene.panelSpots[index].x + (index >= 2 ? 46 : 82)
                    y: scene.panelSpots[index].y + 13
                }
            }
        }
        Repeater {
            model: [
                ["PlayersTimers", "GameGUIController/Players/%1/TurnTimer"],
                ["PlayersChatBubbles", "GameGUIController/Players/%1/ChatBubble"],
                ["PlayersChatBubblesText", "GameGUIController/Players/%1/ChatBubble/ChatBubbleText"],
                ["PlayersChatBubblesImage", "GameGUIController/Players/%1/ChatBubble/ChatbubbleImage"],
                ["PlayersAvatarsButton", "GameGUIController/Players/%1/AvatarButton"],
                ["HomeLockObjects", "GameSpecific/gameBoard/HomeLock%C"],
                ["diceBackgrounds", "GameGUIController/PlayersDices/%1/DiceBackground"]
            ]
            delegate: Item {
                id: refs
                objectName: modelData[0]
                readonly property string pattern: modelData[1]
                Repeater {
                    model: 4
                    delegate: ZRef {
                        objectName: String(index)
                        refTarget: refs.pattern.replace("%1", index).replace("%C", scene.colourOfSeat(index))
                    }
                }
            }
        }
        Repeater {
            model: [["PlayersPawns", ""], ["playersPawnsColors", "/pawnTop"],
                    ["playersPawnsMultiple", "/pawnTopMultiple"]]
            delegate: Item {
                id: pawnRefs
                objectName: modelData[0]
                readonly property string suffix: modelData[1]
                Repeater {
                    model: 4
                    delegate: Item {
                        id: position
                        objectName: String(index)
                        readonly property int seat: index
                        Item {
                            objectName: "objectsArray"
                            Repeater {
                                model: 4
                                delegate: ZRef {
                                    objectName: String(index)
                                    refTarget: "GameSpecific/gameBoard/Pawns/"
                                               + scene.colourOfSeat(position.seat) + "_" + index
                                               + pawnRefs.suffix
                                }
                            }
                        }
                    }
                }
            }
        }
        ZRef { objectName: "ludoBoard"; refTarget: "GameSpecific/gameBoard/ludoBoard" }

        ZText {
            objectName: "StatusText"
            x: 8; y: 618; width: 344; height: 20
            text: Ludo.status
            font.pixelSize: 11
            tint: "#c9c1e6"
            active: text !== ""
        }

        // --- windows over the board
        ZRect {
            objectName: "TIPObject"
            x: 30; y: 250; width: 300; height: 150
            radius: 16
            tint: "#f0231a40"
            border.color: "#f5a300"
            border.width: 2
            active: false
            ZText {
                anchors.fill: parent
                anchors.margins: 16
                text: "You have finished! The others are still playing: watch the rest of the "
                      + "match, or press \u2715 to see your results and leave."
                wrapMode: Text.Wrap
                font.pixelSize: 15
            }
        }
        ChatWindow {
            objectName: "ChatWindow"
            x: 10; y: 230
            active: false
        }
        ResultsWindow { objectName: "GameFinishWindow" }
        FairDiceWindow { objectName: "FairDiceWindow" }
        LeaveConfirmation { objectName: "LeaveConfirmation" }
        // The keys' operations, pressed by the scene's key handler below.
        ZPanel {
            id: keys
            objectName: "Keys"
            width: 0; height: 0
            ZPanel { id: backKey; objectName: "Back"; width: 0; height: 0 }
            ZPanel { id: actionKey; objectName: "Action"; width: 0; height: 0 }
            ZPanel { id: nextKey; objectName: "Next"; width: 0; height: 0 }
            ZPanel { id: previousKey; objectName: "Previous"; width: 0; height: 0 }
            ZPanel {
                id: pawnKeys
                objectName: "Pawn"
                width: 0; height: 0
                Repeater {
                    id: pawnKeyList
                    model: 4
                    delegate: ZPanel { objectName: String(index + 1); width: 0; height: 0 }
                }
            }
        }
        ZPanel { objectName: "ScreenShotController"; width: 0; height: 0 }
        PlayerInfoWindow { objectName: "PlayerInfoWindow" }
        InMatchMenu { objectName: "InMatchMenu" }
        ZRect {
            objectName: "addedFriendWindow"
            x: 40; y: 280; width: 280; height: 80
            radius: 16
            tint: "#f02b8a3e"
            border.color: "#ffe28a"
            border.width: 2
            active: false
            z: 31
            ZText {
                anchors.fill: parent
                anchors.margins: 12
                text: qsTr("\u2714 Added to your friends")
                wrapMode: Text.Wrap
                font.pixelSize: 17
                font.bold: true
            }
            MouseArea { anchors.fill: parent; onClicked: parent.clicked() }
        }
        FriendRequestDialog { objectName: "invitiationDialog" }
    }
}
