/*
 * Runs the menu screen: on start it applies preferences to the sound and texts, lends its scene
 * objects to GameManager, may offer the rating window, and refreshes the wallet when a player
 * record exists. The destructor takes those loans back. Menu actions pass their choices on through
 * GameManager, where the match type, offline flag and selected match are set before a scene loads
 * or the online search begins. Server and ad answers can arrive after the menu is gone, so
 * callbacks that touch it first check a weak pointer to alive_. Windows open through showWindow
 * and mostly close through hideWindow, which prefers a registered transition.
 */
#include "menu/InitMenuScript.h"

#include <filesystem>
#include <system_error>

#include "account/FacebookManager.h"
#include "account/RememberedCredentials.h"
#include "ads/AdsController.h"
#include "menu/FacebookFriendsMenu.h"
#include "menu/FortuneWheelManager.h"
#include "menu/PlayerNameRule.h"
#include "menu/UpdateCoinsFrameValue.h"
#include "menu/WindowTransitionController.h"
#include "online/ConnectionLostController.h"
#include "online/GameConfigrationController.h"
#include "account/SessionRecovery.h"
#include "online/SetupShared.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

namespace {

// Objects kept across scenes that an account switch removes.
constexpr const char* kSignedInPersistents[] = {"TallyhubManager", "FacebookManager",
                                                "ConnectionLostController"};
// Until the table list exists, the menu's offline entry plays at the first table: every seat
// it can fill, at the smallest fee.
constexpr int kOfflineTableFee = StaticStrings::bidValues[0];

}  // namespace

