// The main menu. Objects are named after the fields and operations that wire them (see
// docs/scenes/MenuScene.md); every press is bound by the game, none here.
import QtQuick
import "../controls"
import "../menu"
import "../game"
import "../shop"

Item {
    id: scene
    // Notices the game's C++ side writes in English, shown in the player's language.
    function translatedNotice(text) {
        const reward = /^\+([0-9]+) coins for the video!$/.exec(text)
        if (reward)
            return qsTr("+%1 coins for the video!").arg(reward[1])
        const known = {
            "Online play needs you to be signed in. Switch account to sign in again.":
                qsTr("Online play needs you to be signed in. Switch account to sign in again."),
            "The friend list needs you to be signed in. Switch account to sign in again.":
                qsTr("The friend list needs you to be signed in. Switch account to sign in again."),
            "The social network is not available right now.":
                qsTr("The social network is not available right now."),
            "No video is ready right now. Please try again in a moment.":
                qsTr("No video is ready right now. Please try again in a moment."),
            "The video was closed before its end, so no coins this time.":
                qsTr("The video was closed before its end, so no coins this time."),
            "The video could not be shown. Please try again later.":
                qsTr("The video could not be shown. Please try again later."),
            "Create a private room first, then challenge a friend from its screen.":
                qsTr("Create a private room first, then challenge a friend from its screen."),
            "Your card was declined, so nothing was bought.":
                qsTr("Your card was declined, so nothing was bought."),
            "The purchase could not be completed, so nothing was bought.":
                qsTr("The purchase could not be completed, so nothing was bought.")
        }
        return known[text] !== undefined ? known[text] : text
    }
    readonly property bool windowOpen: rateWindow.active || changeDialog.active || dialog.active
                                       || comingSoon.active || profile.active || settings.active
                                       || wheel.active || enterCode.active || playerInfo.active
                                       || shopWindow.active

    ZPanel {
        objectName: "InitMenuScript"
        anchors.fill: parent

        // --- everything behind the windows
        Item {
            id: menuBody
            anchors.fill: parent
            enabled: !scene.windowOpen

            // decoration: a slow golden glow behind the title
            ZPanel {
                id: effect
                objectName: "MenuEffect"
                x: 60; y: 70; width: 240; height: 70
                property real animationSpeed: 1
                property real glow: 0
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width * (0.8 + 0.2 * effect.glow)
                    height: parent.height * (0.8 + 0.2 * effect.glow)
                    radius: height / 2
                    opacity: 0.15 + 0.35 * effect.glow
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#00f5c518" }
                        GradientStop { position: 0.5; color: "#f5c518" }
                        GradientStop { position: 1; color: "#00f5c518" }
                    }
                }
                SequentialAnimation {
                    objectName: "Menu_Effect"
                    loops: Animation.Infinite
                    NumberAnimation {
                        target: effect; property: "glow"; from: 0; to: 1
                        duration: 400 / Math.max(0.05, effect.animationSpeed)
                        easing.type: Easing.InOutSine
                    }
                    NumberAnimation {
                        target: effect; property: "glow"; from: 1; to: 0
                        duration: 400 / Math.max(0.05, effect.animationSpeed)
                        easing.type: Easing.InOutSine
                    }
                }
            }

            // --- the player's bar
            ZRect {
                x: 6; y: 6; width: 348; height: 64
                radius: 14
                tint: "#2a1f4d"
            }
            MenuButton {
                objectName: "ShowEditProfile"
                x: 12; y: 10; width: 56; height: 56
                radius: 28
                tint: "#6b55c9"
                accessibleName: qsTr("Edit profile")
                ZImage {
                    objectName: "playerAvatar"
                    anchors.fill: parent
                    anchors.margins: 4
                    round: true
                    picture: "avatar:0"
                }
            }
            ZText {
                objectName: "playerName"
                x: 76; y: 12; width: 130; height: 26
                font.pixelSize: 17
                font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            MenuButton {
                objectName: "ShowPlayerInfo"
                x: 172; y: 42; width: 36; height: 22
                radius: 11
                tint: "#4d3a82"
                text: "\u2139"
                label.font.pixelSize: 13
                accessibleName: qsTr("Your statistics")
            }
            MenuButton {
                objectName: "showChangeDialog"
                x: 76; y: 42; width: 92; height: 22
                radius: 11
                tint: "#4d3a82"
                text: qsTr("\u270E Rename")
                label.font.pixelSize: 11
                accessibleName: qsTr("Change name")
            }
            ZRect {
                x: 212; y: 20; width: 100; height: 36
                radius: 18
                tint: "#1b1433"
                border.color: "#f5c518"
                border.width: 1
                ZImage {
                    x: 4; y: 5; width: 26; height: 26
                    picture: "coin"
                }
                ZText {
                    objectName: "coinsText"
                    x: 32; y: 4; width: 62; height: 28
                    text: "0"
                    font.pixelSize: 15
                    font.bold: true
                    tint: "#ffe28a"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Coins: %1").arg(text)
                }
            }
            MenuButton {
                objectName: "ShowSettingsWindow"
                x: 318; y: 20; width: 34; height: 36
                radius: 10
                tint: "#4d3a82"
                text: "\u2699"
                label.font.pixelSize: 20
                accessibleName: qsTr("Settings")
            }

            ZText {
                objectName: "gameTitle"
                x: 20; y: 80; width: 320; height: 50
                text: qsTr("Ludo Zarnico")
                font.pixelSize: 34
                font.bold: true
                tint: "#f5c518"
                style: Text.Raised
                styleColor: "#7a3d00"
            }

            // --- the menu's entries
            ZPanel {
                objectName: "menuCanvas"
                x: 0; y: 140; width: 360; height: 490

                ZPanel {
                    objectName: "ShowGameConfiguration"
                    anchors.fill: parent
                    MenuButton {
                        objectName: "0"
                        x: 12; y: 0; width: 162; height: 110
                        radius: 18
                        tint: "#d6336c"
                        glyph: "\u2680\u2681"
                        text: "\n" + qsTr("2 Players")
                        label.font.pixelSize: 18
                        accessibleName: qsTr("Two players")
                    }
                    MenuButton {
                        objectName: "1"
                        x: 186; y: 0; width: 162; height: 110
                        radius: 18
                        tint: "#1c7ed6"
                        glyph: "\u2680\u2681\u2682\u2683"
                        glyphSize: height * 0.34
                        text: "\n" + qsTr("4 Players")
                        label.font.pixelSize: 18
                        accessibleName: qsTr("Four players")
                    }
                    MenuButton {
                        objectName: "2"
                        x: 12; y: 120; width: 336; height: 54
                        radius: 16
                        tint: "#7048e8"
                        text: qsTr("Private room")
                        label.font.pixelSize: 18
                        accessibleName: qsTr("Private room")
                    }
                }
                ZRef { objectName: "FourPlayerMenuButton"; refTarget: "InitMenuScript/ShowGameConfiguration/1" }

                MenuButton {
                    objectName: "startQuickGame"
                    x: 12; y: 186; width: 104; height: 56
                    tint: "#2b8a3e"
                    text: qsTr("Quick game")
                }
                MenuButton {
                    objectName: "playOffline"
                    x: 128; y: 186; width: 104; height: 56
                    tint: "#5c940d"
                    text: qsTr("Play offline")
                }
                MenuButton {
                    objectName: "showSelectTableScene"
                    x: 244; y: 186; width: 104; height: 56
                    tint: "#e67700"
                    text: qsTr("Tables")
                }
                MenuButton {
                    objectName: "showFacebookFriends"
                    x: 12; y: 254; width: 162; height: 62
                    tint: "#0c8599"
                    text: qsTr("Friends")
                }
                MenuButton {
                    objectName: "FacebookLinkButton"
                    x: 186; y: 254; width: 162; height: 62
                    tint: "#3b5bdb"
                    text: qsTr("Social network") + "\n "
                    accessibleName: qsTr("Link your account to the social network for %1 coins")
                                        .arg(linkReward.text.replace("+ ", ""))
                    ZText {
                        id: linkReward
                        objectName: "FacebookLinkReward"
                        x: 0; y: 34; width: parent.width; height: 22
                        font.pixelSize: 13
                        font.bold: true
                        tint: "#ffe28a"
                    }
                }
                MenuButton {
                    objectName: "ShowRewardedAd"
                    x: 12; y: 328; width: 104; height: 72
                    tint: "#862e9c"
                    glyph: "\u25B6"
                    text: "\n" + qsTr("Video")
                    accessibleName: qsTr("Watch a video for %1 coins").arg(videoReward.text.replace("+", ""))
                    ZText {
                        id: videoReward
                        objectName: "videoRewardText"
                        x: 0; y: 52; width: parent.width; height: 18
                        font.pixelSize: 12
                        font.bold: true
                        tint: "#ffe28a"
                    }
                }
                MenuButton {
                    objectName: "showAdStore"
                    x: 128; y: 328; width: 104; height: 72
                    tint: "#c2255c"
                    glyph: "\u2616"
                    text: "\n" + qsTr("Shop")
                    accessibleName: qsTr("Shop")
                }
                MenuButton {
                    objectName: "ShowFortuneWheel"
                    x: 244; y: 328; width: 104; height: 72
                    tint: "#f08c00"
                    glyph: "\u2740"
                    text: "\n" + qsTr("Wheel")
                    accessibleName: qsTr("Fortune wheel")
                }
                ZText {
                    objectName: "rewardDialogText"
                    x: 12; y: 406; width: 336; height: 22
                    font.pixelSize: 13
                    tint: "#c9bff2"
                }
            }

            // --- the table list, the game setup and the matchmaking screen
            ZModal {
                id: tablesCanvas
                objectName: "tablesCanvas"
                anchors.fill: parent
                active: false
                onActiveChanged: if (active && firstTable) firstTable.forceActiveFocus()
                ZText {
                    objectName: "tablesTitle"
                    x: 20; y: 80; width: 320; height: 40
                    // The big tables are online only: without them the list is offline play.
                    text: bigTables.active ? qsTr("Tables") : qsTr("Play offline")
                    font.pixelSize: 24
                    font.bold: true
                    tint: "#f5c518"
                }
                MenuButton { id: bigTables; objectName: "DuzAdedButton"; x: 188; y: 540; width: 160; height: 44; text: qsTr("Big tables") }
                ZPanel {
                    objectName: "Tables"
                    x: 12; y: 130; width: 336; height: 400
                    Repeater {
                        model: [[2, "500"], [2, "2000"], [2, "10k"], [2, "50k"],
                                [4, "500"], [4, "2000"], [4, "10k"], [4, "50k"]]
                        delegate: MenuButton {
                            id: table
                            objectName: String(index)
                            x: (index % 2) * 172; y: Math.floor(index / 2) * 98
                            width: 164; height: 88
                            radius: 16
                            tint: modelData[0] === 2 ? "#d6336c" : "#1c7ed6"
                            glyph: modelData[0] === 2 ? "\u2680\u2681" : "\u2680\u2681\u2682\u2683"
                            glyphSize: height * 0.3
                            text: "\n" + qsTr("%1 seats \u2022 %2").arg(modelData[0]).arg(modelData[1])
                            accessibleName: qsTr("Table for %1, entry fee %2").arg(modelData[0]).arg(modelData[1])
                            Component.onCompleted: if (index === 0) tablesCanvas.firstTable = table
                        }
                    }
                }
                property Item firstTable
                MenuButton { objectName: "backToMenuFromTableSelect"; x: 12; y: 540; width: 100; height: 44; text: qsTr("Back") }
            }
            GameSetupScreen { objectName: "GameConfigurationScreen" }
            MatchmakingScreen {
                objectName: "MatchPlayersCanvas"
                MenuButton { objectName: "backButtonMatchPlayers"; x: 20; y: 584; width: 154; height: 44; text: qsTr("Back"); active: false }
            }
            FriendsPanel { objectName: "fbFriendsMenu" }
        }

        // --- windows
        MenuWindow {
            id: rateWindow
            objectName: "rateWindow"
            title: qsTr("Enjoying the game?")
            cardHeight: 230
            firstFocus: rateNow
            ZText {
                width: parent.width; height: 80
                text: qsTr("Tell other players what you think: rate Ludo Zarnico in the store.")
                wrapMode: Text.WordWrap
                font.pixelSize: 15
            }
            MenuButton {
                id: rateNow
                objectName: "QuitApp"
                x: 0; y: 100; width: parent.width; height: 50
                tint: "#2b8a3e"
                text: qsTr("\u2605 Rate now")
                accessibleName: qsTr("Rate now")
            }
        }

        MenuWindow {
            id: changeDialog
            objectName: "changeDialog"
            title: qsTr("Change your name")
            cardHeight: 250
            firstFocus: newName
            onActiveChanged: if (active) newName.focusField()
            MenuInput {
                id: newName
                objectName: "inputNewName"
                x: 0; y: 0; width: parent.width; height: 44
                placeholder: qsTr("New name")
            }
            ZText {
                objectName: "tooShortText"
                x: 0; y: 50; width: parent.width; height: 40
                active: false
                text: qsTr("Name is too short")
                tint: "#ff8787"
                font.pixelSize: 14
            }
            ZText {
                objectName: "nameErrorText"
                x: 0; y: 50; width: parent.width; height: 40
                active: false
                tint: "#ff8787"
                wrapMode: Text.WordWrap
                font.pixelSize: 14
            }
            MenuButton {
                objectName: "changeUserName"
                x: 0; y: 130; width: parent.width; height: 48
                tint: "#2b8a3e"
                text: qsTr("Save")
                accessibleName: qsTr("Save the new name")
            }
        }

        ShopWindow { id: shopWindow }
        StorePurchaseWindow { }

        MenuWindow {
            id: dialog
            objectName: "dialog"
            title: qsTr("Not enough coins")
            cardHeight: 180
            ZText {
                width: parent.width; height: 90
                text: qsTr("You do not have enough coins for this. Spin the wheel or buy coins in the shop.")
                wrapMode: Text.WordWrap
                font.pixelSize: 15
            }
        }

        MenuWindow {
            objectName: "switchUserConfirm"
            z: 30  // above the settings window it is opened from
            title: qsTr("Forget this account?")
            cardHeight: 290
            firstFocus: keepAccount
            ZText {
                objectName: "message"
                width: parent.width; height: 150
                wrapMode: Text.WordWrap
                font.pixelSize: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            MenuButton {
                id: keepAccount
                objectName: "keepAccount"
                x: 0; y: 168; width: parent.width / 2 - 5; height: 44
                tint: "#4d3a82"
                text: qsTr("Keep it")
                accessibleName: qsTr("Keep this account and stay signed in")
            }
            MenuButton {
                objectName: "confirmSwitchUser"
                x: parent.width / 2 + 5; y: 168; width: parent.width / 2 - 5; height: 44
                tint: "#c92a2a"
                text: qsTr("Forget it")
                accessibleName: qsTr("Forget this account on this device and sign out")
            }
        }

        MenuWindow {
            id: enterCode
            objectName: "EnterPrivateCodeDialogController"
            title: qsTr("Join with a code")
            cardHeight: 260
            firstFocus: codeField
            onActiveChanged: if (active) codeField.focusField()
            MenuInput {
                id: codeField
                objectName: "inputField"
                x: 0; y: 0; width: parent.width; height: 48
                maximumLength: 8
                placeholder: qsTr("8-digit room code")
            }
            ZText {
                objectName: "confirmationText"
                x: 0; y: 54; width: parent.width; height: 30
                active: false
                text: qsTr("A room code has 8 digits")
                tint: "#ff8787"
                font.pixelSize: 14
            }
            MenuButton {
                objectName: "joinButton"
                x: 0; y: 100; width: parent.width; height: 50
                tint: interactable ? "#2b8a3e" : "#5b4d80"
                text: qsTr("Join")
                accessibleName: qsTr("Join the room")
            }
            ZPanel {
                objectName: "failedDialog"
                x: -6; y: -6; width: parent.width + 12; height: parent.height + 12
                active: false
                onActiveChanged: if (active) failedClose.forceActiveFocus()
                ZRect { anchors.fill: parent; radius: 12; tint: "#5c1a2e"; border.color: "#ff8787"; border.width: 2 }
                ZText {
                    x: 10; y: 10; width: parent.width - 20; height: 100
                    text: qsTr("No open room has this code. Check it with your friend.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: 15
                }
                MenuButton {
                    id: failedClose
                    objectName: "HideScreen"
                    x: 10; y: parent.height - 56; width: parent.width - 20; height: 46
                    tint: "#c92a2a"
                    text: qsTr("OK")
                    accessibleName: qsTr("Close the message")
                }
            }
        }

        InvitationDialog {
            objectName: "RoomlinkChatListener"
        }

        // The game's notices: features to come, video rewards, purchases, challenges.
        MenuWindow {
            id: comingSoon
            objectName: "comingSoon"
            title: noticeText.text.endsWith("coming soon") ? qsTr("Coming soon") : qsTr("Notice")
            cardHeight: 190
            ZText {
                id: noticeText
                objectName: "message"
                width: parent.width; height: 110
                wrapMode: Text.WordWrap
                font.pixelSize: 17
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                onTextChanged: text = scene.translatedNotice(text)
            }
        }

        MenuWindow {
            id: profile
            objectName: "EditProfileController"
            title: qsTr("Your profile")
            cardHeight: 560
            firstFocus: profileName
            onActiveChanged: if (active) profileName.focusField()
            MenuInput {
                id: profileName
                objectName: "changeName"
                x: 0; y: 0; width: parent.width; height: 44
                placeholder: qsTr("Your name")
            }
            ZText {
                objectName: "nameErrorText"
                x: 0; y: 48; width: parent.width; height: 34
                active: false
                tint: "#ff8787"
                wrapMode: Text.WordWrap
                font.pixelSize: 13
            }
            ZText {
                x: 0; y: 82; width: parent.width; height: 22
                text: qsTr("Choose your avatar")
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 14
                tint: "#c9bff2"
            }
            ZList {
                objectName: "gridView"
                x: 2; y: 108; width: parent.width - 4; height: 318
                spacing: 8
            }
            ZTemplate {
                objectName: "buttonTemplate"
                ZPanel { objectName: "border" }
                delegate: MenuButton {
                    id: avatarButton
                    width: 67; height: 67
                    radius: 12
                    tint: "#4d3a82"
                    accessibleName: objectName === "fb" ? qsTr("Social network picture")
                                                        : qsTr("Avatar %1").arg(Number(objectName) + 1)
                    ZPanel {
                        objectName: "border"
                        anchors.fill: parent
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: "transparent"
                            border.color: parent.tint
                            border.width: 4
                        }
                    }
                }
            }
            MenuButton {
                objectName: "Save"
                x: 0; y: 440; width: parent.width; height: 48
                tint: "#2b8a3e"
                text: qsTr("Save")
                accessibleName: qsTr("Save profile")
            }
        }

        FortuneWheelWindow {
            id: wheel
        }

        MenuWindow {
            id: playerInfo
            objectName: "PlayerInfoController"
            title: qsTr("Your statistics")
            cardHeight: 460
            firstFocus: infoContent.editProfile
            PlayerInfoContent {
                id: infoContent
                width: parent.width
            }
        }

        MenuWindow {
            id: settings
            objectName: "SettingsWindowController"
            title: qsTr("Settings")
            cardHeight: 504
            firstFocus: soundsToggle
            Column {
                width: parent.width
                spacing: 8
                MenuToggle { id: soundsToggle; objectName: "Sounds"; width: parent.width; height: 46; text: qsTr("Sounds") }
                MenuToggle { objectName: "Vibrations"; width: parent.width; height: 46; text: qsTr("Vibration") }
                MenuToggle { objectName: "Notifications"; width: parent.width; height: 46; text: qsTr("Free spin reminders") }
                MenuToggle { objectName: "FriendsRequests"; width: parent.width; height: 46; text: qsTr("Friend requests in matches") }
                MenuToggle { objectName: "PrivateRoomRequests"; width: parent.width; height: 46; text: qsTr("Private room invitations") }
            }
            MenuButton {
                objectName: "ChooseLanguage"
                x: 0; y: 280; width: parent.width; height: 44
                tint: "#4d3a82"
                text: qsTr("Language: %1").arg(Languages.choiceName)
                accessibleName: qsTr("Language: %1. Press to change it").arg(Languages.choiceName)
                onClicked: Languages.chooseNext()
            }
            MenuButton {
                objectName: "switchUser"
                x: 0; y: 334; width: parent.width; height: 44
                tint: "#c92a2a"
                text: qsTr("Switch account")
            }
            MenuButton {
                objectName: "TakeScreenshot"
                x: 0; y: 388; width: parent.width / 2 - 5; height: 40
                tint: "#4d3a82"
                text: qsTr("Screenshot")
                accessibleName: qsTr("Take a screenshot")
            }
            ZPanel {
                objectName: "ClearPreferences"
                x: parent.width / 2 + 5; y: 388; width: parent.width / 2 - 5; height: 40
                MenuButton {
                    objectName: "clear"
                    anchors.fill: parent
                    tint: "#4d3a82"
                    text: qsTr("Reset settings")
                    accessibleName: qsTr("Switch every setting on again")
                }
            }
        }
    }
}
