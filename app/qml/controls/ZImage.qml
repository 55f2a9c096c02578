// A picture: one of our assets ("avatar:3", "dice:5", "crown"), an emoji ("emoji:17", drawn
// from the colour emoji font), a file or an address. `tint` multiplies a white picture's colour
// only when `colorize` is set.
import QtQuick

ZPanel {
    id: control
    property bool round: false
    property alias fillMode: image.fillMode
    readonly property bool isEmoji: picture.startsWith("emoji:")
    tint: "white"
    Image {
        id: image
        anchors.fill: parent
        visible: !control.isEmoji && source != ""
        source: Assets.sourceFor(control.picture)
        sourceSize.width: Math.max(1, Math.ceil(control.width * Ludo.uiScale * 1.5))
        sourceSize.height: Math.max(1, Math.ceil(control.height * Ludo.uiScale * 1.5))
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