// The wired members are references, so they must be bound here and stay on the same objects for
// the component's whole life. GameManager learns of them only later, in Start.
InitMenuScript::InitMenuScript(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      rateWindow(wire("rateWindow")),
      FacebookLinkReward(wire("FacebookLinkReward")),
      FacebookLinkButton(wire("FacebookLinkButton")),
      rewardDialogText(wire("rewardDialogText")),
      videoRewardText(wire("videoRewardText")),
      playerName(wire("playerName")),
      playerAvatar(wire("playerAvatar")),
      fbFriendsMenu(wire("fbFriendsMenu")),
      matchPlayer(wire("matchPlayer")),
      backButtonMatchPlayers(wire("backButtonMatchPlayers")),
      MatchPlayersCanvas(wire("MatchPlayersCanvas")),
      menuCanvas(wire("menuCanvas")),
      tablesCanvas(wire("tablesCanvas")),
      gameTitle(wire("gameTitle")),
      changeDialog(wire("changeDialog")),
      inputNewName(wire("inputNewName")),
      tooShortText(wire("tooShortText")),
      coinsText(wire("coinsText")),
      coinsTextShop(wire("coinsTextShop")),
      coinsTab(wire("coinsTab")),
      DuzAdedButton(wire("DuzAdedButton")),
      dialog(wire("dialog")),
      GameConfigurationScreen(wire("GameConfigurationScreen")),
      FourPlayerMenuButton(wire("FourPlayerMenuButton")),
      nameErrorText(wire("nameErrorText")),
      comingSoon(wire("comingSoon")),
      comingSoonText(wire("comingSoon/message")),
      switchUserConfirm(wire("switchUserConfirm")),
      switchUserConfirmText(wire("switchUserConfirm/message")) {}

// Undoes registerInGameManager. Destroying the component also expires alive_, which tells
// callbacks still waiting that the menu is gone.
InitMenuScript::~InitMenuScript() {
    auto& gm = app().state<GameManager>();
    // The scene's objects go with the scene: nobody may reach them through GameManager after.
    auto clear = [](platform::UiObject*& field, platform::UiObject& mine) {
        // Clears the field only while it still points at this menu's object. If another menu has
        // already registered its own, that newer pointer must survive this destructor.
        if (field == &mine) {
            field = nullptr;
        }
    };
    clear(gm.FacebookLinkButton, FacebookLinkButton);
    clear(gm.dialog, dialog);
    clear(gm.tablesCanvas, tablesCanvas);
    clear(gm.matchPlayerObject, matchPlayer);
    clear(gm.backButtonMatchPlayers, backButtonMatchPlayers);
    clear(gm.MatchPlayersCanvas, MatchPlayersCanvas);
    clear(gm.menuAvatarImage, playerAvatar);
    clear(gm.menuNameText, playerName);
    clear(gm.coinsTextMenu, coinsText);
    clear(gm.coinsTextShop, coinsTextShop);
    // Same rule as for the objects: a newer menu's registration is left alone.
    if (gm.initMenuScript == this) {
        gm.initMenuScript = nullptr;
    }
}

// Registration comes after the texts are filled and before the rating offer. The ad and wallet
// steps are both optional: without an ads controller or a loaded player record they are skipped,
// as when nobody is signed in.
void InitMenuScript::Start() {
    applySoundSetting();
    fillTexts();
    registerInGameManager();
    offerRating();
    if (AdsController* ads = GameManager::Instance().adsController) {
        ads->loadAd(AdLocation::GameStart);
    }
    // Back from a match (or a start): the balance and statistics the server booked meanwhile.
    if (const auto& data = GameManager::Instance().myPlayerData; data && data->data) {
        Wallet(app()).refresh(nullptr);
    }
}

// Sound is switched through the master volume, so it is either full or silent, with no level in
// between.
void InitMenuScript::applySoundSetting() {
    const bool on = LocalPreferences::IsSwitchOn(app().preferences(), LocalPreferences::Sounds);
    engine().setMasterVolume(on ? 1.0F : 0.0F);
}

// Fills the texts once per menu start. Later changes of name are written straight to playerName by
// sendNewName.
void InitMenuScript::fillTexts() {
    auto& gm = GameManager::Instance();
    FacebookLinkReward.setText("+ " + coins::plain(StaticStrings::CoinsForLinkToFacebook));
    if (!StaticStrings::isFourPlayerModeEnabled) {
        FourPlayerMenuButton.setActive(false);
    }
    videoRewardText.setText(coins::gain(StaticStrings::rewardForVideoAd));
    // nameMy is optional; without a name the field is blanked rather than left with the layout's
    // text.
    playerName.setText(gm.nameMy.value_or(""));
    if (app().preferences().getString(LocalPreferences::LoggedType) ==
        LocalPreferences::LoggedTypeFacebook) {
        FacebookLinkButton.setActive(false);  // linked already
    }
    // With no avatar known, the picture set in the layout stays.
    if (!gm.avatarMy.empty()) {
        playerAvatar.setPicture(gm.avatarMy);
    }
    if (StaticStrings::hideCoinsTabInShop) {
        coinsTab.setActive(false);
    }
    rewardDialogText.setText(platform::fillPlaceholders(
        translate("Core", "1 Video = %1 Coins"), {coins::plain(StaticStrings::rewardForVideoAd)}));
    log("Load ad menu");
}

// GameManager receives plain pointers to objects owned by the scene, so each UI object lent here
// needs a matching clear in the destructor.
void InitMenuScript::registerInGameManager() {
    auto& gm = GameManager::Instance();
    gm.FacebookLinkButton = &FacebookLinkButton;
    gm.dialog = &dialog;
    gm.tablesCanvas = &tablesCanvas;
    // The lookup may find nothing; showFacebookFriends checks this pointer before it asks for the
    // list.
    gm.facebookFriendsMenu = app().findSceneComponent<FacebookFriendsMenu>();
    gm.matchPlayerObject = &matchPlayer;
    gm.backButtonMatchPlayers = &backButtonMatchPlayers;
    gm.MatchPlayersCanvas = &MatchPlayersCanvas;
    gm.menuAvatarImage = &playerAvatar;
    gm.menuNameText = &playerName;
    gm.coinsTextMenu = &coinsText;
    gm.coinsTextShop = &coinsTextShop;
    gm.initMenuScript = this;
}

// Offers the rating window when the counter is a positive multiple of kRatingEvery and the game
// has not been marked as rated. With kRatingEvery at 8, a count of 8 or 16 qualifies, while 0 is
// excluded explicitly because 0 % 8 is also 0.
void InitMenuScript::offerRating() {
    auto& prefs = app().preferences();
    const int played = LocalPreferences::GamesPlayedCounter(prefs);
    if (played > 0 && played % kRatingEvery == 0 &&
        prefs.getInt(LocalPreferences::GameRated, 0) == 0) {
        showWindow(rateWindow);
        // Moves the stored count off the multiple, for example from 8 to 9, so coming back to the
        // menu without playing does not raise the same offer again.
        prefs.setInt(LocalPreferences::GamesPlayed, played + 1);
        prefs.save();
    }
}

// --- windows

void InitMenuScript::addWindowTransition(WindowTransitionController& transition) {
    transitions_.push_back(&transition);
}

// Counterpart of hideWindow. Opening needs no lookup of a transition: activating the object is all
// that happens here.
void InitMenuScript::showWindow(platform::UiObject& window) {
    window.setActive(true);
}

// The first live transition whose animator is this very window takes over the closing. A window
// without one is switched off at once.
void InitMenuScript::hideWindow(platform::UiObject& window) {
    for (WindowTransitionController* t : transitions_) {
        // Windows are matched by address, not by name. Transitions already marked as destroyed are
        // passed over, so the window still gets closed by the fallback below.
        if (&t->animator == &window && !t->isDestroyed()) {
            t->HideScreen();
            return;
        }
    }
    window.setActive(false);
}

// Takes the English text, which serves both as the log line and as the translation key. Callers
// must not translate it first.
void InitMenuScript::showComingSoon(std::string_view notice) {
    log("Coming soon: " + std::string(notice));
    showNotice(translate("Core", notice));
}

// Expects text that is ready to show. All notices share one window, so a second notice replaces
// the text of the first.
void InitMenuScript::showNotice(const std::string& text) {
    comingSoonText.setText(text);
    showWindow(comingSoon);
}

// --- game types, tables, quick and offline play

void InitMenuScript::ShowGameConfiguration(int index) {
    auto& gm = GameManager::Instance();
    // The chosen type is stored before the setup screen is looked up, so it stays set even when
    // only the notice appears. An index outside 0 to 2 keeps the previous type.
    switch (index) {
        case 0:
            gm.type = MyGameType::TwoPlayer;
            break;
        case 1:
            gm.type = MyGameType::FourPlayer;
            break;
        case 2:
            gm.type = MyGameType::Private;
            break;
        default:
            break;
    }
    // Needs both the scene's switch and the controller itself; if either is absent, the player
    // gets the notice instead.
    if (auto* setup = app().findSceneComponent<GameConfigrationController>();
        gameSetupBuilt && setup != nullptr) {
        setup->OnEnable();
    } else {
        showComingSoon(platform::translatable("Core", "Game setup is coming soon"));
    }
}

// Opens the table list or, while that is not built, goes straight to an offline match or a notice.
// It reads offlineMode, so playOffline has to set that flag before calling.
void InitMenuScript::showSelectTableScene(bool challengeFriend) {
    auto& gm = GameManager::Instance();
    gm.inviteFriendActivated = challengeFriend;
    if (!tableListBuilt) {
        if (gm.offlineMode) {
            startOfflineTable();
        } else {
            showComingSoon(platform::translatable("Core", "The table list is coming soon"));
        }
        return;
    }
    DuzAdedButton.setActive(!gm.offlineMode);
    menuCanvas.setActive(false);
    gameTitle.setActive(false);
    tablesCanvas.setActive(true);
}

// Leaving the table list also ends offline mode; otherwise the next visit to the list would still
// be treated as an offline one.
void InitMenuScript::backToMenuFromTableSelect() {
    GameManager::Instance().offlineMode = false;
    tablesCanvas.setActive(false);
    menuCanvas.setActive(true);
    gameTitle.setActive(true);
}

void InitMenuScript::playOffline() {
    auto& gm = GameManager::Instance();
    gm.offlineMode = true;
    gm.roomOwner = true;
    showSelectTableScene(false);
}

// Starts an offline match without a table choice: picks the seats, checks the fee, records the
// match and loads the scene. playOffline has already set offlineMode and roomOwner, so a refusal
// here must undo both.
void InitMenuScript::startOfflineTable() {
    auto& gm = GameManager::Instance();
    const int seats = StaticStrings::isFourPlayerModeEnabled ? 4 : 2;
    const bool hasRecord = gm.myPlayerData && gm.myPlayerData->data;
    const int coins = hasRecord ? gm.myPlayerData->GetCoins() : 0;
    // Nobody signed in (the game started offline): there are no coins to charge, so the table
    // is free rather than closed.
    const int fee = hasRecord ? kOfflineTableFee : 0;
    gm.GameScene = "GameScene";
    gm.requiredPlayers = seats;
    log("Fee: " + std::to_string(fee) + "  Coins: " + std::to_string(coins));
    // Without a record both values are 0, and 0 < 0 is false, so the match goes ahead. With a
    // record, coins exactly equal to the fee are enough.
    if (coins < fee) {
        gm.offlineMode = false;  // still in the menu
        gm.roomOwner = false;
        showWindow(dialog);
        return;
    }
    selectMatch(gm, seats == 4 ? MyGameType::FourPlayer : MyGameType::TwoPlayer,
                MyGameMode::Classic, fee);
    // The flag keeps a second tap from loading the game scene twice.
    if (!gm.gameSceneStarted) {
        gm.gameSceneStarted = true;
        app().loadScene(gm.GameScene);
    }
}

// Reuses the fee last chosen in the game setup while it is positive and affordable. With 500
// chosen and 700 coins the result is 500; with 400 coins, or with nothing chosen, it is the first
// entry of bidValues. That fallback is not checked against the coins here; startRandomGameAt does
// so.
int InitMenuScript::quickGameFee() const {
    const auto& gm = app().state<GameManager>();
    const int chosen = gm.setupFeeChosen;
    return chosen > 0 && playerCoins(gm) >= chosen ? chosen : StaticStrings::bidValues[0];
}

void InitMenuScript::startQuickGame() {
    startRandomGameAt(MyGameType::TwoPlayer, quickGameFee());
}

// Only 4 selects the four-player type; any other number gives a two-player search.
void InitMenuScript::startQuickGameTableNumer(int tableNumer, int fee) {
    startRandomGameAt(tableNumer == 4 ? MyGameType::FourPlayer : MyGameType::TwoPlayer, fee);
}

// Common path of the quick game entries. The coins are checked before any state changes, so a
// refused start leaves the offline flag and the selected match as they were.
void InitMenuScript::startRandomGameAt(MyGameType type, int fee) {
    auto& gm = app().state<GameManager>();
    log("Fee: " + std::to_string(fee) + "  Coins: " + std::to_string(playerCoins(gm)));
    if (playerCoins(gm) < fee) {
        showNotEnoughCoins(gm);
        return;
    }
    // An earlier offline start may have left this flag set; an online search must not inherit it.
    gm.offlineMode = false;
    selectMatch(gm, type, MyGameMode::Classic, fee);
    startRandomGame();
}

// Prefers the manager registered in GameManager, unless it is marked as destroyed, and otherwise
// searches the persistent objects by name. The result can be null, so callers have to check it.
FacebookManager* InitMenuScript::facebookManager() const {
    if (auto* registered = app().state<GameManager>().facebookManager;
        registered != nullptr && !registered->isDestroyed()) {
        return registered;
    }
    return app().findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName));
}

