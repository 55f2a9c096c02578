// A switch: `checked` flips on every press; `text` is its caption. Tab reaches it; Space or
// Enter flips it.
import QtQuick

ZPanel {
    id: control
    property bool checked: false
    property string accessibleName: text
    property color textColor: "white"
    function toggle() {
        if (control.interactable && control.active) {
            control.checked = !control.checked
            control.clicked()
        }
    }
    activeFocusOnTab: true  // hidden toggles drop out of the chain by themselves
    Keys.onTabPressed: (event) => passTab(event, true)
    Keys.onBacktabPressed: (event) => passTab(event, false)
    Keys.onSpacePressed: toggle()
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()
    Accessible.role: Accessible.CheckBox
    Accessible.name: control.accessibleName
    Accessible.checkable: true
    Accessible.checked: control.checked
    Accessible.onToggleAction: toggle()
    Accessible.onPressAction: toggle()
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 6
        color: "transparent"
        border.color: "#ffd166"
        border.width: 2
        visible: control.activeFocus
    }
    tint: "#3fb950"
    Text {
        anchors.left: parent.left
        anchors.right: track.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: 6
        text: control.text
        color: control.textColor
        font.family: "DejaVu Sans"
        font.pixelSize: 14
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        elide: Text.ElideRight
    }
    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: Math.min(parent.height, 24)
        width: height * 1.8
        radius: height / 2
        color: control.checked ? control.tint : "#6e6a7a"
        opacity: control.interactable ? 1 : 0.5
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: control.interactable
        onClicked: control.toggle()
    }
}
