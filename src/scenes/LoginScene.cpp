#include "scenes/LoginScene.h"

#include <functional>
#include <string>

#include "account/FacebookManager.h"
#include "account/LoginScreen.h"
#include "account/StartScriptController.h"
#include "online/ConnectionLostController.h"
#include "online/ReconnectWindowController.h"
#include "account/SessionRecovery.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/SceneControls.h"
#include "scenes/ShopScene.h"
#include "state/StaticGameVariablesController.h"

namespace ludo::account {

namespace {

template <typename T>
T& persistent(platform::App& app) {
    const std::string name(T::ObjectName);
    if (T* existing = app.findPersistentAs<T>(name)) {
        return *existing;
    }
    return app.addPersistent<T>(name);
}

// Each click finds the component of the moment: the managers are made again after a sign-out.
template <typename T>
void bindClick(platform::App& app, std::string_view path, std::function<void(T&)> operation) {
    platform::UiObject& control = platform::control(app, path);
    control.clearClickListeners();
    control.addClickListener([&app, operation = std::move(operation)] {
        if (T* component = app.findPersistentAs<T>(std::string(T::ObjectName))) {
            operation(*component);
        }
    });
}

void bindControls(platform::App& app) {
    using FB = FacebookManager;
    using TH = TallyhubManager;
    bindClick<FB>(app, LoginScreen::facebookLoginButton, [](FB& fb) { fb.FBLoginWithoutLink(); });
    bindClick<FB>(app, LoginScreen::guestLoginButton, [](FB& fb) { fb.GuestLogin(); });
    bindClick<FB>(app, "FacebookManager/IDLoginButtonPressed",
                  [](FB& fb) { fb.IDLoginButtonPressed(); });
    bindClick<FB>(app, "FacebookManager/showRegisterDialog",
                  [](FB& fb) { fb.showRegisterDialog(); });
    bindClick<FB>(app, "FacebookManager/showForgetPasswordDialog",
                  [](FB& fb) { fb.showForgetPasswordDialog(); });
    bindClick<FB>(app, "FacebookManager/CloseLoginDialog", [](FB& fb) { fb.CloseLoginDialog(); });
    bindClick<FB>(app, "FacebookManager/CloseRegisterDialog",
                  [](FB& fb) { fb.CloseRegisterDialog(); });
    bindClick<FB>(app, "FacebookManager/CloseForgetPasswordDialog",
                  [](FB& fb) { fb.CloseForgetPasswordDialog(); });
    bindClick<FB>(app, "FacebookManager/CloseComingSoonNotice",
                  [](FB& fb) { fb.CloseComingSoonNotice(); });
    bindClick<TH>(app, "TallyhubManager/LoginWithEmailAccount",
                  [](TH& th) { th.LoginWithEmailAccount(); });
    bindClick<TH>(app, "TallyhubManager/RegisterNewAccountWithID",
                  [](TH& th) { th.RegisterNewAccountWithID(); });
    bindClick<TH>(app, "TallyhubManager/resetPassword", [](TH& th) { th.resetPassword(); });
    bindClick<TH>(app, "TallyhubManager/CloseCredentialsNotice",
                  [](TH& th) { th.CloseCredentialsNotice(); });
    bindClick<ConnectionLostController>(app, "ConnectionLostController/closeApp",
                                        [](ConnectionLostController& c) { c.closeApp(); });
}

// Objects under the persistent components' objects; looked up before those objects are kept,
// so they move with them.
constexpr std::string_view kPersistentFields[] = {
    "TallyhubManager/credentialsNotice",
    "FacebookManager/comingSoonNotice",
    "ConnectionLostController/canvas",
    "ReconnectWindowController/window",
};
// Looked up, not required: a notice whose screen carries its own text has no message object.
constexpr std::string_view kOptionalFields[] = {
    "TallyhubManager/credentialsNotice/message",
    "FacebookManager/comingSoonNotice/message",
    SessionRecovery::MessagePath,
};

// The scene brings its own copy of each holder; once a holder is kept from an earlier scene, the
// copy would stand in front of it for every lookup (the scene comes first) while the kept one is
// the one shown and driven, so the copy goes.
void dropCopiesOfKeptHolders(platform::App& app) {
    for (std::string_view name :
         {ConnectionLostController::ObjectName, ReconnectWindowController::ObjectName}) {
        const platform::Component* kept = app.findPersistent(std::string(name));
        if (kept == nullptr || kept->isDestroyed()) {
            continue;
        }
        platform::UiObject* found = app.engine().find(name);
        if (found != nullptr && found != &kept->object()) {
            found->destroy();
        }
    }
}

void buildLoginScene(platform::App& app) {
    dropCopiesOfKeptHolders(app);
    for (std::string_view path : LoginScreen::allObjects) {
        platform::control(app, path);
    }
    for (std::string_view path : kPersistentFields) {
        platform::control(app, path);
    }
    for (std::string_view path : kOptionalFields) {
        app.engine().find(path);
    }
    bindControls(app);
    persistent<StaticGameVariablesController>(app);
    persistent<ConnectionLostController>(app);
    persistent<ReconnectWindowController>(app);
    persistent<TallyhubManager>(app);
    // Purchases the store confirmed before a crash are delivered again from here on.
    shop::ensurePurchaseComponent(app);
    for (std::string_view path :
         {"TallyhubManager/credentialsNotice", "FacebookManager/comingSoonNotice"}) {
        platform::control(app, path).setActive(false);
    }
    // The reconnecting window is up only while a lost session is signed in again.
    if (SessionRecovery::active(app)) {
        SessionRecovery::show(app, SessionRecovery::SigningInAgainText);
    } else {
        platform::control(app, "ReconnectWindowController/window").setActive(false);
    }
    // Last: its creation may start the automatic login, which needs the others.
    persistent<FacebookManager>(app);
    app.addSceneComponent<StartScriptController>(std::string(StartScriptController::ObjectName));
}

}  // namespace

void registerLoginScene(platform::App& app) {
    app.registerScene("LoginSplash", [](platform::App& a) { buildLoginScene(a); });
}

}  // namespace ludo::account
