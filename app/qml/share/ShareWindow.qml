// The share window: what is shared (a screen capture and its text, or a text alone) and the ways
// to pass it on from a desktop: copy, save the picture, hand it to the mail program. Esc closes.
import QtQuick
import QtQuick.Dialogs
import "../controls"

FocusScope {
    id: frame
    width: 360
    height: 560
    // Laid out on a phone-wide page and scaled up on a larger window, so it reads the same.
    readonly property real zoom: Math.max(1, Math.min(width / 360, height / 560))
    focus: true
    Keys.onEscapePressed: Share.close()
    onActiveFocusChanged: if (activeFocus) copyButton.forceActiveFocus()
    // Each share starts on its first action.
    Connections {
        target: Share
        function onShareChanged() { copyButton.forceActiveFocus() }
    }

    Rectangle {
        id: root
        width: frame.width / frame.zoom
        height: frame.height / frame.zoom
        scale: frame.zoom
        transformOrigin: Item.TopLeft
        gradient: Gradient {
            GradientStop { position: 0; color: "#2d2157" }
            GradientStop { position: 1; color: "#150f2e" }
        }
        readonly property bool hasPicture: Share.picture !== ""

        Rectangle {
            id: bar
            width: parent.width; height: 56
            color: "#3b2a6b"
            // our mark: two overlapping rounds, as a message handed on
            Item {
                x: 14; width: 34; height: 34
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { x: 0; y: 6; width: 22; height: 22; radius: 11; color: "#f5c518" }
                Rectangle { x: 12; y: 6; width: 22; height: 22; radius: 11; color: "#7ee081"; opacity: 0.9 }
            }
            Text {
                x: 58; width: parent.width - 58 - 56; height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: Share.subject !== "" ? Share.subject : qsTr("Share")
                color: "#ffffff"
                elide: Text.ElideRight
                font.family: "DejaVu Sans"
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ZButton {
                id: closeCross
                objectName: "ShareCloseCross"
                x: parent.width - 50; y: 10; width: 40; height: 36
                radius: 18
                tint: "#5b4a8f"
                text: "\u2715"
                accessibleName: qsTr("Close the share window")
                onClicked: Share.close()
            }
        }

        Flickable {
            id: body
            anchors.top: bar.bottom
            anchors.bottom: buttons.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 14
            contentHeight: column.height
            interactive: contentHeight > height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                width: parent.width
                spacing: 10
                Rectangle {
                    width: column.width
                    height: root.hasPicture ? 170 : 0
                    visible: root.hasPicture
                    radius: 10
                    color: "#0b0820"
                    border.color: "#f5c518"
                    border.width: 2
                    Image {
                        objectName: "SharePicture"
                        anchors.fill: parent
                        anchors.margins: 6
                        source: root.hasPicture ? Assets.sourceFor(Share.picture) : ""
                        fillMode: Image.PreserveAspectFit
                        cache: false
                        asynchronous: false
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTr("The screen capture to share")
                    }
                }
                Rectangle {
                    width: column.width
                    height: shareText.contentHeight + 20
                    radius: 10
                    color: "#f4f1ff"
                    TextEdit {
                        id: shareText
                        objectName: "ShareText"
                        x: 10; y: 10; width: parent.width - 20
                        text: Share.text
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: "#1e1640"
                        font.family: "DejaVu Sans"
                        font.pixelSize: 15
                        activeFocusOnTab: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Text to share: %1").arg(text)
                    }
                }
                ZText {
                    objectName: "ShareNotice"
                    width: column.width; height: 44
                    active: Share.notice !== ""
                    text: Share.notice
                    tint: Share.noticeIsError ? "#ff8a80" : "#7ee081"
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.pixelSize: 14
                    Accessible.role: Share.noticeIsError ? Accessible.AlertMessage : Accessible.StaticText
                }
            }
        }

        Column {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 14
            spacing: 8
            ZButton {
                id: copyButton
                objectName: "ShareCopy"
                width: parent.width; height: 46
                radius: 12
                tint: "#1c7ed6"
                text: qsTr("Copy text")
                accessibleName: qsTr("Copy the text to the clipboard")
                onClicked: Share.copyText()
            }
            ZButton {
                objectName: "ShareSavePicture"
                width: parent.width; height: 46
                radius: 12
                tint: "#2b8a3e"
                active: root.hasPicture
                text: qsTr("Save picture\u2026")
                accessibleName: qsTr("Save the picture to a file")
                onClicked: {
                    saveDialog.selectedFile = Share.suggestedPictureFile()
                    saveDialog.open()
                }
            }
            ZButton {
                objectName: "ShareMail"
                width: parent.width; height: 46
                radius: 12
                tint: "#e67700"
                text: qsTr("Send by e-mail")
                accessibleName: qsTr("Write an e-mail with the text")
                onClicked: Share.sendMail()
            }
            ZButton {
                objectName: "ShareClose"
                width: parent.width; height: 46
                radius: 12
                tint: "#5b4a8f"
                text: qsTr("Close")
                accessibleName: qsTr("Close the share window")
                onClicked: Share.close()
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "ShareSaveDialog"
        title: qsTr("Save the picture")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("PNG pictures (*.png)")]
        defaultSuffix: "png"
        onAccepted: Share.savePicture(selectedFile.toString())
    }
}
