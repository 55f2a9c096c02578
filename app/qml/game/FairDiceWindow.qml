// The proof of a match's dice: the commitment the server sent before the first roll, the seed
// it showed after the last, every roll, and whether they agree. The proof can be saved as a file.
import QtQuick
import "../controls"

ZPanel {
    id: proofWindow
    // Set by the game: whether the proof held.
    property bool checked: true
    anchors.fill: parent
    active: false
    onVisibleChanged: if (visible) closeButton.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#c0100a1e"
        MouseArea { anchors.fill: parent }  // the results below wait
    }
    ZRect {
        x: 16; y: 70; width: 328; height: 500
        radius: 18
        tint: "#3b2a6b"
        border.color: proofWindow.checked ? "#7ee081" : "#ff8a80"
        border.width: 3
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Proof of fair dice")

        ZText {
            x: 12; y: 10; width: parent.width - 24; height: 28
            text: proofWindow.checked ? qsTr("Fair dice") : qsTr("Dice not proved")
            font.pixelSize: 20
            font.bold: true
        }
        ZText {
            x: 12; y: 40; width: parent.width - 24; height: 54
            text: qsTr("Before the first roll the server sent the fingerprint of its secret seed; after the last it showed the seed. Every roll comes from it.")
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            tint: "#c9c1e6"
        }
        Repeater {
            model: [
                { name: "Commitment", label: qsTr("Commitment (SHA-256 of the seed)"), y: 100 },
                { name: "Seed", label: qsTr("Seed"), y: 170 }
            ]
            delegate: Item {
                x: 12; y: modelData.y; width: 304; height: 66
                ZText {
                    width: parent.width; height: 18
                    text: modelData.label
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignLeft
                    tint: "#c9c1e6"
                }
            }
        }
        ZText {
            objectName: "Commitment"
            x: 12; y: 120; width: 304; height: 42
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 12
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("Commitment: %1").arg(text)
        }
        ZText {
            objectName: "Seed"
            x: 12; y: 190; width: 304; height: 42
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 12
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("Seed: %1").arg(text)
        }
        ZText {
            x: 12; y: 240; width: 304; height: 18
            text: qsTr("Rolls, in order")
            font.pixelSize: 12
            horizontalAlignment: Text.AlignLeft
            tint: "#c9c1e6"
        }
        ZText {
            objectName: "Rolls"
            x: 12; y: 260; width: 304; height: 110
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
            Accessible.name: qsTr("Rolls: %1").arg(text)
        }
        ZText {
            objectName: "Verdict"
            x: 12; y: 376; width: 304; height: 40
            font.pixelSize: 13
            font.bold: true
            wrapMode: Text.WordWrap
            tint: proofWindow.checked ? "#7ee081" : "#ff8a80"
        }
        ZText {
            objectName: "Saved"
            x: 12; y: 416; width: 304; height: 24
            font.pixelSize: 11
            tint: "#c9c1e6"
        }
        ZButton {
            id: saveButton
            objectName: "SaveButton"
            x: 12; y: 444; width: 146; height: 42
            tint: "#08ae1e"
            text: qsTr("Save proof")
            accessibleName: qsTr("Save the proof as a file")
            KeyNavigation.right: closeButton
            KeyNavigation.tab: closeButton
        }
        ZButton {
            id: closeButton
            objectName: "CloseButton"
            x: 170; y: 444; width: 146; height: 42
            tint: "#5a4a8a"
            text: qsTr("Close")
            accessibleName: qsTr("Close the proof")
            KeyNavigation.left: saveButton
            KeyNavigation.tab: saveButton
        }
    }
}
