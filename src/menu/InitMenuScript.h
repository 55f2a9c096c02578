#pragma once
// The menu scene's controller: applies the sound setting, fills the reward texts, registers the
// menu's objects in GameManager, offers the rating prompt, and carries the menu's actions (game
// types, tables, quick and offline play, friends, social-network link, account switch, name
// change). Entries whose screens are not built yet open the "coming soon" notice.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DeviceServices.h"
#include "state/Enums.h"
#include "state/MenuNotices.h"

namespace ludo {

class FacebookManager;
class FortuneWheelManager;
class WindowTransitionController;

class InitMenuScript : public platform::Component, public MenuNotices {
public:
    static constexpr int kRatingEvery = 8;
    static constexpr const char* kScreenshotFile = "TestScreenshot.png";

    InitMenuScript(platform::App& app, platform::UiObject& object);
    ~InitMenuScript() override;

    void Start() override;

    // --- menu actions
    void ShowGameConfiguration(int index);
    void showSelectTableScene(bool challengeFriend);
    void backToMenuFromTableSelect();
    void playOffline();
    void startQuickGame();
    void startQuickGameTableNumer(int tableNumer, int fee);
    void showFacebookFriends();
    void LinkToFacebook();
    // Signs out, forgetting this device's login. A guest's account lives only on this device, so
    // for a guest it asks first, saying what is lost; the others sign in again elsewhere.
    void switchUser();
    void confirmSwitchUser();
    void keepAccount();
    void showChangeDialog();
    void changeUserName();
    void QuitApp();
    void TakeScreenshot();
    void showAdStore();
    void ShowRewardedAd();
    // Our own entries: the fortune wheel, and the notice for a screen still to come.
    void ShowFortuneWheel();
    // The notice of a screen still to come: `notice` in English, shown translated.
    void showComingSoon(std::string_view notice);
    void showNotice(const std::string& text) override;

    void showWindow(platform::UiObject& window) override;
    void hideWindow(platform::UiObject& window);
    void addWindowTransition(WindowTransitionController& transition);

    // Screens built by later work switch these on where the scene registers them.
    bool gameSetupBuilt = false;
    bool tableListBuilt = false;
    bool friendListBuilt = false;
    // The fortune wheel and its window, when the scene has them.
    FortuneWheelManager* fortuneWheel = nullptr;
    platform::UiObject* fortuneWheelWindow = nullptr;
    // The shop window, when the scene has it.
    platform::UiObject* shopWindow = nullptr;

    platform::UiObject& rateWindow;
    platform::UiObject& FacebookLinkReward;
    platform::UiObject& FacebookLinkButton;
    platform::UiObject& rewardDialogText;
    platform::UiObject& videoRewardText;
    platform::UiObject& playerName;
    platform::UiObject& playerAvatar;
    platform::UiObject& fbFriendsMenu;
    platform::UiObject& matchPlayer;
    platform::UiObject& backButtonMatchPlayers;
    platform::UiObject& MatchPlayersCanvas;
    platform::UiObject& menuCanvas;
    platform::UiObject& tablesCanvas;
    platform::UiObject& gameTitle;
    platform::UiObject& changeDialog;
    platform::UiObject& inputNewName;
    platform::UiObject& tooShortText;
    platform::UiObject& coinsText;
    platform::UiObject& coinsTextShop;
    platform::UiObject& coinsTab;
    platform::UiObject& DuzAdedButton;
    platform::UiObject& dialog;
    platform::UiObject& GameConfigurationScreen;
    platform::UiObject& FourPlayerMenuButton;
    // Ours: why a typed name was refused, and the notice of screens still to come.
    platform::UiObject& nameErrorText;
    platform::UiObject& comingSoon;
    platform::UiObject& comingSoonText;
    platform::UiObject& switchUserConfirm;
    platform::UiObject& switchUserConfirmText;

private:
    void applySoundSetting();
    void fillTexts();
    void registerInGameManager();
    void offerRating();
    void startOfflineTable();
    void sendNewName(const std::string& name);
    void askForDeveloperCoins(const std::string& name);
    void startRandomGame();
    // Quick game's fee: the one last started from the game setup while the coins cover it,
    // else the first table's.
    int quickGameFee() const;
    // A random Classic search of `type` at `fee`, or the not-enough-coins dialog when the
    // coins fall short.
    void startRandomGameAt(MyGameType type, int fee);
    void forgetAccountAndSignOut();
    void showVideoOutcome(platform::VideoAdResult result, const platform::VideoReward& reward);
    FacebookManager* facebookManager() const;

    std::vector<WindowTransitionController*> transitions_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
