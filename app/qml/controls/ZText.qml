// A text label: shows `text` in `tint`, shrinking the font to fit its box. A coin amount
// (`coinAmount`) of five digits or more is shown short ("15k", "3M"); the full figure stays in
// the accessible name and in a tooltip on hover.
import QtQuick
import QtQuick.Controls

ZPanel {
    id: control
    property alias font: label.font
    property alias horizontalAlignment: label.horizontalAlignment
    property alias verticalAlignment: label.verticalAlignment
    property alias wrapMode: label.wrapMode
    property alias textFormat: label.textFormat
    property alias style: label.style
    property alias styleColor: label.styleColor
    property int minimumPixelSize: 6
    property bool coinAmount: false
    // Whole steps only: a shown amount is never more than the real one.
    readonly property string shownText: coinAmount ? Coins.shortForm(text) : text
    tint: "white"
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    HoverHandler { id: hover; enabled: control.shownText !== control.text }
    ToolTip.visible: hover.hovered
    ToolTip.text: control.text
    Text {
        id: label
        anchors.fill: parent
        text: control.shownText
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