// The match must already be selected: this only hands over to the social-network manager, or tells
// the player to sign in when there is none.
void InitMenuScript::startRandomGame() {
    if (FacebookManager* facebook = facebookManager()) {
        facebook->startRandomGame();
    } else {
        log("No social-network manager: random matchmaking cannot start");
        showNotice(translate(
            "Core", "Online play needs you to be signed in. Switch account to sign in again."));
    }
}

// --- social

void InitMenuScript::showFacebookFriends() {
    auto& gm = GameManager::Instance();
    if (gm.tallyhubManager == nullptr || gm.facebookFriendsMenu == nullptr) {
        log("No online manager: the friend list cannot be loaded");
        showNotice(translate(
            "Core", "The friend list needs you to be signed in. Switch account to sign in again."));
        return;
    }
    gm.tallyhubManager->GetTallyhubFriends();
}

void InitMenuScript::LinkToFacebook() {
    if (FacebookManager* facebook = facebookManager()) {
        facebook->FBLinkAccount();
    } else {
        log("No social-network manager: the account cannot be linked");
        showNotice(translate("Core", "The social network is not available right now."));
    }
}

// --- account

void InitMenuScript::switchUser() {
    // Only a guest's login is this device's alone; an e-mail or social account signs in again.
    if (app().preferences().getString(LocalPreferences::LoggedType) !=
        LocalPreferences::LoggedTypeGuest) {
        forgetAccountAndSignOut();
        return;
    }
    const auto& gm = app().state<GameManager>();
    switchUserConfirmText.setText(platform::fillPlaceholders(
        translate("Core",
                  "Your guest account is kept on this device only. Forgetting it loses its name "
                  "and its %1 coins for good: link your account first to keep your coins."),
        {UpdateCoinsFrameValue::FormatCoins(playerCoins(gm))}));
    showWindow(switchUserConfirm);
}

