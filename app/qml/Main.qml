// The window: a phone-shaped 9:16 stage, scaled to fit, holding the current scene and, above
// it, the layer of objects kept across scenes.
import QtQuick
import "controls"
import "login"
import "ads"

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
        // The software renderer draws a rounded rectangle under a plain scale as pieces of a
        // cached corner picture and fills, which overlap or miss by a pixel at a fractional
        // scale (405x720 is 1.125): a dark seam through every translucent pill and uneven
        // borders. Under any rotation it paints the shape itself, antialiased; this one moves
        // nothing by a thousandth of a pixel.
        rotation: GraphicsInfo.api === GraphicsInfo.Software ? 0.0001 : 0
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
            // a game started straight into a match finds them too. The login scene brings its
            // own holders for the components it makes.
            ZPanel {
                objectName: "TallyhubManager"
                width: 0; height: 0
                ZRef { objectName: "credentialsNotice"; refTarget: "Notices/credentialsNotice" }
                ZRef {
                    objectName: "CloseCredentialsNotice"
                    refTarget: "Notices/credentialsNotice/CloseCredentialsNotice"
                }
            }
            ZPanel { objectName: "StaticGameVariablesContainer"; width: 0; height: 0 }
            ZPanel { objectName: "AdsController"; width: 0; height: 0 }
            AdsOverlay {}
            // Set while a rewarded video is ready (phone scripts wait on it).
            ZPanel { objectName: "AdsVideoReady"; active: false; width: 0; height: 0 }
            // Notices the sign-in components raise, over whatever scene is up.
            Item {
                objectName: "Notices"
                anchors.fill: parent
                z: 30
                NoticeCard {
                    objectName: "comingSoonNotice"
                    closeName: "CloseComingSoonNotice"
                    message.text: qsTr("Online matches are coming soon.")
                }
                NoticeCard {
                    objectName: "credentialsNotice"
                    closeName: "CloseCredentialsNotice"
                    message.text: qsTr("Your password could not be saved securely on this device, so you will be asked for it next time.")
                }
            }
        }
    }
    Binding {
        target: Ludo
        property: "uiScale"
        value: stage.scale
    }
}
