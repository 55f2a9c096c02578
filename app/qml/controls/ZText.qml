// A text label: shows `text` in `tint`, shrinking the font to fit its box.
import QtQuick

ZPanel {
    id: control
    property alias font: label.font
    property alias horizontalAlignment: label.horizontalAlignment
    property alias verticalAlignment: label.verticalAlignment
    property alias wrapMode: label.wrapMode
    property alias style: label.style
    property alias styleColor: label.styleColor
    property int minimumPixelSize: 6
    tint: "white"
    Text {
        id: label
        anchors.fill: parent
        text: control.text
        color: control.tint
        font.pixelSize: 14
        font.family: "DejaVu Sans"
        fontSizeMode: Text.Fit
        minimumPixelSize: control.minimumPixelSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