void InitMenuScript::keepAccount() {
    hideWindow(switchUserConfirm);
}

void InitMenuScript::confirmSwitchUser() {
    log("Guest account forgotten on this device");
    // Switched off directly instead of through hideWindow, since the scene is about to be replaced
    // and no closing transition is needed.
    switchUserConfirm.setActive(false);
    forgetAccountAndSignOut();
}

// Removes everything tied to the signed-in player, then returns to the login scene. The order
// matters: managers are destroyed while their pointers are still registered, the pointers are
// cleared next, and the scene changes only once stored and in-memory data are gone.
void InitMenuScript::forgetAccountAndSignOut() {
    log("Switch user");
    SessionRecovery::forget(app());
    auto& gm = GameManager::Instance();
    if (gm.tallyhubManager != nullptr) {
        gm.tallyhubManager->destroy();
    }
    if (FacebookManager* facebook = facebookManager()) {
        facebook->destroy();
    }
    if (gm.connectionLost != nullptr) {
        gm.connectionLost->destroy();
    }
    // Whatever was kept without registering goes too.
    for (const char* name : kSignedInPersistents) {
        app().destroyPersistent(name);
    }
    // These pointers outlive the menu scene, so they are cleared here; the next scene would
    // otherwise find managers that were just destroyed.
    gm.tallyhubManager = nullptr;
    gm.facebookManager = nullptr;
    gm.connectionLost = nullptr;
    gm.avatarMy = {};
    // The realtime and notification services are optional, and each is skipped when the platform
    // provides none.
    if (auto* realtime = app().services().realtime.get()) {
        realtime->disconnect();
    }
    // Wipes every preference, not only the login. The games counter and the rated mark go too, so
    // the rating offer starts over for the next player.
    app().preferences().deleteAll();
    app().preferences().save();
    // The remembered e-mail credentials live apart from the preferences but go with them.
    RememberedCredentials::forget(app());
    gm.resetAllData();
    if (auto* notifications = app().services().notifications.get()) {
        notifications->cancelAll();
    }
    app().loadScene("LoginSplash");
}

