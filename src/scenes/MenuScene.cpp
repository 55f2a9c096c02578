/*
 * Builds the menu scene in one pass: it creates components at fixed object paths, hides what must
 * not show at the start, and connects controls to methods. buildMenuScene makes the menu, profile,
 * player info, friends and settings components first, because the bind functions that follow join
 * them to each other through click listeners. InitMenuScript is the hub: addWindow registers each
 * window with it, and the profile and settings windows open through its showWindow. The listeners
 * hold references to scene components, so a listener must not run once its component is gone.
 */
#include "scenes/MenuScene.h"

#include <string>

#include "ads/AdsController.h"
#include "match/PlayerInfoController.h"
#include "menu/ClearPreferences.h"
#include "menu/EditProfileController.h"
#include "menu/FacebookFriendsMenu.h"
#include "menu/FortuneWheelLayout.h"
#include "menu/FortuneWheelManager.h"
#include "menu/InitMenuScript.h"
#include "menu/MenuEffect.h"
#include "menu/SettingsWindowController.h"
#include "menu/UpdateCoinsFrameValue.h"
#include "menu/WindowTransitionController.h"
#include "platform/App.h"
#include "platform/SceneControls.h"
#include "scenes/OnlineScreens.h"
#include "scenes/ShopScene.h"

