/*
 * Changes login-screen objects by path: the setters and the text reader go through one lookup, and
 * the canvas and dialog helpers are built on those setters. No pointer is kept between calls, so a
 * missing object costs a log line and the remaining steps still run.
 */
#include "account/LoginScreen.h"

#include "platform/App.h"

namespace ludo::LoginScreen {

platform::UiObject* find(platform::App& app, std::string_view path) {
    platform::UiObject* object = app.engine().find(path);
    // An object can still be found after it was marked destroyed; it is treated as missing so that
    // callers need only a null check.
    if (object == nullptr || object->destroyed()) {
        app.log().write("Login screen object missing: " + std::string(path));
        return nullptr;
    }
    return object;
}

void setActive(platform::App& app, std::string_view path, bool active) {
    if (platform::UiObject* object = find(app, path)) {
        object->setActive(active);
    }
}

void setText(platform::App& app, std::string_view path, const std::string& value) {
    if (platform::UiObject* object = find(app, path)) {
        object->setText(value);
    }
}

void setInteractable(platform::App& app, std::string_view path, bool interactable) {
    if (platform::UiObject* object = find(app, path)) {
        object->setInteractable(interactable);
    }
}

std::string text(platform::App& app, std::string_view path) {
    platform::UiObject* object = find(app, path);
    // A missing field and a blank one both give an empty string; only the log tells them apart.
    return object == nullptr ? std::string() : object->text();
}

}  // namespace ludo::LoginScreen

namespace ludo::LoginScreen {

void showLoadingCanvas(platform::App& app) {
    setActive(app, loginCanvas, false);
    setActive(app, splashCanvas, true);
}

void backToLoginCanvas(platform::App& app) {
    setActive(app, splashCanvas, false);
    setActive(app, loginCanvas, true);
    // Needed because IDLogin disables both buttons before it calls the SDK.
    setLoginButtonsInteractable(app, true);
}

void closeDialogs(platform::App& app) {
    for (std::string_view path :
         {idLoginDialog, idRegisterDialog, forgetPasswordDialog, loginInvalidEmailorPassword,
          registerInvalidInput, resetPasswordInformationText}) {
        setActive(app, path, false);
    }
}

void setLoginButtonsInteractable(platform::App& app, bool interactable) {
    setInteractable(app, facebookLoginButton, interactable);
    setInteractable(app, guestLoginButton, interactable);
}

}  // namespace ludo::LoginScreen
