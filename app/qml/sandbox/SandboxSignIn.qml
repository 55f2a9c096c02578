// The social-network sandbox's sign-in window (the network's own, not the game's): which of the
// device's sandbox accounts signs in, or a new one by name, and which of the permissions the game
// asks for are granted. Esc or closing the window cancels.
import QtQuick
import "../controls"

FocusScope {
    id: frame
    width: 360
    height: 600
    // Laid out on a phone-wide page and scaled up on a larger window, so it reads the same.
    readonly property real zoom: Math.max(1, Math.min(width / 360, height / 560))
    Rectangle {
        id: root
        width: frame.width / frame.zoom
        height: frame.height / frame.zoom
        scale: frame.zoom
        transformOrigin: Item.TopLeft
        color: "#f1f5f9"
        // -1: a new account by name.
        property int selected: Sandbox.accounts.length > 0 ? 0 : -1
        readonly property var descriptions: ({
            "public_profile": qsTr("Your public profile: name and picture"),
            "email": qsTr("Your e-mail address"),
            "user_friends": qsTr("Your list of friends")
        })
        function describe(permission) {
            return descriptions[permission] !== undefined ? descriptions[permission] : permission
        }
        function granted() {
            var out = []
            for (var i = 0; i < permissionRows.count; ++i) {
                var row = permissionRows.itemAt(i)
                if (row && row.checked) {
                    out.push(row.permission)
                }
            }
            return out
        }
        function submit() {
            if (selected >= 0) {
                Sandbox.signInAs(Sandbox.accounts[selected].userId, granted())
                return
            }
            var name = newName.text.trim()
            if (name.length === 0 || name.length > 64) {
                error.text = qsTr("Give the new account a name of 1 to 64 characters.")
                error.active = true
                newName.takeFocus()
                return
            }
            Sandbox.createAccount(name, granted())
        }
        Connections {
            target: Sandbox
            function onRequestChanged() {
                root.selected = Sandbox.accounts.length > 0 ? 0 : -1
                newName.text = ""
                error.active = false
                for (var i = 0; i < permissionRows.count; ++i) {
                    permissionRows.itemAt(i).checked = true
                }
            }
        }
        Keys.onEscapePressed: Sandbox.cancel()
        focus: true

        // The network's bar: its mark and name.
        Rectangle {
            id: bar
            width: parent.width; height: 56
            color: "#0b7285"
            Item {
                x: 14; width: 34; height: 34
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { x: 0; y: 4; width: 24; height: 24; radius: 12; color: "#99e9f2" }
                Rectangle { x: 10; y: 6; width: 24; height: 24; radius: 12; color: "#ffffff"; opacity: 0.85 }
            }
            Text {
                x: 58; height: parent.height
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Social Sandbox")
                color: "#ffffff"
                font.family: "DejaVu Sans"
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Flickable {
            anchors.top: bar.bottom
            anchors.bottom: buttons.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            contentHeight: column.height
            // Flicks only when the accounts overflow; otherwise presses go straight to the rows.
            interactive: contentHeight > height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                width: parent.width
                spacing: 10
                Text {
                    width: parent.width
                    text: qsTr("Ludo Zarnico wants to sign you in with your sandbox account.")
                    wrapMode: Text.WordWrap
                    color: "#1e293b"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 15
                }
                Text {
                    text: qsTr("Account")
                    color: "#0b7285"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 13
                    font.bold: true
                }
                Repeater {
                    model: Sandbox.accounts
                    ZButton {
                        objectName: "account_" + index
                        width: column.width; height: 44
                        radius: 4
                        tint: root.selected === index ? "#0b7285" : "#ffffff"
                        textColor: root.selected === index ? "#ffffff" : "#1e293b"
                        border.color: "#94a3b8"
                        text: (root.selected === index ? "\u25C9  " : "\u25CB  ") + modelData.name
                        accessibleName: qsTr("Sign in as %1").arg(modelData.name)
                        label.horizontalAlignment: Text.AlignLeft
                        label.leftPadding: 8
                        onClicked: root.selected = index
                    }
                }
                ZButton {
                    objectName: "newAccount"
                    width: column.width; height: 44
                    radius: 4
                    tint: root.selected === -1 ? "#0b7285" : "#ffffff"
                    textColor: root.selected === -1 ? "#ffffff" : "#1e293b"
                    border.color: "#94a3b8"
                    text: (root.selected === -1 ? "\u25C9  " : "\u25CB  ") + qsTr("A new sandbox account")
                    accessibleName: qsTr("Make a new sandbox account")
                    label.horizontalAlignment: Text.AlignLeft
                    label.leftPadding: 8
                    onClicked: {
                        root.selected = -1
                        newName.takeFocus()
                    }
                }
                ZInput {
                    id: newName
                    objectName: "newAccountName"
                    width: column.width; height: 42
                    active: root.selected === -1
                    maximumLength: 64
                    placeholder: qsTr("Name of the new account")
                    onClicked: root.submit()
                }
                ZText {
                    id: error
                    objectName: "sandboxError"
                    width: column.width; height: 34
                    active: false
                    tint: "#b91c1c"
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Text {
                    text: qsTr("Ludo Zarnico asks for")
                    color: "#0b7285"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 13
                    font.bold: true
                }
                Repeater {
                    id: permissionRows
                    model: Sandbox.permissions
                    ZToggle {
                        readonly property string permission: modelData
                        objectName: "permission_" + modelData
                        width: column.width; height: 36
                        checked: true
                        tint: "#0b7285"
                        textColor: "#1e293b"
                        text: root.describe(modelData)
                    }
                }
                Text {
                    width: parent.width
                    text: qsTr("Untick what you do not want to share. You can sign in without your friends or e-mail address.")
                    wrapMode: Text.WordWrap
                    color: "#64748b"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 12
                }
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 16
            spacing: 12
            ZButton {
                objectName: "SandboxCancel"
                width: 156; height: 46
                radius: 4
                tint: "#e2e8f0"
                textColor: "#1e293b"
                text: qsTr("Cancel")
                onClicked: Sandbox.cancel()
            }
            ZButton {
                objectName: "SandboxContinue"
                width: 156; height: 46
                radius: 4
                tint: "#0b7285"
                text: qsTr("Continue")
                onClicked: root.submit()
            }
        }
    }
}