namespace ludo::menu {

namespace {

// Root object paths. Controls are addressed by appending "/" and a name, so renaming a root here
// moves every control bound under it.
const std::string kMenu = "InitMenuScript";
const std::string kProfile = "EditProfileController";
const std::string kSettings = "SettingsWindowController";
const std::string kWheel = "FortuneWheelManager";
const std::string kInfo = "PlayerInfoController";
// Written out in full instead of being built from kMenu, so a change to kMenu has to be repeated
// here.
const std::string kFriends = "InitMenuScript/fbFriendsMenu";

// Windows start hidden and open on request.
const char* const kMenuWindows[] = {"rateWindow", "changeDialog",      "dialog",
                                    "comingSoon", "switchUserConfirm", "shopWindow"};

using platform::control;
using platform::onClick;

// Turns the object at the given path into a window that starts hidden, is known to the menu, and
// closes through its own child control: "InitMenuScript/dialog" is closed by
// "InitMenuScript/dialog/HideScreen". The returned transition belongs to the scene; callers keep
// it only when they need its animator to open the window.
WindowTransitionController& addWindow(platform::App& app, InitMenuScript& menu,
                                      const std::string& path) {
    auto& transition = app.addSceneComponent<WindowTransitionController>(path);
    transition.animator.setActive(false);
    menu.addWindowTransition(transition);
    onClick(app, path + "/HideScreen", [&transition] { transition.HideScreen(); });
    return transition;
}

void bindMenuActions(platform::App& app, InitMenuScript& menu) {
    // One control per game type, "InitMenuScript/ShowGameConfiguration/0" to "/2". The listener
    // copies type, since the loop variable is gone by the time of a click.
    for (int type = 0; type < 3; ++type) {
        onClick(app, kMenu + "/ShowGameConfiguration/" + std::to_string(type),
                [&menu, type] { menu.ShowGameConfiguration(type); });
    }
    // Only methods without parameters fit this table; the key is the control's path below the menu
    // root. Methods that take an argument, such as showSelectTableScene, are bound by their own
    // lambda.
    const std::pair<const char*, void (InitMenuScript::*)()> actions[] = {
        {"backToMenuFromTableSelect", &InitMenuScript::backToMenuFromTableSelect},
        {"playOffline", &InitMenuScript::playOffline},
        {"startQuickGame", &InitMenuScript::startQuickGame},
        {"showFacebookFriends", &InitMenuScript::showFacebookFriends},
        {"switchUser", &InitMenuScript::switchUser},
        {"switchUserConfirm/confirmSwitchUser", &InitMenuScript::confirmSwitchUser},
        {"switchUserConfirm/keepAccount", &InitMenuScript::keepAccount},
        {"showChangeDialog", &InitMenuScript::showChangeDialog},
        {"changeUserName", &InitMenuScript::changeUserName},
        {"QuitApp", &InitMenuScript::QuitApp},
        {"TakeScreenshot", &InitMenuScript::TakeScreenshot},
        {"showAdStore", &InitMenuScript::showAdStore},
        {"ShowRewardedAd", &InitMenuScript::ShowRewardedAd},
        {"ShowFortuneWheel", &InitMenuScript::ShowFortuneWheel},
    };
    for (const auto& [name, action] : actions) {
        // The init-capture copies the member pointer: a structured binding cannot be captured
        // directly in C++17, and the table itself ends with this function.
        onClick(app, kMenu + "/" + name, [&menu, action = action] { (menu.*action)(); });
    }
    onClick(app, kMenu + "/showSelectTableScene", [&menu] { menu.showSelectTableScene(false); });
    menu.FacebookLinkButton.addClickListener([&menu] { menu.LinkToFacebook(); });
    // Enter in the name field confirms it.
    menu.inputNewName.addClickListener([&menu] { menu.changeUserName(); });
}

void bindProfileEditor(platform::App& app, InitMenuScript& menu, EditProfileController& profile,
                       WindowTransitionController& window) {
    // Refresh comes before showWindow, so the editor is brought up to date before it becomes
    // visible.
    onClick(app, kMenu + "/ShowEditProfile", [&menu, &profile, &window] {
        profile.Refresh();
        menu.showWindow(window.animator);
    });
    onClick(app, kProfile + "/Save", [&profile] { profile.Save(); });
    // The name field saves in the same way as the Save button, so both ways of confirming share
    // one path.
    profile.changeName.addClickListener([&profile] { profile.Save(); });
}

void bindPlayerInfo(platform::App& app, InitMenuScript& menu, PlayerInfoController& info,
                    EditProfileController& profile, WindowTransitionController& profileWindow) {
    onClick(app, kMenu + "/ShowPlayerInfo", [&info] { info.ShowPlayerInfo(0); });
    // Leaves the player info window before opening the editor, then repeats the Refresh and
    // showWindow steps of the ShowEditProfile control. A change to how the editor opens has to be
    // made in both places.
    info.editProfileButton.addClickListener([&menu, &info, &profile, &profileWindow] {
        info.HideWindow();
        profile.Refresh();
        menu.showWindow(profileWindow.animator);
    });
}

void bindFriendsPanel(platform::App& app, FacebookFriendsMenu& friends) {
    onClick(app, kFriends + "/hideFriends", [&friends] { friends.hideFriends(); });
    onClick(app, kFriends + "/confirmDialog/CancelRemove", [&friends] { friends.CancelRemove(); });
}

void bindSettings(platform::App& app, InitMenuScript& menu, SettingsWindowController& settings,
                  WindowTransitionController& window) {
    onClick(app, kMenu + "/ShowSettingsWindow",
            [&menu, &window] { menu.showWindow(window.animator); });
    // One listener serves the five toggles, and each passes itself so that ToggleChanged can tell
    // which one changed. The pointer is captured by value because it is a new variable in each
    // round.
    for (platform::UiObject* toggle :
         {&settings.Sounds, &settings.Vibrations, &settings.Notifications,
          &settings.FriendsRequests, &settings.PrivateRoomRequests}) {
        toggle->addClickListener([&settings, toggle] { settings.ToggleChanged(*toggle); });
    }
}

// Puts two components on the same object: the wheel manager and the window transition that shows
// and hides it. The wheel is laid out before Awake is called by hand, and the menu then receives
// plain pointers to the wheel and its animator, which it does not own through them.
void buildFortuneWheel(platform::App& app, InitMenuScript& menu) {
    auto& wheel = app.addSceneComponent<FortuneWheelManager>(kWheel);
    auto& window = addWindow(app, menu, kWheel);
    layOutFortuneWheel(wheel);
    wheel.Awake();
    menu.fortuneWheel = &wheel;
    menu.fortuneWheelWindow = &window.animator;
    // Paid and free turns share one handler. The listener does not say which button was pressed,
    // so the manager has to work that out itself.
    onClick(app, kWheel + "/PaidTurnButton", [&wheel] { wheel.TurnWheelButtonClick(); });
    onClick(app, kWheel + "/FreeTurnButton", [&wheel] { wheel.TurnWheelButtonClick(); });
    onClick(app, kWheel + "/ResetTimer", [&wheel] { wheel.ResetTimer(); });
}

// Interstitials at every third menu start and at the results window's exit, never in a match.
void keepAdsController(platform::App& app) {
    // The controller outlives the scene, so a second visit to the menu finds it and leaves its
    // settings and state alone. Making it again would start it afresh.
    if (app.findPersistent(AdsController::ObjectName) != nullptr) {
        return;
    }
    app.addPersistent<AdsController>(AdsController::ObjectName, [](AdsController& ads) {
        ads.ShowAdOnMenuScene = true;
        ads.ShowAdOnGameFinishWindow = true;
        ads.loadAdInMenuAfterStart = false;
        ads.menuStartsPerAd = 3;
    });
}

void buildMenuScene(platform::App& app) {
    keepAdsController(app);
    auto& menu = app.addSceneComponent<InitMenuScript>(kMenu);
    // These windows live below the menu root, for example "InitMenuScript/rateWindow". They need
    // no variable here because the menu holds their transitions.
    for (const char* window : kMenuWindows) {
        addWindow(app, menu, kMenu + "/" + window);
    }
    auto& profile = app.addSceneComponent<EditProfileController>(kProfile);
    auto& profileWindow = addWindow(app, menu, kProfile);
    auto& info = app.addSceneComponent<PlayerInfoController>(kInfo);
    // The transition is dropped, unlike those of the profile and settings windows: this window
    // opens through ShowPlayerInfo and not through showWindow.
    addWindow(app, menu, kInfo);
    auto& friends = app.addSceneComponent<FacebookFriendsMenu>(kFriends);
    auto& settings = app.addSceneComponent<SettingsWindowController>(kSettings);
    auto& settingsWindow = addWindow(app, menu, kSettings);
    // The menu's own screens wait hidden until an entry opens them.
    for (platform::UiObject* screen : {&menu.tablesCanvas, &menu.GameConfigurationScreen,
                                       &menu.MatchPlayersCanvas, &menu.fbFriendsMenu}) {
        screen->setActive(false);
    }
    buildOnlineScreens(app, menu);
    app.addSceneComponent<UpdateCoinsFrameValue>(kMenu + "/coinsText");
    app.addSceneComponent<UpdateCoinsFrameValue>(kMenu + "/coinsTextShop");
    app.addSceneComponent<MenuEffect>("MenuEffect");
    auto& clear = app.addSceneComponent<ClearPreferences>("ClearPreferences");
    onClick(app, "ClearPreferences/clear", [&clear] { clear.clear(); });

    // Binding starts only now because these functions take references to components that have to
    // exist first, and bindPlayerInfo also needs the profile window.
    bindMenuActions(app, menu);
    bindProfileEditor(app, menu, profile, profileWindow);
    bindSettings(app, menu, settings, settingsWindow);
    bindPlayerInfo(app, menu, info, profile, profileWindow);
    bindFriendsPanel(app, friends);
    buildFortuneWheel(app, menu);
    // The shop fills the "shopWindow" object that the window loop above has already made a hidden
    // window.
    shop::buildShop(app, menu);
}

}  // namespace

void registerMenuScene(platform::App& app) {
    app.registerScene("MenuScene", [](platform::App& a) { buildMenuScene(a); });
}

}  // namespace ludo::menu
