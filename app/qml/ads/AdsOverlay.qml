// Our sandbox advertisements over every scene: an interstitial card whose close button comes
// after a few seconds, and a rewarded video of a few seconds with a countdown. The game fills
// and shows the objects by name ("AdsOverlay/interstitial/headline", ...).
import QtQuick
import "../controls"

ZPanel {
    id: overlay
    objectName: "AdsOverlay"
    anchors.fill: parent
    active: false
    z: 40

    Rectangle {
        anchors.fill: parent
        color: "#e8100820"
        MouseArea { anchors.fill: parent }  // nothing below takes presses while an ad is up
    }

    ZModal {
        id: interstitial
        objectName: "interstitial"
        anchors.fill: parent
        active: false
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Advertisement: %1").arg(interstitialCard.headline.text)
        Keys.onEscapePressed: if (closeInterstitial.active) closeInterstitial.press()
        onActiveChanged: if (active) interstitial.forceActiveFocus()

        AdCard {
            id: interstitialCard
            anchors.centerIn: parent
            tagText: qsTr("House advertisement")
        }
        ZButton {
            id: closeInterstitial
            objectName: "closeInterstitial"
            anchors.right: interstitialCard.right
            anchors.bottom: interstitialCard.top
            anchors.bottomMargin: 8
            width: 96; height: 36
            active: false
            tint: "#6b5b95"
            text: qsTr("Close ✕")
            accessibleName: qsTr("Close the advertisement")
            onActiveChanged: if (active) forceActiveFocus()
        }
        ZText {
            anchors.right: interstitialCard.right
            anchors.bottom: interstitialCard.top
            anchors.bottomMargin: 16
            width: 200; height: 20
            active: !closeInterstitial.active
            tint: "#d8cff0"
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 12
            text: qsTr("You can close this in a moment")
        }
    }

    ZModal {
        id: video
        objectName: "video"
        anchors.fill: parent
        active: false
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Video advertisement: %1").arg(videoCard.headline.text)
        Keys.onEscapePressed: closeVideo.press()
        onActiveChanged: if (active) closeVideo.forceActiveFocus()

        AdCard {
            id: videoCard
            anchors.centerIn: parent
            tagText: qsTr("Video · watch to the end for coins")
            animated: video.active
        }
        Rectangle {
            id: badge
            anchors.left: videoCard.left
            anchors.bottom: videoCard.top
            anchors.bottomMargin: 8
            width: 44; height: 44
            radius: 22
            color: "#ffd166"
            ZText {
                objectName: "countdown"
                anchors.fill: parent
                anchors.margins: 6
                tint: "#2b1a55"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 18
                font.bold: true
                Accessible.name: qsTr("%1 seconds left").arg(text)
            }
        }
        ZText {
            anchors.left: badge.right
            anchors.leftMargin: 8
            anchors.verticalCenter: badge.verticalCenter
            width: videoCard.width - badge.width - closeVideo.width - 24; height: 30
            tint: "#f4eefc"
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            text: closeVideo.interactable ? qsTr("Closing now skips the reward")
                                          : qsTr("Collecting your reward…")
        }
        ZButton {
            id: closeVideo
            objectName: "closeVideo"
            anchors.right: videoCard.right
            anchors.bottom: videoCard.top
            anchors.bottomMargin: 8
            width: 96; height: 36
            tint: "#6b5b95"
            text: qsTr("Skip ✕")
            accessibleName: qsTr("Close the video and skip the reward")
        }
    }
}
