// The fortune wheel's window. The game turns `Circle` (its rotation) and fills the texts; the
// sector labels sit where the wheel stops for them: sector i at (360 / n) × (i + 1) degrees.
import QtQuick
import "../controls"

MenuWindow {
    id: wheelWindow
    objectName: "FortuneWheelManager"
    title: qsTr("Fortune wheel")
    cardHeight: 590
    firstFocus: freeButton.visible ? freeButton : paidButton
    property int sectorCount: 8
    readonly property var sectorColours: ["#e03131", "#f59f00", "#2f9e44", "#1971c2",
                                          "#9c36b5", "#0c8599", "#e8590c", "#c2255c"]

    // --- the coin counter and the latest change
    ZImage {
        x: 0; y: 0; width: 30; height: 30
        picture: "coin"
    }
    ZText {
        objectName: "CurrentCoinsText"
        x: 36; y: 0; width: 150; height: 30
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 20
        font.bold: true
        tint: "#ffe066"
        Accessible.name: qsTr("Your coins: %1").arg(text)
    }
    ZText {
        objectName: "DeltaCoinsText"
        x: 190; y: 0; width: 110; height: 30
        active: false
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 20
        font.bold: true
        tint: text.startsWith("-") ? "#ff8787" : "#69db7c"
    }

    // --- the wheel
    Item {
        id: wheelArea
        x: (parent.width - 270) / 2; y: 38; width: 270; height: 270

        ZPanel {
            objectName: "Circle"
            anchors.fill: parent
            antialiasing: true
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Fortune wheel")

            Canvas {
                id: face
                anchors.fill: parent
                antialiasing: true
                onPaint: {
                    const ctx = getContext("2d")
                    const r = Math.min(width, height) / 2
                    const n = wheelWindow.sectorCount
                    ctx.reset()
                    ctx.translate(width / 2, height / 2)
                    for (let i = 0; i < n; ++i) {
                        // sector i is centred at (360 / n) × (i + 1) degrees clockwise from the top
                        const centre = (-90 + (360 / n) * (i + 1)) * Math.PI / 180
                        const half = Math.PI / n
                        ctx.beginPath()
                        ctx.moveTo(0, 0)
                        ctx.arc(0, 0, r - 6, centre - half, centre + half, false)
                        ctx.closePath()
                        ctx.fillStyle = wheelWindow.sectorColours[i % wheelWindow.sectorColours.length]
                        ctx.fill()
                        ctx.lineWidth = 2
                        ctx.strokeStyle = "#fff3bf"
                        ctx.stroke()
                    }
                    ctx.beginPath()
                    ctx.arc(0, 0, r - 3, 0, 2 * Math.PI, false)
                    ctx.lineWidth = 6
                    ctx.strokeStyle = "#f5c518"
                    ctx.stroke()
                    // studs on the rim
                    for (let j = 0; j < n * 2; ++j) {
                        const a = j * Math.PI / n
                        ctx.beginPath()
                        ctx.arc((r - 3) * Math.cos(a), (r - 3) * Math.sin(a), 3, 0, 2 * Math.PI)
                        ctx.fillStyle = "#fffbe6"
                        ctx.fill()
                    }
                }
            }
            ZPanel {
                objectName: "Sectors"
                anchors.fill: parent
                Repeater {
                    model: wheelWindow.sectorCount
                    delegate: Item {
                        objectName: String(index)
                        width: wheelArea.width; height: wheelArea.height
                        rotation: (360 / wheelWindow.sectorCount) * (index + 1)
                        ZText {
                            objectName: "ValueTextObject"
                            x: (parent.width - 70) / 2; y: 22; width: 70; height: 30
                            font.pixelSize: 17
                            font.bold: true
                            style: Text.Outline
                            styleColor: "#40000000"
                        }
                    }
                }
            }
        }
        // the hub and the pointer do not turn
        Rectangle {
            anchors.centerIn: parent
            width: 44; height: 44; radius: 22
            color: "#3b2a6b"
            border.color: "#f5c518"
            border.width: 4
        }
        Canvas {
            x: (parent.width - 30) / 2; y: -8; width: 30; height: 34
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.beginPath()
                ctx.moveTo(2, 2)
                ctx.lineTo(width - 2, 2)
                ctx.lineTo(width / 2, height - 2)
                ctx.closePath()
                ctx.fillStyle = "#fffbe6"
                ctx.fill()
                ctx.lineWidth = 3
                ctx.strokeStyle = "#c92a2a"
                ctx.stroke()
            }
        }
    }

    // --- when the next free spin comes
    ZPanel {
        objectName: "NextTurnTimerWrapper"
        x: 0; y: 318; width: parent.width; height: 36
        ZRect {
            anchors.fill: parent
            radius: 10
            tint: "#2a1e52"
        }
        ZText {
            x: 10; y: 0; width: 150; height: parent.height
            horizontalAlignment: Text.AlignLeft
            text: qsTr("Next free spin")
            tint: "#c9bff2"
            font.pixelSize: 15
        }
        ZText {
            objectName: "NextFreeTurnTimerText"
            x: parent.width - 130; y: 0; width: 120; height: parent.height
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 18
            font.bold: true
            tint: "#ffe066"
        }
    }
    ZPanel {
        objectName: "FreeTurnIndicator"
        x: 0; y: 360; width: parent.width; height: 24
        active: false
        ZText {
            anchors.fill: parent
            text: qsTr("Your free spin is waiting")
            tint: "#69db7c"
            font.pixelSize: 15
            font.bold: true
        }
    }
    ZPanel {
        objectName: "TimeToFreeTurnIndicator"
        x: 0; y: 360; width: parent.width; height: 24
        ZText {
            x: 0; y: 0; width: parent.width / 2; height: parent.height
            horizontalAlignment: Text.AlignRight
            text: qsTr("Free spin in") + " "
            tint: "#c9bff2"
            font.pixelSize: 14
        }
        ZText {
            objectName: "timeToFreeText"
            x: parent.width / 2 + 4; y: 0; width: parent.width / 2 - 4; height: parent.height
            horizontalAlignment: Text.AlignLeft
            tint: "#c9bff2"
            font.pixelSize: 14
        }
    }

    // --- the spin buttons: the game shows one of them
    MenuButton {
        id: freeButton
        objectName: "FreeTurnButton"
        x: 0; y: 392; width: parent.width; height: 54
        active: false
        tint: "#2b8a3e"
        text: qsTr("Spin for free")
        label.font.pixelSize: 18
        accessibleName: qsTr("Spin the wheel for free")
    }
    MenuButton {
        id: paidButton
        objectName: "PaidTurnButton"
        x: 0; y: 392; width: parent.width; height: 54
        tint: "#f08c00"
        // the layout's TurnCost
        text: qsTr("Spin for %1 coins").arg(300)
        label.font.pixelSize: 18
        accessibleName: qsTr("Spin the wheel for %1 coins").arg(300)
    }
    ZText {
        objectName: "messageText"
        x: 0; y: 452; width: parent.width; height: 36
        active: false
        tint: "#ff8787"
        wrapMode: Text.WordWrap
        font.pixelSize: 12
    }
    MenuButton {
        objectName: "ResetTimer"
        x: parent.width - 120; y: 494; width: 120; height: 28
        tint: "#4d3a82"
        text: qsTr("Reset timer")
        accessibleName: qsTr("Forget the last free spin on this device")
    }
}
