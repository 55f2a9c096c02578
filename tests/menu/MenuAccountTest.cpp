// The menu's account actions against the backend's own handlers: the name change (with the
// developer cheat) and the account switch.

#include "MenuFixture.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

using MenuAccountTest = MenuFixture;

// Follows one accepted name from the dialog to each place that holds it. The label is read twice,
// before and after the backend's answer, which shows that the menu does not run ahead of the
// backend.
TEST_F(MenuAccountTest, NameChangeWritesTheRecordAndKeepsTheDisplayNameTheId) {
    signInGuest();
    openMenu();
    press("InitMenuScript/showChangeDialog");
    EXPECT_TRUE(object("InitMenuScript/changeDialog").active());
    type("InitMenuScript/inputNewName", "Grace");
    press("InitMenuScript/changeUserName");
    EXPECT_TRUE(app->log().contains("Change Nickname"));
    // The dialog closes at once; the name shows once the backend has it.
    EXPECT_EQ(object("InitMenuScript/changeDialog").currentAnimation(), "HideScreen");
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Ada");
    // This log line marks the backend's answer; the checks after it rely on the new name being in
    // place by then.
    ASSERT_TRUE(until([&] {
        return app->log().contains("Title Display name updated successfully");
    })) << lastLog();
    // The name lives in five places that must agree: the label, the game manager, the local
    // preferences, the loaded player data and the stored record.
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Grace");
    EXPECT_EQ(gm().nameMy, "Grace");
    EXPECT_EQ(engine->memoryPreferences().getString(LocalPreferences::GuestPlayerName), "Grace");
    EXPECT_EQ(gm().myPlayerData->GetPlayerName(), "Grace");
    EXPECT_EQ(storedRecord().at("PlayerName").value, "Grace");
    EXPECT_TRUE(until([&] { return !object("InitMenuScript/changeDialog").active(); }, 3));
}

// Without the server's allow-dev-coins the developer name is a reserved name like any other.
TEST_F(MenuAccountTest, TheDeveloperNameIsReservedWhereTheServerPaysNothingForIt) {
    signInGuest();
    openMenu();
    press("InitMenuScript/showChangeDialog");
    type("InitMenuScript/inputNewName", std::string(StaticStrings::addCoinsHackString));
    press("InitMenuScript/changeUserName");
    // This refusal is waited for, unlike those in RefusedNamesKeepTheDialogOpenWithAReason, which
    // are checked straight after the press.
    ASSERT_TRUE(until([&] { return object("InitMenuScript/nameErrorText").active(); }, 5));
    EXPECT_EQ(object("InitMenuScript/nameErrorText").text(),
              "This name is reserved. Please choose another.");
    EXPECT_TRUE(object("InitMenuScript/changeDialog").active());
    // Both the loaded data and the stored record are checked, so neither side may have credited
    // coins or taken the text as a name.
    EXPECT_EQ(gm().myPlayerData->GetCoins(), 5000);
    EXPECT_EQ(storedRecord().at("Coins").value, "5000");
    EXPECT_EQ(storedRecord().at("PlayerName").value, "Ada");
}

// Has its own fixture because the switch belongs to the backend's configuration, which is shared
// by all tests of a fixture class. The override may be private, as it is called through the base
// class.
class DevCoinsMenu : public MenuAccountTest {
    void adjust(server::BackendConfig& config) override { config.wallet.allowDevCoins = true; }
};

TEST_F(DevCoinsMenu, CheatTextAddsAMillionAndKeepsTheName) {
    signInGuest();
    openMenu();
    press("InitMenuScript/showChangeDialog");
    type("InitMenuScript/inputNewName", std::string(StaticStrings::addCoinsHackString));
    press("InitMenuScript/changeUserName");
    // The guest starts with 5000 coins, so a single payment gives 1005000, the figure the stored
    // record must show as text below.
    ASSERT_TRUE(until([&] { return gm().myPlayerData->GetCoins() == 5000 + 1000000; }, 5));
    EXPECT_TRUE(until([&] { return !object("InitMenuScript/changeDialog").active(); }, 3));
    EXPECT_EQ(storedRecord().at("Coins").value, "1005000");
    EXPECT_EQ(storedRecord().at("PlayerName").value, "Ada");
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Ada");
    // The text was spent as a cheat and not passed on as a name, so no display name update may
    // have been logged.
    EXPECT_FALSE(app->log().contains("Title Display name updated"));
}

