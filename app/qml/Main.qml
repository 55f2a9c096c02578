// The window: a phone-shaped 9:16 stage, scaled to fit, holding the current scene and, above
// it, the layer of objects kept across scenes.
import QtQuick
import "controls"

Item {
    id: root
    Rectangle {
        anchors.fill: parent
        color: "#140d24"
    }
    Item {
        id: stage
        width: 360
        height: 640
        anchors.centerIn: parent
        scale: Math.min(root.width / width, root.height / height)
        clip: true
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#3b2a6b" }
                GradientStop { position: 1; color: "#1d1438" }
            }
        }
        Item {
            objectName: "__sceneHost"
            anchors.fill: parent
        }
        Item {
            objectName: "__keptLayer"
            anchors.fill: parent
            z: 10
            // Holders of the components every scene reaches by name; here from the start, so
            // a game started straight into a match finds them too.
            ZPanel { objectName: "TallyhubManager"; width: 0; height: 0 }
            ZPanel { objectName: "FacebookManager"; width: 0; height: 0 }
            ZPanel { objectName: "StaticGameVariablesContainer"; width: 0; height: 0 }
        }
    }
    Binding {
        target: Ludo
        property: "uiScale"
        value: stage.scale
    }
}
