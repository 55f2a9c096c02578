// The login scene: the splash shown while a sign-in runs, the login canvas with its three ways
// in, and the e-mail login, registration and recovery dialogs. The screen's items live under
// "LoginScreen"; the components' objects hold other names for them (ZRef), so a component kept
// across scenes carries only its names, never the screen. The two connection dialogs sit under
// their holders, which the game keeps across scenes.
import QtQuick
import "../controls"
import "../login"

Item {
    id: scene
    width: 360
    height: 640

    // Refusals the game decides itself arrive in English from its C++ side (the same text as
    // net/BackendNetClient.h's kInsecureConnectionText); shown here in the player's language.
    function translatedRefusal(text) {
        if (text === "Password not sent: this connection to the server is not encrypted. Use its https:// address.")
            return qsTr("Password not sent: this connection to the server is not encrypted. Use its https:// address.")
        return text
    }

    Item {
        objectName: "LoginScreen"
        anchors.fill: parent

        // Under the dialogs while neither canvas is up.
        Backdrop { anchors.fill: parent }

        ZPanel {
            id: splash
            objectName: "splashCanvas"
            anchors.fill: parent
            active: false
            Backdrop { anchors.fill: parent }
            Item {
                id: spinner
                width: 44; height: 44
                anchors.horizontalCenter: parent.horizontalCenter
                y: 360
                Repeater {
                    model: 8
                    Rectangle {
                        x: 19 + 16 * Math.cos(index * Math.PI / 4)
                        y: 19 + 16 * Math.sin(index * Math.PI / 4)
                        width: 7; height: 7; radius: 3.5
                        color: ["#ffa300", "#08ae1e", "#fa0c0c", "#0056ff"][index % 4]
                        opacity: 0.3 + index * 0.09
                    }
                }
                RotationAnimation on rotation {
                    running: splash.visible
                    from: 0; to: 360
                    duration: 1400 / Math.max(0.1, Ludo.timeScale)
                    loops: Animation.Infinite
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 420
                text: qsTr("Signing in\u2026")
                color: "#e8defc"
                font.family: "DejaVu Sans"
                font.pixelSize: 17
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ZPanel {
            id: loginCanvas
            objectName: "loginCanvas"
            anchors.fill: parent
            active: false
            Backdrop { anchors.fill: parent }
            // Why an automatic sign-in came back here: the e-mail dialog's error is closed with
            // its dialog, so the canvas says it.
            Rectangle {
                visible: loginError.active && !emailDialog.active
                x: 30; y: 286; width: 300; height: 44
                radius: 10
                color: "#5c1a2e"
                border.color: "#ff8fa3"
                Text {
                    anchors.fill: parent
                    anchors.margins: 6
                    text: qsTr("Your saved e-mail sign-in was refused. Please sign in again.")
                    color: "#ffffff"
                    wrapMode: Text.WordWrap
                    font.family: "DejaVu Sans"
                    font.pixelSize: 13
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
            Column {
                x: 30; y: 344
                spacing: 16
                LoginButton {
                    objectName: "facebookLoginButton"
                    caption: qsTr("Social network")
                    emblem: "people"
                    tint: "#3461c9"
                    coins.objectName: "fbLoginCoinText"
                }
                LoginButton {
                    id: guestButton
                    objectName: "guestLoginButton"
                    caption: qsTr("Play as guest")
                    emblem: "guest"
                    tint: "#1f9d55"
                    coins.objectName: "guestLoginCoinText"
                }
                LoginButton {
                    objectName: "IDLoginButtonPressed"
                    caption: qsTr("E-mail")
                    emblem: "mail"
                    tint: "#d9730d"
                    // A new e-mail account starts with what a guest gets.
                    coins.text: guestButton.coins.text
                }
            }
            Text {
                x: 30; y: 588; width: 300; height: 30
                text: qsTr("Every new account starts with the coins shown.")
                color: "#b9acd9"
                font.family: "DejaVu Sans"
                font.pixelSize: 12
                fontSizeMode: Text.Fit
                minimumPixelSize: 7
                horizontalAlignment: Text.AlignHCenter
            }
        }

        LoginDialog {
            id: emailDialog
            objectName: "idLoginDialog"
            title: qsTr("Sign in with e-mail")
            closeName: "CloseLoginDialog"
            firstField: loginEmail
            ZInput {
                id: loginEmail
                objectName: "loginEmail"
                width: parent.width; height: 42
                placeholder: qsTr("E-mail address")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                maximumLength: 254
                onClicked: loginPassword.takeFocus()
            }
            ZInput {
                id: loginPassword
                objectName: "loginPassword"
                width: parent.width; height: 42
                placeholder: qsTr("Password")
                echoMode: TextInput.Password
                maximumLength: 128
                onClicked: signIn.press()
            }
            ZText {
                id: loginError
                objectName: "loginInvalidEmailorPassword"
                width: parent.width; height: 36
                active: false
                tint: "#c0392b"
                text: qsTr("The e-mail address or the password is not right.")
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                onTextChanged: text = scene.translatedRefusal(text)
            }
            ZButton {
                id: signIn
                objectName: "LoginWithEmailAccount"
                width: parent.width; height: 46
                tint: "#d9730d"
                text: qsTr("Sign in")
            }
            Row {
                width: parent.width
                spacing: 8
                ZButton {
                    objectName: "showRegisterDialog"
                    width: (parent.width - 8) / 2; height: 34
                    tint: "#6b5b95"
                    text: qsTr("Create an account")
                }
                ZButton {
                    objectName: "showForgetPasswordDialog"
                    width: (parent.width - 8) / 2; height: 34
                    tint: "#6b5b95"
                    text: qsTr("Forgot password?")
                }
            }
        }

        LoginDialog {
            id: registerDialog
            objectName: "idRegisterDialog"
            title: qsTr("Create an account")
            closeName: "CloseRegisterDialog"
            firstField: registerEmail
            ZInput {
                id: registerEmail
                objectName: "regiterEmail"
                width: parent.width; height: 42
                placeholder: qsTr("E-mail address")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                maximumLength: 254
                onClicked: registerPassword.takeFocus()
            }
            ZInput {
                id: registerPassword
                objectName: "registerPassword"
                width: parent.width; height: 42
                placeholder: qsTr("Password (6 or more)")
                echoMode: TextInput.Password
                maximumLength: 128
                onClicked: registerNickname.takeFocus()
            }
            ZInput {
                id: registerNickname
                objectName: "registerNickname"
                width: parent.width; height: 42
                placeholder: qsTr("Your name in the game")
                maximumLength: 32
                onClicked: register.press()
            }
            ZText {
                objectName: "registerInvalidInput"
                width: parent.width; height: 36
                active: false
                tint: "#c0392b"
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                onTextChanged: text = scene.translatedRefusal(text)
            }
            ZButton {
                id: register
                objectName: "RegisterNewAccountWithID"
                width: parent.width; height: 46
                tint: "#d9730d"
                text: qsTr("Register")
            }
        }

        LoginDialog {
            id: recoveryDialog
            objectName: "forgetPasswordDialog"
            title: qsTr("Reset your password")
            closeName: "CloseForgetPasswordDialog"
            firstField: resetEmail
            Text {
                width: parent.width
                text: qsTr("We will send a link to reset your password to this address.")
                color: "#4a3d6b"
                wrapMode: Text.WordWrap
                font.family: "DejaVu Sans"
                font.pixelSize: 13
            }
            ZInput {
                id: resetEmail
                objectName: "resetPasswordEmail"
                width: parent.width; height: 42
                placeholder: qsTr("E-mail address")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                maximumLength: 254
                onClicked: sendReset.press()
            }
            ZText {
                objectName: "resetPasswordInformationText"
                width: parent.width; height: 36
                active: false
                tint: "#2b1a55"
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ZButton {
                id: sendReset
                objectName: "resetPassword"
                width: parent.width; height: 46
                tint: "#d9730d"
                text: qsTr("Send e-mail")
            }
        }
    }

    // The components' objects: names for the screen's items.
    ZPanel {
        objectName: "StartScriptController"
        width: 0; height: 0
        ZRef { objectName: "fbLoginCoinText"; refTarget: "LoginScreen/loginCanvas/facebookLoginButton/fbLoginCoinText" }
        ZRef { objectName: "guestLoginCoinText"; refTarget: "LoginScreen/loginCanvas/guestLoginButton/guestLoginCoinText" }
        ZRef { objectName: "splashCanvas"; refTarget: "LoginScreen/splashCanvas" }
        ZRef { objectName: "LoginCanvas"; refTarget: "LoginScreen/loginCanvas" }
    }
    ZPanel {
        objectName: "FacebookManager"
        width: 0; height: 0
        ZRef { objectName: "splashCanvas"; refTarget: "LoginScreen/splashCanvas" }
        ZRef { objectName: "loginCanvas"; refTarget: "LoginScreen/loginCanvas" }
        ZRef { objectName: "facebookLoginButton"; refTarget: "LoginScreen/loginCanvas/facebookLoginButton" }
        ZRef { objectName: "guestLoginButton"; refTarget: "LoginScreen/loginCanvas/guestLoginButton" }
        ZRef { objectName: "IDLoginButtonPressed"; refTarget: "LoginScreen/loginCanvas/IDLoginButtonPressed" }
        ZRef { objectName: "idLoginDialog"; refTarget: "LoginScreen/idLoginDialog" }
        ZRef { objectName: "idRegisterDialog"; refTarget: "LoginScreen/idRegisterDialog" }
        ZRef { objectName: "forgetPasswordDialog"; refTarget: "LoginScreen/forgetPasswordDialog" }
        ZRef { objectName: "showRegisterDialog"; refTarget: "LoginScreen/idLoginDialog/showRegisterDialog" }
        ZRef { objectName: "showForgetPasswordDialog"; refTarget: "LoginScreen/idLoginDialog/showForgetPasswordDialog" }
        ZRef { objectName: "CloseLoginDialog"; refTarget: "LoginScreen/idLoginDialog/CloseLoginDialog" }
        ZRef { objectName: "CloseRegisterDialog"; refTarget: "LoginScreen/idRegisterDialog/CloseRegisterDialog" }
        ZRef { objectName: "CloseForgetPasswordDialog"; refTarget: "LoginScreen/forgetPasswordDialog/CloseForgetPasswordDialog" }
        ZRef { objectName: "loginEmail"; refTarget: "LoginScreen/idLoginDialog/loginEmail" }
        ZRef { objectName: "loginPassword"; refTarget: "LoginScreen/idLoginDialog/loginPassword" }
        ZRef { objectName: "loginInvalidEmailorPassword"; refTarget: "LoginScreen/idLoginDialog/loginInvalidEmailorPassword" }
        ZRef { objectName: "regiterEmail"; refTarget: "LoginScreen/idRegisterDialog/regiterEmail" }
        ZRef { objectName: "registerPassword"; refTarget: "LoginScreen/idRegisterDialog/registerPassword" }
        ZRef { objectName: "registerNickname"; refTarget: "LoginScreen/idRegisterDialog/registerNickname" }
        ZRef { objectName: "registerInvalidInput"; refTarget: "LoginScreen/idRegisterDialog/registerInvalidInput" }
        ZRef { objectName: "resetPasswordEmail"; refTarget: "LoginScreen/forgetPasswordDialog/resetPasswordEmail" }
        ZRef { objectName: "resetPasswordInformationText"; refTarget: "LoginScreen/forgetPasswordDialog/resetPasswordInformationText" }
        // Kept with the game's notices, over every scene.
        ZRef { objectName: "comingSoonNotice"; refTarget: "Notices/comingSoonNotice" }
        ZRef { objectName: "CloseComingSoonNotice"; refTarget: "Notices/comingSoonNotice/CloseComingSoonNotice" }
    }
    // The purchase component: kept across scenes, it has no screen of its own.
    ZPanel { objectName: "IAPController"; width: 0; height: 0 }
    ZPanel {
        objectName: "TallyhubManager"
        width: 0; height: 0
        ZRef { objectName: "loginCanvas"; refTarget: "LoginScreen/idLoginDialog" }
        ZRef { objectName: "loginEmail"; refTarget: "LoginScreen/idLoginDialog/loginEmail" }
        ZRef { objectName: "loginPassword"; refTarget: "LoginScreen/idLoginDialog/loginPassword" }
        ZRef { objectName: "loginInvalidEmailorPassword"; refTarget: "LoginScreen/idLoginDialog/loginInvalidEmailorPassword" }
        ZRef { objectName: "LoginWithEmailAccount"; refTarget: "LoginScreen/idLoginDialog/LoginWithEmailAccount" }
        ZRef { objectName: "registerCanvas"; refTarget: "LoginScreen/idRegisterDialog" }
        ZRef { objectName: "regiterEmail"; refTarget: "LoginScreen/idRegisterDialog/regiterEmail" }
        ZRef { objectName: "registerPassword"; refTarget: "LoginScreen/idRegisterDialog/registerPassword" }
        ZRef { objectName: "registerNickname"; refTarget: "LoginScreen/idRegisterDialog/registerNickname" }
        ZRef { objectName: "registerInvalidInput"; refTarget: "LoginScreen/idRegisterDialog/registerInvalidInput" }
        ZRef { objectName: "RegisterNewAccountWithID"; refTarget: "LoginScreen/idRegisterDialog/RegisterNewAccountWithID" }
        ZRef { objectName: "resetPasswordEmail"; refTarget: "LoginScreen/forgetPasswordDialog/resetPasswordEmail" }
        ZRef { objectName: "resetPasswordInformationText"; refTarget: "LoginScreen/forgetPasswordDialog/resetPasswordInformationText" }
        ZRef { objectName: "resetPassword"; refTarget: "LoginScreen/forgetPasswordDialog/resetPassword" }
        ZRef { objectName: "credentialsNotice"; refTarget: "Notices/credentialsNotice" }
        ZRef { objectName: "CloseCredentialsNotice"; refTarget: "Notices/credentialsNotice/CloseCredentialsNotice" }
    }

    // The connection dialogs: kept across scenes once the game made their holders.
    ZPanel {
        objectName: "ConnectionLostController"
        anchors.fill: parent
        z: 20
        ConnectionDialog {
            objectName: "canvas"
            title: qsTr("No connection")
            message: qsTr("Ludo Zarnico cannot reach its servers. Check your internet connection, then start the game again.")
            ZButton {
                objectName: "closeApp"
                width: parent.width; height: 46
                tint: "#c0392b"
                text: qsTr("Quit the game")
            }
        }
    }
    ZPanel {
        objectName: "ReconnectWindowController"
        anchors.fill: parent
        z: 19
        ConnectionDialog {
            objectName: "window"
            title: qsTr("Reconnecting\u2026")
            message: qsTr("The connection was interrupted. Please wait while the game reconnects.")
            busy: true
        }
    }
}