TEST_F(MenuAccountTest, RefusedNamesKeepTheDialogOpenWithAReason) {
    signInGuest();
    openMenu();
    press("InitMenuScript/showChangeDialog");
    frames(1);
    // An empty name has a text of its own, tooShortText; the other refusals put their reason into
    // nameErrorText. The two must not show together.
    type("InitMenuScript/inputNewName", "");
    press("InitMenuScript/changeUserName");
    EXPECT_TRUE(object("InitMenuScript/tooShortText").active());
    EXPECT_FALSE(object("InitMenuScript/nameErrorText").active());

    // Each name breaks one rule: the first is 500 characters against a limit of 20, while the
    // second has 11 characters and fails only for its semicolon.
    const std::pair<std::string, const char*> refused[] = {
        {std::string(500, 'n'), "Name is too long: at most 20 characters"},
        {"Ada;1000000", "Name cannot contain ; or control characters"},
    };
    for (const auto& [name, message] : refused) {
        type("InitMenuScript/inputNewName", name);
        press("InitMenuScript/changeUserName");
        // In the first round tooShortText is still up from the empty name, so this also proves
        // that a new refusal replaces the old one.
        EXPECT_FALSE(object("InitMenuScript/tooShortText").active());
        EXPECT_TRUE(object("InitMenuScript/nameErrorText").active());
        EXPECT_EQ(object("InitMenuScript/nameErrorText").text(), message);
        EXPECT_TRUE(app->log().contains(std::string("Name refused: ") + message));
    }
    EXPECT_TRUE(object("InitMenuScript/changeDialog").active());
    EXPECT_NE(object("InitMenuScript/changeDialog").currentAnimation(), "HideScreen");
    // Lets a request sent by mistake reach the backend before the record is read. The preference
    // must be absent altogether, since it is written when a name is accepted.
    frames(1);
    EXPECT_EQ(storedRecord().at("PlayerName").value, "Ada");
    EXPECT_FALSE(engine->memoryPreferences().has(LocalPreferences::GuestPlayerName));
    // Opened again, the dialog has forgotten the old reasons.
    press("InitMenuScript/changeDialog/HideScreen");
    // The dialog has to be fully gone first, otherwise the next press would not be a real
    // reopening.
    ASSERT_TRUE(until([&] { return !object("InitMenuScript/changeDialog").active(); }, 3));
    press("InitMenuScript/showChangeDialog");
    EXPECT_FALSE(object("InitMenuScript/nameErrorText").active());
}

TEST_F(MenuAccountTest, AGuestsAccountSwitchAsksFirstSayingWhatIsLost) {
    signInGuest("ask-device");
    auto& prefs = engine->memoryPreferences();
    prefs.setString(LocalPreferences::LoggedType, "Guest");
    prefs.setString(LocalPreferences::UniqueIdentifier, "ask-device");
    // The record is written and then loaded before the menu opens, so the question quotes this
    // amount: 12345 appears as "12 345".
    writeRecord({{"Coins", "12345"}});
    loadRecord();
    openMenu();
    press("InitMenuScript/switchUser");
    ASSERT_TRUE(object("InitMenuScript/switchUserConfirm").active());
    EXPECT_EQ(object("InitMenuScript/switchUserConfirm/message").text(),
              "Your guest account is kept on this device only. Forgetting it loses its name and "
              "its 12 345 coins for good: link your account first to keep your coins.");
    press("InitMenuScript/switchUserConfirm/keepAccount");
    ASSERT_TRUE(until([&] { return !object("InitMenuScript/switchUserConfirm").active(); }, 3));
    // Gives a switch started by mistake time to happen; after that the scene, the stored device id
    // and the persistent manager must all be as they were.
    frames(1);
    EXPECT_EQ(app->sceneName(), "MenuScene");
    EXPECT_EQ(prefs.getString(LocalPreferences::UniqueIdentifier), "ask-device");
    EXPECT_NE(app->findPersistent("TallyhubManager"), nullptr);
}

