#pragma once
// The login screen's objects by path. The persistent managers outlive the login scene, so they
// look these up at each use instead of keeping pointers into a scene that may be gone; an object
// that is missing is logged and the step skipped.

#include <array>
#include <string>
#include <string_view>

namespace ludo::platform {
class App;
class UiObject;
}  // namespace ludo::platform

namespace ludo::LoginScreen {

// Login canvas, splash and dialogs.
inline constexpr std::string_view splashCanvas = "FacebookManager/splashCanvas";
inline constexpr std::string_view loginCanvas = "FacebookManager/loginCanvas";
inline constexpr std::string_view facebookLoginButton = "FacebookManager/facebookLoginButton";
inline constexpr std::string_view guestLoginButton = "FacebookManager/guestLoginButton";
inline constexpr std::string_view idLoginDialog = "FacebookManager/idLoginDialog";
inline constexpr std::string_view idRegisterDialog = "FacebookManager/idRegisterDialog";
inline constexpr std::string_view forgetPasswordDialog = "FacebookManager/forgetPasswordDialog";
// The dialogs' inputs and labels.
inline constexpr std::string_view loginEmail = "TallyhubManager/loginEmail";
inline constexpr std::string_view loginPassword = "TallyhubManager/loginPassword";
inline constexpr std::string_view loginInvalidEmailorPassword =
    "TallyhubManager/loginInvalidEmailorPassword";
inline constexpr std::string_view regiterEmail = "TallyhubManager/regiterEmail";
inline constexpr std::string_view registerPassword = "TallyhubManager/registerPassword";
inline constexpr std::string_view registerNickname = "TallyhubManager/registerNickname";
inline constexpr std::string_view registerInvalidInput = "TallyhubManager/registerInvalidInput";
inline constexpr std::string_view resetPasswordEmail = "TallyhubManager/resetPasswordEmail";
inline constexpr std::string_view resetPasswordInformationText =
    "TallyhubManager/resetPasswordInformationText";

inline constexpr std::array<std::string_view, 16> allObjects = {
    splashCanvas,         loginCanvas,
    facebookLoginButton,  guestLoginButton,
    idLoginDialog,        idRegisterDialog,
    forgetPasswordDialog, loginEmail,
    loginPassword,        loginInvalidEmailorPassword,
    regiterEmail,         registerPassword,
    registerNickname,     registerInvalidInput,
    resetPasswordEmail,   resetPasswordInformationText};

// The object, or nullptr (logged) when the current scene does not hold it.
platform::UiObject* find(platform::App& app, std::string_view path);
void setActive(platform::App& app, std::string_view path, bool active);
void setText(platform::App& app, std::string_view path, const std::string& text);
void setInteractable(platform::App& app, std::string_view path, bool interactable);
// Empty when the object is missing.
std::string text(platform::App& app, std::string_view path);

}  // namespace ludo::LoginScreen

namespace ludo::LoginScreen {

// Login canvas hidden, splash shown (every successful login).
void showLoadingCanvas(platform::App& app);
// A login that failed or was cancelled: splash hidden, login canvas shown, both login buttons
// usable again.
void backToLoginCanvas(platform::App& app);
// The scene's start: dialogs and their labels closed.
void closeDialogs(platform::App& app);
// Both login buttons usable or not (a login is running).
void setLoginButtonsInteractable(platform::App& app, bool interactable);

}  // namespace ludo::LoginScreen