// Hides the messages of an earlier attempt, so the dialog does not open with a stale refusal.
void InitMenuScript::showChangeDialog() {
    tooShortText.setActive(false);
    nameErrorText.setActive(false);
    showWindow(changeDialog);
}

// Sorts the typed name into three outcomes: the developer name, a refusal shown in the dialog, or
// a valid name that is sent. At most one of the two refusal texts is visible, so each branch hides
// the other.
void InitMenuScript::changeUserName() {
    log("Change Nickname");
    const std::string name = inputNewName.text();
    // Tested before the name rule, so the developer name reaches the server whatever
    // PlayerNameRule would say about it.
    if (name == StaticStrings::addCoinsHackString) {
        askForDeveloperCoins(name);
        return;
    }
    const NameProblem problem = PlayerNameRule::Check(name);
    if (problem == NameProblem::TooShort) {
        nameErrorText.setActive(false);
        tooShortText.setActive(true);
        return;
    }
    if (problem != NameProblem::None) {
        tooShortText.setActive(false);
        nameErrorText.setText(PlayerNameRule::Message(problem, app()));
        nameErrorText.setActive(true);
        log("Name refused: " + PlayerNameRule::Message(problem));
        return;
    }
    tooShortText.setActive(false);
    nameErrorText.setActive(false);
    // The dialog closes before the server has answered. The name shown in the menu changes only
    // after both requests in sendNewName succeed; a later error goes to the log alone.
    hideWindow(changeDialog);
    sendNewName(name);
}

