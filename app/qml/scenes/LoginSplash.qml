import QtQuick
import "../controls"

Item {
    ZText {
        objectName: "Title"
        x: 20; y: 220; width: 320; height: 60
        text: "Ludo Zarnico"
        font.pixelSize: 40
        font.bold: true
    }
    ZImage {
        objectName: "Logo"
        x: 130; y: 300; width: 100; height: 100
        picture: "icon"
    }
}
