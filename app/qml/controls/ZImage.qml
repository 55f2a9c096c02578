// A picture: one of our assets ("avatar:3", "dice:5", "crown"), an emoji ("emoji:17", drawn
// from the colour emoji font), a file or an address. `tint` multiplies a white picture's colour
// only when `colorize` is set.
import QtQuick
import QtQuick.Window

ZPanel {
    id: control
    // Shown in a round frame: a picture of its own (a social-network photo, square) is inset to
    // the square the circle holds, so no corner crosses the frame. Our avatars are drawn round.
    property bool round: false
    readonly property real roundInset: round && picture !== "" && !picture.startsWith("avatar:")
                                       && !isEmoji
                                       ? Math.min(width, height) * (1 - Math.SQRT1_2) / 2 : 0
    property alias fillMode: image.fillMode
    readonly property bool isEmoji: picture.startsWith("emoji:")
    tint: "white"
    Image {
        id: image
        anchors.fill: parent
        anchors.margins: control.roundInset
        visible: !control.isEmoji && source != ""
        source: Assets.sourceFor(control.picture)
        // rasterised at the size it is shown in device pixels, so pictures stay sharp at any
        // window size and pixel density
        readonly property real pixels: Ludo.uiScale * Math.max(1, Screen.devicePixelRatio)
        sourceSize.width: Math.max(1, Math.ceil(control.width * pixels))
        sourceSize.height: Math.max(1, Math.ceil(control.height * pixels))
        fillMode: Image.PreserveAspectFit
        smooth: true
        asynchronous: false
    }
    Text {
        anchors.fill: parent
        visible: control.isEmoji
        text: Assets.emojiFor(control.picture)
        font.family: Assets.emojiFont
        font.pixelSize: Math.max(4, Math.min(control.width, control.height) * 0.82)
        renderType: Text.NativeRendering
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
