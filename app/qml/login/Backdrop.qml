// The login scene's art: night-purple sky, the four-colour board emblem and the title. Shapes
// only, so it stays sharp at any window size.
import QtQuick

Item {
    id: backdrop
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#4b2f8f" }
            GradientStop { position: 0.55; color: "#27174f" }
            GradientStop { position: 1; color: "#140b2c" }
        }
    }
    Repeater {
        model: 18
        Rectangle {
            readonly property real seed: (index * 7919) % 360
            x: (seed * 13) % 352
            y: (seed * 7) % 300
            width: 2 + index % 3; height: width; radius: width / 2
            color: "#ffffff"
            opacity: 0.18 + (index % 5) * 0.08
        }
    }
    // The emblem: a board turned on its corner, one quarter per colour, pawns at the centre.
    Item {
        id: emblem
        width: 150; height: 150
        anchors.horizontalCenter: parent.horizontalCenter
        y: 62
        Rectangle {
            anchors.centerIn: parent
            width: 112; height: 112
            rotation: 45
            radius: 14
            color: "#fff8ec"
            border.color: "#ffd166"
            border.width: 4
            Grid {
                anchors.fill: parent
                anchors.margins: 8
                columns: 2
                spacing: 6
                Repeater {
                    model: ["#ffa300", "#08ae1e", "#0056ff", "#fa0c0c"]
                    Rectangle {
                        width: 45; height: 45; radius: 8
                        color: modelData
                        Rectangle {
                            anchors.centerIn: parent
                            width: 18; height: 18; radius: 9
                            color: "#fff8ec"
                            opacity: 0.9
                        }
                    }
                }
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 226
        text: qsTr("Ludo Zarnico")
        color: "#ffffff"
        font.family: "DejaVu Sans"
        font.pixelSize: 36
        font.bold: true
        style: Text.Raised
        styleColor: "#1b0f38"
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