TEST_F(MenuAccountTest, AnEmailAccountSwitchSignsOutAtOnce) {
    signInGuest("mail-device");
    auto& prefs = engine->memoryPreferences();
    // The account is still signed in as a guest; this preference alone makes the menu treat it as
    // an email account and skip the question.
    prefs.setString(LocalPreferences::LoggedType, LocalPreferences::LoggedTypeEmail);
    openMenu();
    press("InitMenuScript/switchUser");
    EXPECT_FALSE(object("InitMenuScript/switchUserConfirm").active());
    // Read right after the press: the login type is forgotten at once, while the scene change is
    // waited for.
    EXPECT_FALSE(prefs.has(LocalPreferences::LoggedType));
    EXPECT_TRUE(until([&] { return app->sceneName() == "LoginSplash"; }, 5));
}

TEST_F(MenuAccountTest, AccountSwitchEndsInTheLoginSceneWithEverythingForgotten) {
    signInGuest("switch-device", true);
    auto& prefs = engine->memoryPreferences();
    // Fills in everything the switch has to forget. Without these values the checks for missing
    // entries below would pass even if nothing had been cleared.
    prefs.setString(LocalPreferences::LoggedType, "Guest");
    prefs.setString(LocalPreferences::UniqueIdentifier, "switch-device");
    prefs.setInt(LocalPreferences::Sounds, 1);
    credentials->values["email_account"] = "ada@example.org";
    credentials->values["password"] = "secret";
    app->run([&] {
        gm().avatarMy = platform::Picture{"avatar:2"};
        gm().offlineMode = true;
    });
    openMenu();
    // Proves that the manager exists before the switch, so finding none afterwards means it was
    // removed.
    ASSERT_NE(app->findPersistent("TallyhubManager"), nullptr);

    press("InitMenuScript/switchUser");
    press("InitMenuScript/switchUserConfirm/confirmSwitchUser");
    // These must be gone straight after the confirmation, before the login scene has loaded, and
    // the game manager's pointers to them must be null so that nothing reaches a destroyed object.
    for (const char* kept : {"TallyhubManager", "FacebookManager", "ConnectionLostController"}) {
        EXPECT_EQ(app->findPersistent(kept), nullptr) << kept;
    }
    EXPECT_EQ(gm().tallyhubManager, nullptr);
    EXPECT_EQ(gm().facebookManager, nullptr);
    EXPECT_EQ(gm().connectionLost, nullptr);
    // The holder of the game's pictures stays.
    EXPECT_NE(app->findPersistent("StaticGameVariablesContainer"), nullptr);
    EXPECT_TRUE(gm().avatarMy.empty());
    EXPECT_FALSE(gm().offlineMode);
    EXPECT_FALSE(prefs.has(LocalPreferences::LoggedType));
    EXPECT_FALSE(prefs.has(LocalPreferences::UniqueIdentifier));
    EXPECT_FALSE(prefs.has(LocalPreferences::Sounds));
    EXPECT_TRUE(credentials->values.empty());
    EXPECT_EQ(notifications->cancelledAll, 1);
    ASSERT_TRUE(until([&] { return app->sceneName() == "LoginSplash"; }, 5));
    // The realtime connection closes in its own time, so it gets a separate wait after the scene
    // change.
    EXPECT_TRUE(until([&] { return !realtime->isConnected(); }, 5));
    // The menu's registrations went with its scene.
    EXPECT_EQ(gm().initMenuScript, nullptr);
    EXPECT_EQ(gm().coinsTextMenu, nullptr);
}

}  // namespace
}  // namespace ludo::test
