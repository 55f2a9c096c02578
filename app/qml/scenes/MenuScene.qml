import QtQuick
import "../controls"

Item {
    ZText {
        objectName: "Title"
        x: 20; y: 40; width: 320; height: 50
        text: "Ludo Zarnico"
        font.pixelSize: 32
        font.bold: true
    }
}
