// A connection dialog: over everything, a card with a title, a message and its buttons.
import QtQuick
import "../controls"

ZModal {
    id: dialog
    property string title
    property string message
    property bool busy: false
    default property alias content: buttons.data
    anchors.fill: parent
    active: false
    onActiveChanged: if (active) card.forceActiveFocus()
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        color: "#d0100820"
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        id: card
        width: 312
        height: column.implicitHeight + 40
        anchors.centerIn: parent
        radius: 18
        color: "#fff8ec"
        border.color: "#ff8fa3"
        border.width: 3
        Column {
            id: column
            x: 20; y: 20
            width: parent.width - 40
            spacing: 14
            // A plug pulled from its socket, or turning dots while reconnecting.
            Item {
                width: parent.width; height: 48
                Item {
                    visible: !dialog.busy
                    width: 64; height: 40
                    anchors.centerIn: parent
                    Rectangle { x: 0; y: 12; width: 22; height: 16; radius: 4; color: "#6b5b95" }
                    Rectangle { x: 22; y: 15; width: 8; height: 3; color: "#6b5b95" }
                    Rectangle { x: 22; y: 22; width: 8; height: 3; color: "#6b5b95" }
                    Rectangle { x: 40; y: 10; width: 24; height: 20; radius: 4; color: "#c0392b" }
                    Rectangle { x: 36; y: 4; width: 2; height: 32; rotation: 20; color: "#c0392b" }
                }
                Item {
                    visible: dialog.busy
                    width: 40; height: 40
                    anchors.centerIn: parent
                    Repeater {
                        model: 6
                        Rectangle {
                            x: 17 + 15 * Math.cos(index * Math.PI / 3)
                            y: 17 + 15 * Math.sin(index * Math.PI / 3)
                            width: 6; height: 6; radius: 3
                            color: "#6b5b95"
                            opacity: 0.3 + index * 0.12
                        }
                    }
                    RotationAnimation on rotation {
                        running: dialog.visible && dialog.busy
                        from: 0; to: 360; duration: 1200; loops: Animation.Infinite
                    }
                }
            }
            Text {
                width: parent.width
                text: dialog.title
                color: "#2b1a55"
                font.family: "DejaVu Sans"
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                id: messageText
                objectName: "message"
                width: parent.width
                // The game writes its texts here translated already.
                text: dialog.message
                color: "#4a3d6b"
                wrapMode: Text.WordWrap
                font.family: "DejaVu Sans"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                id: buttons
                width: parent.width
                spacing: 10
            }
        }
    }
}
