// A gold coin, drawn: the shop's mark for an amount of coins.
import QtQuick

Item {
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: "#ffe58a" }
            GradientStop { position: 1; color: "#e0a100" }
        }
        border.color: "#9c6b00"
        border.width: Math.max(1, width / 12)
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width * 0.55; height: width
        radius: width / 2
        color: "transparent"
        border.color: "#b07c00"
        border.width: Math.max(1, parent.width / 16)
    }
}
