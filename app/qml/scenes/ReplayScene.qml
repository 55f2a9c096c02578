// A kept match played again: the board after each event, the seats and their places, and the
// controls (play or pause, one step, start over, slower, faster, close). Drawn from the
// Replay object the game sets for `ludo --replay`; every control is reached by Tab and has a
// name for screen readers. Keys: Space or K play and pause, Right or L one step, Home starts
// over, + and - change the speed, Esc closes.
import QtQuick
import "../controls"
import "../game"

Item {
    id: scene
    width: 360
    height: 640
    focus: true
    readonly property var colours: ["#ffa300", "#08ae1e", "#fa0c0c", "#0056ff"]

    function modeName(mode) {
        if (mode === "Master")
            return qsTr("Master")
        if (mode === "Quick")
            return qsTr("Quick")
        return qsTr("Classic")
    }
    // A player by his name, a bot by its number.
    function nameOf(entry) {
        return entry.botNumber > 0 ? qsTr("Bot %1").arg(entry.botNumber) : entry.name
    }
    function describe(event) {
        switch (event.kind) {
        case "roll": return qsTr("%1 rolled a %2").arg(scene.nameOf(event)).arg(event.value)
        case "move": return qsTr("%1 moved pawn %2 by %3").arg(scene.nameOf(event)).arg(event.pawn).arg(event.value)
        case "handOn": return qsTr("%1 handed the turn on").arg(scene.nameOf(event))
        case "finish": return qsTr("%1 finished").arg(scene.nameOf(event))
        case "chat": return qsTr("%1 sent a message").arg(scene.nameOf(event))
        case "left": return qsTr("%1 left the match").arg(scene.nameOf(event))
        case "bot": return qsTr("%1 played its turn").arg(scene.nameOf(event))
        case "none": return qsTr("The match is about to start")
        }
        return qsTr("%1 sent an event").arg(scene.nameOf(event))
    }
    function finishingOrder() {
        var seats = Replay.seats
        var placed = []
        for (var i = 0; i < seats.length; ++i) {
            if (seats[i].place > 0)
                placed.push(seats[i])
        }
        placed.sort(function(a, b) { return a.place - b.place })
        var lines = []
        for (var j = 0; j < placed.length; ++j)
            lines.push(qsTr("%1. %2").arg(placed[j].place).arg(scene.nameOf(placed[j])))
        return lines.join("   ")
    }

    Keys.onSpacePressed: Replay.togglePlay()
    Keys.onEscapePressed: Qt.quit()
    Shortcut { sequences: ["K"]; onActivated: Replay.togglePlay() }
    Shortcut { sequences: ["Right", "L"]; onActivated: Replay.step() }
    Shortcut { sequences: ["Home"]; onActivated: Replay.restart() }
    Shortcut { sequences: ["+", "="]; onActivated: Replay.faster() }
    Shortcut { sequences: ["-"]; onActivated: Replay.slower() }
    Shortcut { sequences: ["Esc"]; onActivated: Qt.quit() }

    Text {
        id: title
        x: 12; y: 10; width: 336; height: 26
        text: qsTr("Replay")
        color: "white"
        font.family: "DejaVu Sans"; font.bold: true; font.pixelSize: 22
        fontSizeMode: Text.Fit; minimumPixelSize: 10
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        x: 12; y: 38; width: 336; height: 18
        text: qsTr("%1 · entry fee %2 · %3 players").arg(scene.modeName(Replay.mode))
                  .arg(Replay.fee).arg(Replay.seats.length)
        color: "#d9d0f5"
        font.family: "DejaVu Sans"; font.pixelSize: 13
        fontSizeMode: Text.Fit; minimumPixelSize: 10
        elide: Text.ElideRight
    }

    Grid {
        x: 12; y: 62; width: 336
        columns: 2
        columnSpacing: 8; rowSpacing: 4
        Repeater {
            model: Replay.seats
            delegate: Rectangle {
                required property var modelData
                width: 164; height: 38
                radius: 8
                color: modelData.current ? "#5a4a8a" : "#2b2048"
                border.color: scene.colours[modelData.boardPosition]
                border.width: modelData.current ? 3 : 1
                Accessible.role: Accessible.StaticText
                Accessible.name: seatLine.text
                Rectangle {
                    x: 8; y: 11; width: 16; height: 16; radius: 8
                    color: scene.colours[modelData.boardPosition]
                }
                Text {
                    id: seatLine
                    x: 30; y: 2; width: 128; height: 34
                    text: scene.nameOf(modelData)
                          + (modelData.place > 0 ? "\n" + qsTr("Place %1").arg(modelData.place)
                             : modelData.left ? "\n" + qsTr("Left")
                             : modelData.current ? "\n" + qsTr("Their turn") : "")
                    color: "white"
                    font.family: "DejaVu Sans"; font.pixelSize: 12
                    fontSizeMode: Text.Fit; minimumPixelSize: 10
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                }
            }
        }
    }

    Item {
        id: boardArea
        x: 0; y: 152; width: 360; height: 360
        Item {
            width: BoardData.size; height: BoardData.size
            anchors.centerIn: parent
            scale: parent.width / BoardData.size
            // Position 0 sits at the bottom left, as in a match.
            rotation: -90
            Board { z: -1 }
            Repeater {
                model: Replay.pawns
                delegate: Rectangle {
                    required property var modelData
                    readonly property point spot: modelData.square < 0
                        ? BoardData.baseSpot(modelData.boardPosition, modelData.pawn)
                        : BoardData.squarePosition(modelData.square)
                    // Pawns sharing a square stay visible side by side.
                    readonly property real shift:
                        (modelData.stackIndex - (modelData.stackSize - 1) / 2) * BoardData.cell * 0.2
                    width: BoardData.cell * 0.72; height: width
                    radius: width / 2
                    x: spot.x - width / 2 + shift
                    y: spot.y - height / 2 + shift
                    color: scene.colours[modelData.boardPosition]
                    border.color: "#1d1438"
                    border.width: 3
                    Behavior on x { NumberAnimation { duration: 120 } }
                    Behavior on y { NumberAnimation { duration: 120 } }
                }
            }
        }
    }

    Text {
        id: status
        x: 12; y: 516; width: 336; height: 22
        text: Replay.problem !== "" ? qsTr("This match cannot be replayed further.")
              : Replay.atEnd ? qsTr("Finishing order: %1").arg(scene.finishingOrder())
              : scene.describe(Replay.lastEvent)
        color: Replay.problem !== "" ? "#ff8a8a" : "white"
        font.family: "DejaVu Sans"; font.bold: true; font.pixelSize: 14
        fontSizeMode: Text.Fit; minimumPixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        x: 12; y: 538; width: 336; height: 16
        text: Replay.problem !== "" ? Replay.problem
              : qsTr("Event %1 of %2 · speed %3×").arg(Replay.position).arg(Replay.length)
                    .arg(Replay.speed)
        color: "#d9d0f5"
        font.family: "DejaVu Sans"; font.pixelSize: 11
        fontSizeMode: Text.Fit; minimumPixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    Row {
        id: controls
        x: 8; y: 560
        spacing: 6
        ZButton {
            id: restartButton
            width: 50; height: 40
            text: qsTr("Start")
            accessibleName: qsTr("Start over")
            onClicked: Replay.restart()
        }
        ZButton {
            width: 50; height: 40
            text: qsTr("Slower")
            accessibleName: qsTr("Play slower")
            interactable: Replay.speed > 0.25
            onClicked: Replay.slower()
        }
        ZButton {
            id: playButton
            width: 64; height: 40
            tint: "#2f9e44"
            text: Replay.playing ? qsTr("Pause") : qsTr("Play")
            onClicked: Replay.togglePlay()
        }
        ZButton {
            width: 50; height: 40
            text: qsTr("Step")
            accessibleName: qsTr("One event forward")
            interactable: !Replay.atEnd
            onClicked: Replay.step()
        }
        ZButton {
            width: 50; height: 40
            text: qsTr("Faster")
            accessibleName: qsTr("Play faster")
            interactable: Replay.speed < 32
            onClicked: Replay.faster()
        }
        ZButton {
            width: 50; height: 40
            tint: "#8a4a5a"
            text: qsTr("Close")
            accessibleName: qsTr("Close the replay")
            onClicked: Qt.quit()
        }
    }

    Rectangle {
        x: 12; y: 612; width: 336; height: 8
        radius: 4
        color: "#2b2048"
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("Progress of the replay")
        Rectangle {
            width: Replay.length > 0 ? parent.width * Replay.position / Replay.length : 0
            height: parent.height
            radius: 4
            color: "#ffd166"
        }
    }
}