// The developer name pays coins only where the server allows it; elsewhere it is a reserved name.
void InitMenuScript::askForDeveloperCoins(const std::string& name) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("No backend: the developer name adds nothing");
        return;
    }
    // Held weakly so the pending request does not keep alive_ going; once the menu is destroyed
    // the pointer expires and the answers are dropped.
    std::weak_ptr<int> alive = alive_;
    backend->updateDisplayName(
        name,
        [this, alive] {
            if (alive.expired()) {
                return;
            }
            log("Developer coins granted by the server");
            // The grant is made on the server, so the new balance is fetched rather than added up
            // locally.
            Wallet(app()).refresh(nullptr);
            hideWindow(changeDialog);
        },
        [this, alive](const platform::BackendError& error) {
            if (alive.expired()) {
                return;
            }
            // Every error ends in the same message for the player; the actual code is kept only in
            // the log.
            log("Name refused: reserved (" + error.codeName + ")");
            tooShortText.setActive(false);
            nameErrorText.setText(
                translate("Core", "This name is reserved. Please choose another."));
            nameErrorText.setActive(true);
        });
}

// Saves the name in two chained requests: the display name first, then the record holding the
// chosen name. The second is sent only if the first succeeds, and the local copies change only
// after the second, so a failure leaves the old name in place on the device.
void InitMenuScript::sendNewName(const std::string& name) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Title Display name updated error: no backend client");
        return;
    }
    // The callbacks use the app directly because the menu may be gone when they run. The
    // preferences and GameManager are then still updated; only the text on screen depends on this
    // menu.
    platform::App& a = app();
    std::weak_ptr<int> alive = alive_;
    // The display name always equals the player's id; the chosen name lives in the record.
    backend->updateDisplayName(
        backend->playerId(),
        [&a, backend, name, alive, this] {
            backend->updateUserData(
                {{std::string(MyPlayerData::PlayerName), name}},
                [&a, name, alive, this] {
                    a.log().write("Data updated successfull ");
                    a.log().write("Title Display name updated successfully");
                    // Kept on the device under the guest name key, whatever the login type is.
                    a.preferences().setString(LocalPreferences::GuestPlayerName, name);
                    a.preferences().save();
                    auto& gm = a.state<GameManager>();
                    gm.nameMy = name;
                    if (gm.myPlayerData && gm.myPlayerData->data) {
                        auto& data = *gm.myPlayerData->data;
                        // Updates the cached record only if it already has a name entry; a missing
                        // entry is not added.
                        if (auto it = data.find(std::string(MyPlayerData::PlayerName));
                            it != data.end()) {
                            it->second.value = name;
                        }
                    }
                    // The sole step that touches a scene object, and so the sole one that needs
                    // the menu to be alive.
                    if (!alive.expired()) {
                        playerName.setText(name);
                    }
                },
                [&a](const platform::BackendError& error) {
                    a.log().write("Data updated error " + error.message);
                });
        },
        [&a](const platform::BackendError& error) {
            a.log().write("Title Display name updated error: " + std::to_string(error.code));
        });
}

