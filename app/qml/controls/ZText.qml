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
    readonly property string shownText: coinAmount ? shortAmount(text) : text
    tint: "white"
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // Whole steps only: a shown amount is never more than the real one.
    function shortAmount(value) {
        if (!/^[-+]?[0-9]+$/.test(value)) {
            return value
        }
        const n = Number(value)
        const size = Math.abs(n)
        if (size < 10000) {
            return value
        }
        const steps = [[1e9, "B"], [1e6, "M"], [1e3, "k"]]
        for (const [unit, suffix] of steps) {
            if (size >= unit) {
                const units = size / unit
                const shown = units < 100 ? Math.floor(units * 10) / 10 : Math.floor(units)
                return (n < 0 ? "-" : value.startsWith("+") ? "+" : "") + shown + suffix
            }
        }
        return value
    }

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