// The answer to the rating window: marks the game as rated and opens the store link. The mark is
// saved before leaving for the store, so offerRating stays quiet from then on, whether or not a
// rating is actually given.
void InitMenuScript::QuitApp() {
    app().preferences().setInt(LocalPreferences::GameRated, 1);
    app().preferences().save();
    hideWindow(rateWindow);
    engine().openUrl(StaticStrings::StoreLink());
}

// Copies the engine's capture to kScreenshotFile in the same folder, replacing an earlier copy.
// The callback holds only the app, so it does not depend on the menu still existing.
void InitMenuScript::TakeScreenshot() {
    platform::App& a = app();
    engine().captureScreen([&a](std::optional<std::string> capture) {
        std::error_code error;
        // The error_code forms report file problems through error instead of throwing out of the
        // callback.
        if (capture && std::filesystem::exists(*capture, error)) {
            const auto target = std::filesystem::path(*capture).parent_path() / kScreenshotFile;
            std::filesystem::copy_file(*capture, target,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (!error) {
                a.log().write("Screenshot written: " + target.string());
                return;
            }
        }
        // Reached when there was no capture, its file does not exist or copying failed. Without a
        // capture, error is still clear and the line carries no reason.
        a.log().write("Screenshot failed" + (error ? ": " + error.message() : std::string{}));
    });
}

// --- entries whose screens come later

void InitMenuScript::showAdStore() {
    if (shopWindow == nullptr) {
        showComingSoon(platform::translatable("Core", "The shop is coming soon"));
        return;
    }
    showWindow(*shopWindow);
}

// The return value of ShowVideoAd says only whether a video started; how it ended arrives later in
// the callback. No ads controller and no ready video look the same to the player.
void InitMenuScript::ShowRewardedAd() {
    AdsController* ads = GameManager::Instance().adsController;
    const bool started =
        ads != nullptr &&
        ads->ShowVideoAd([this, alive = std::weak_ptr<int>(alive_)](
                             platform::VideoAdResult result, const platform::VideoReward& reward) {
            // Two checks: the weak pointer covers a menu that has been deleted, isDestroyed one
            // that still exists but is already marked for removal.
            if (!alive.expired() && !isDestroyed()) {
                showVideoOutcome(result, reward);
            }
        });
    if (!started) {
        showNotice(translate("Core", "No video is ready right now. Please try again in a moment."));
    }
}

// Only reports the result and changes no balance. A finished video is not enough for the coin
// message: reward.credited decides between the amount and the refusal text.
void InitMenuScript::showVideoOutcome(platform::VideoAdResult result,
                                      const platform::VideoReward& reward) {
    switch (result) {
        case platform::VideoAdResult::Skipped:
            showNotice(
                translate("Core", "The video was closed before its end, so no coins this time."));
            return;
        case platform::VideoAdResult::Failed:
            showNotice(translate("Core", "The video could not be shown. Please try again later."));
            return;
        case platform::VideoAdResult::Finished:
            // The ad service's refusal passes through the translations too.
            showNotice(reward.credited ? platform::fillPlaceholders(
                                             translate("Core", "+%1 coins for the video!"),
                                             {coins::plain(reward.coins)})
                                       : translate("Core", reward.refusal));
            return;
    }
}

void InitMenuScript::ShowFortuneWheel() {
    // Both the wheel and its window must have been set by the scene, since the steps below use the
    // two together.
    if (fortuneWheel == nullptr || fortuneWheelWindow == nullptr) {
        showComingSoon(platform::translatable("Core", "The fortune wheel is coming soon"));
        return;
    }
    // Called before the window is activated, so the wheel can react to being opened before it
    // becomes visible.
    fortuneWheel->OnShown();
    showWindow(*fortuneWheelWindow);
}

}  // namespace ludo
