// The menu scene on one phone: coin counter, rating prompt, settings, profile editor, windows,
// the entries still to come and the offline road.

#include "MenuFixture.h"
#include "match/GameGUIController.h"
#include "menu/EditProfileController.h"
#include "menu/PlayerNameRule.h"
#include "menu/UpdateCoinsFrameValue.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

// Digits are grouped in threes from the right with a space, so 1000 reads "1 000". A lone nonzero
// digit is padded to two, so 9 reads "09", while 0 stays a single "0". The sign stands in front of
// padding and grouping alike: -5 gives "-05" and -1500 gives "-1 500".
TEST(CoinsText, GroupsOfThreeWithAtLeastTwoDigits) {
    // The rows sit where the shape of the text changes: 9 to 10 ends the padding, 999 to 1000
    // brings the first space, and 2147483647 is the largest signed 32-bit value.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {9, "09"},
        {10, "10"},
        {999, "999"},
        {1000, "1 000"},
        {15000, "15 000"},
        {1000000, "1 000 000"},
        {2147483647, "2 147 483 647"},
        {-5, "-05"},
        {-1500, "-1 500"},
    };
    for (const auto& [coins, text] : cases) {
        EXPECT_EQ(UpdateCoinsFrameValue::FormatCoins(coins), text) << coins;
    }
}

// Twenty characters pass and twenty-one fail, which fixes the upper limit. Three spaces count as
// too short, so blanks do not make a name. Broken UTF-8 is answered as a forbidden character and
// not as a problem of length.
TEST(PlayerNames, RuleTable) {
    const std::pair<std::string, NameProblem> cases[] = {
        {"Ada", NameProblem::None},
        {"Zoë Łukasz", NameProblem::None},
        {std::string(20, 'x'), NameProblem::None},
        {"", NameProblem::TooShort},
        {"   ", NameProblem::TooShort},
        {std::string(21, 'x'), NameProblem::TooLong},
        {std::string(500, 'n'), NameProblem::TooLong},
        {"Ada;Coins", NameProblem::ForbiddenCharacter},
        {"line\nbreak", NameProblem::ForbiddenCharacter},
        {"bad \xC3", NameProblem::ForbiddenCharacter},  // cut short
        {"\xC0\xAF", NameProblem::ForbiddenCharacter},  // overlong '/'
    };
    for (const auto& [name, problem] : cases) {
        EXPECT_EQ(PlayerNameRule::Check(name), problem) << name;
    }
    // Twenty two-byte characters are twenty characters.
    std::string twenty;
    // In UTF-8 this letter takes two bytes, so the loop builds 40 bytes. A rule that counted bytes
    // would see 40, more than 20, and answer TooLong.
    for (int i = 0; i < 20; ++i) {
        twenty += "é";
    }
    EXPECT_EQ(PlayerNameRule::Check(twenty), NameProblem::None);
}

using MenuTest = MenuFixture;

// The tests below rely on this entry of the table list meaning four seats at a fee of 500: a press
// sets payoutCoins to 500, and the match that follows wants 4 players.
const std::string kFourSeatsAt500 = "InitMenuScript/tablesCanvas/Tables/4";

// The label is never written by the test. Each pass changes the Coins value through UpdateUserData
// and then drives the clock until the label has caught up, for at most 2 seconds.
TEST_F(MenuTest, CoinCounterFollowsTheBalance) {
    signInGuest();
    openMenu();
    auto& label = object("InitMenuScript/coinsText");
    // The test has set no coins yet, so 5 000 is the balance a new guest starts with.
    EXPECT_TRUE(until([&] { return label.text() == "5 000"; }, 2));
    // The first element names std::pair and so fixes the type of the whole list; the bare braces
    // after it convert to that type. Without the name the loop does not compile.
    for (const auto& [coins, text] :
         {std::pair{9, "09"}, {0, "0"}, {1000, "1 000"}, {15000, "15 000"}}) {
        app->run([&] {
            gm().myPlayerData->UpdateUserData(
                {{std::string(MyPlayerData::CoinsKey), std::to_string(coins)}});
        });
        EXPECT_TRUE(until([&] { return label.text() == text; }, 2))
            << coins << " shows " << label.text();
    }
    // The last value of the loop was 15000, so the shop's label must show that text too.
    // Reordering the list changes what this line has to expect.
    EXPECT_EQ(object("InitMenuScript/coinsTextShop").text(), "15 000");
}

TEST_F(MenuTest, StartFillsTextsAndRegistersTheMenu) {
    signInGuest();
    // The picture is set before the menu opens because the checks read the objects straight after
    // openMenu, with no frames in between: the texts and pictures have to be filled while the
    // scene loads.
    app->run([&] { gm().avatarMy = platform::Picture{"avatar:3"}; });
    openMenu();
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Ada");
    EXPECT_EQ(object("InitMenuScript/playerAvatar").picture().source, "avatar:3");
    EXPECT_EQ(object("InitMenuScript/FacebookLinkReward").text(), "+ 15000");
    EXPECT_EQ(object("InitMenuScript/videoRewardText").text(), "+250");
    EXPECT_EQ(object("InitMenuScript/rewardDialogText").text(), "1 Video = 250 Coins");
    EXPECT_TRUE(object("InitMenuScript/FacebookLinkButton").active());
    EXPECT_TRUE(app->log().contains("Load ad menu"));
    // GameManager is state of the App and not of a scene, so this reference stays usable after the
    // scene changes, which the last checks of the test depend on.
    auto& g = gm();
    // These compare addresses, not contents: GameManager has to hold the very objects the scene
    // shows. As the objects belong to the scene, the pointers must be null again once it has been
    // left, or they would point at nothing alive.
    EXPECT_EQ(g.initMenuScript, &menuScript());
    EXPECT_EQ(g.coinsTextMenu, &object("InitMenuScript/coinsText"));
    EXPECT_EQ(g.dialog, &object("InitMenuScript/dialog"));
    EXPECT_EQ(g.tablesCanvas, &object("InitMenuScript/tablesCanvas"));
    EXPECT_EQ(g.MatchPlayersCanvas, &object("InitMenuScript/MatchPlayersCanvas"));
    // Leaving the scene takes the registrations with it.
    app->run([&] { app->loadSceneNow("LoginSplash"); });
    EXPECT_EQ(g.initMenuScript, nullptr);
    EXPECT_EQ(g.coinsTextMenu, nullptr);
    EXPECT_EQ(g.dialog, nullptr);
}

TEST_F(MenuTest, RatingPromptEveryEighthMatchUntilAccepted) {
    signInGuest();
    auto& prefs = engine->memoryPreferences();
    // The count is raised when the menu starts, as 8 turning into 9 shows, so every part of this
    // test writes the count it needs before it opens the menu again.
    prefs.setInt(LocalPreferences::GamesPlayed, 8);
    openMenu();
    EXPECT_TRUE(object("InitMenuScript/rateWindow").active());
    EXPECT_EQ(prefs.getInt(LocalPreferences::GamesPlayed), 9);

    // Seven more matches do not bring it back; the eighth does.
    prefs.setInt(LocalPreferences::GamesPlayed, 15);
    openMenu();
    EXPECT_FALSE(object("InitMenuScript/rateWindow").active());
    prefs.setInt(LocalPreferences::GamesPlayed, 16);
    openMenu();
    ASSERT_TRUE(object("InitMenuScript/rateWindow").active());

    // Despite its name, QuitApp is the accepting button of the rating window: the press stores
    // GameRated as 1 and opens the store link, and the window closes a little later while the menu
    // goes on.
    press("InitMenuScript/QuitApp");
    EXPECT_EQ(prefs.getInt(LocalPreferences::GameRated), 1);
    ASSERT_EQ(engine->openedUrls().size(), 1U);
    EXPECT_EQ(engine->openedUrls()[0], StaticStrings::StoreLink());
    EXPECT_TRUE(until([&] { return !object("InitMenuScript/rateWindow").active(); }, 3));

    // 24 is a multiple of eight, like 8 and 16, so the prompt would be due. With GameRated at 1
    // the window stays shut and the count is no longer raised: it still reads 24 afterwards.
    prefs.setInt(LocalPreferences::GamesPlayed, 24);
    openMenu();
    EXPECT_FALSE(object("InitMenuScript/rateWindow").active());
    EXPECT_EQ(prefs.getInt(LocalPreferences::GamesPlayed), 24);
}

TEST_F(MenuTest, RatingCounterStartsAtOneWhenAbsent) {
    signInGuest();
    openMenu();
    EXPECT_FALSE(object("InitMenuScript/rateWindow").active());
    // Opening the menu must not create the key. The test asks has() because a number read back
    // could not tell an absent key from a stored one.
    EXPECT_FALSE(engine->memoryPreferences().has(LocalPreferences::GamesPlayed));
}

// The five switches are followed through three stages: pressed off, read back after the menu has
// been opened again, and two of them pressed on once more.
TEST_F(MenuTest, SettingsSwitchesPersistAndApply) {
    signInGuest();
    openMenu();
    // Each toggle is paired with the key it must be stored under, so a switch wired to another
    // one's key fails here even though it flips correctly on the screen.
    const std::pair<const char*, std::string_view> switches[] = {
        {"Sounds", LocalPreferences::Sounds},
        {"Vibrations", LocalPreferences::Vibrations},
        {"Notifications", LocalPreferences::Notifications},
        {"FriendsRequests", LocalPreferences::FriendsRequests},
        {"PrivateRoomRequests", LocalPreferences::PrivateRoomRequests},
    };
    auto& prefs = engine->memoryPreferences();
    // The fortune wheel armed its reminder when the menu opened; what follows is the switch's.
    notifications->cancelled.clear();
    notifications->scheduled.clear();
    // Closed, the window takes no presses.
    app->run([&] { EXPECT_FALSE(object("SettingsWindowController/Sounds").click()); });
    press("InitMenuScript/ShowSettingsWindow");
    for (const auto& [toggle, key] : switches) {
        const std::string path = std::string("SettingsWindowController/") + toggle;
        EXPECT_TRUE(object(path).isOn()) << toggle;
        pressToggle(path);
        EXPECT_FALSE(object(path).isOn()) << toggle;
        // The fallback of -1 separates a key that was never written from a stored value. A
        // fallback of 0 would look like a switch stored as on.
        EXPECT_EQ(prefs.getInt(key, -1), LocalPreferences::SwitchOff) << toggle;
    }
    EXPECT_EQ(engine->masterVolume(), 0.0F);  // at once
    EXPECT_TRUE(app->log().contains("Clear notifications!"));
    // After all five presses exactly one cancel is expected, of id 1, so no other switch may touch
    // the reminder.
    EXPECT_EQ(notifications->cancelled, std::vector<int>{1});

    // Every switch comes back off, and the sound stays muted, at every later menu start.
    engine->setMasterVolume(1);
    // The volume was just raised by hand, so the 0 read after this start has to come from the menu
    // applying the stored switch, not from the earlier press.
    openMenu();
    EXPECT_TRUE(notifications->scheduled.empty()) << "reminders are off";
    // Emptied again so that the last check of the test sees only what switching notifications back
    // on does, and nothing that the menu's start may have cancelled.
    notifications->cancelled.clear();
    EXPECT_EQ(engine->masterVolume(), 0.0F);
    for (const auto& [toggle, key] : switches) {
        EXPECT_FALSE(object(std::string("SettingsWindowController/") + toggle).isOn()) << toggle;
    }
    // Switched on again: stored as 0; notifications on schedule nothing by themselves.
    press("InitMenuScript/ShowSettingsWindow");
    pressToggle("SettingsWindowController/Sounds");
    pressToggle("SettingsWindowController/Notifications");
    EXPECT_EQ(prefs.getInt(LocalPreferences::Sounds, -1), LocalPreferences::SwitchOn);
    EXPECT_EQ(prefs.getInt(LocalPreferences::Notifications, -1), LocalPreferences::SwitchOn);
    EXPECT_EQ(engine->masterVolume(), 1.0F);
    EXPECT_TRUE(notifications->scheduled.empty());
    EXPECT_TRUE(notifications->cancelled.empty());
}

TEST_F(MenuTest, WindowsAnimateInAndOut) {
    signInGuest();
    openMenu();
    auto& window = object("SettingsWindowController");
    EXPECT_FALSE(window.active());
    press("InitMenuScript/ShowSettingsWindow");
    // A tenth of a second passes before the list is read, so the opening animation may begin a
    // frame after the press. The closing one is read directly after its press.
    frames(0.1);
    ASSERT_FALSE(window.playedAnimations().empty());
    EXPECT_EQ(window.playedAnimations().back(), "ShowScreen");
    press("SettingsWindowController/HideScreen");
    EXPECT_EQ(window.playedAnimations().back(), "HideScreen");
    EXPECT_TRUE(window.active());  // until the animation ends
    EXPECT_TRUE(until([&] { return !window.active(); }, 3));
    // Opening a second time after a full close shows that the animation belongs to every opening
    // and not just to the first one.
    press("InitMenuScript/ShowSettingsWindow");
    frames(0.1);
    EXPECT_EQ(window.playedAnimations().back(), "ShowScreen");
}

// Save is followed into three places: the menu's name and picture, the GameManager fields, and the
// record on the backend. The first two have to be right as soon as the press returns; the third
// takes a request.
TEST_F(MenuTest, ProfileEditorSavesAvatarAndName) {
    signInGuest();
    openMenu();
    press("InitMenuScript/ShowEditProfile");
    EXPECT_EQ(object("EditProfileController/changeName").text(), "Ada");
    // The record's avatar 0 is chosen; choosing 5 moves the green border.
    auto border = [&](const std::string& index) {
        return object("EditProfileController/gridView/" + index + "/border").color();
    };
    EXPECT_EQ(border("0"), EditProfileController::kChosen);
    EXPECT_EQ(border("5"), EditProfileController::kNotChosen);
    press("EditProfileController/gridView/5");
    EXPECT_EQ(border("0"), EditProfileController::kNotChosen);
    EXPECT_EQ(border("5"), EditProfileController::kChosen);
    type("EditProfileController/changeName", "Grace");
    press("EditProfileController/Save");

    EXPECT_FALSE(object("EditProfileController").active());
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Grace");
    EXPECT_EQ(object("InitMenuScript/playerAvatar").picture().source, "avatar:5");
    EXPECT_EQ(gm().nameMy, "Grace");
    EXPECT_EQ(gm().avatarMy.source, "avatar:5");
    // This line, spelled with its trailing space, marks that the update went through. Reading the
    // stored record before it could still give the old values.
    ASSERT_TRUE(until([&] { return app->log().contains("Data updated successfull "); }));
    const auto stored = storedRecord();
    EXPECT_EQ(stored.at("AvatarIndex").value, "5");
    EXPECT_EQ(stored.at("PlayerName").value, "Grace");
}

TEST_F(MenuTest, ProfileEditorRefusesBadNamesAndWritesNothing) {
    signInGuest();
    openMenu();
    press("InitMenuScript/ShowEditProfile");
    const std::pair<std::string, const char*> refused[] = {
        {"", "Name is too short"},
        {std::string(500, 'n'), "Name is too long: at most 20 characters"},
        {"Ada;Coins;999", "Name cannot contain ; or control characters"},
    };
    // The editor is not reopened between the rows: a refusal leaves it open, and the next name is
    // typed over the last one.
    for (const auto& [name, message] : refused) {
        type("EditProfileController/changeName", name);
        press("EditProfileController/Save");
        // The length is printed on a failure and not the name, since one of the names is 500
        // characters long.
        EXPECT_TRUE(object("EditProfileController").active()) << name.size();
        EXPECT_TRUE(object("EditProfileController/nameErrorText").active());
        EXPECT_EQ(object("EditProfileController/nameErrorText").text(), message);
    }
    // Half a second passes so that a write sent by mistake would have time to arrive before the
    // log and the stored record are checked.
    frames(0.5);
    EXPECT_FALSE(app->log().contains("Data updated successfull "));
    EXPECT_EQ(storedRecord().at("PlayerName").value, "Ada");
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Ada");
}

TEST_F(MenuTest, SocialNetworkPlayerHasNoLinkButtonAndItsPictureFirst) {
    signInGuest();
    writeRecord({{"AvatarIndex", "fb"}});
    // Three things have to be in place before the menu opens: the avatar index in the record, the
    // stored login type and the picture itself.
    engine->memoryPreferences().setString(LocalPreferences::LoggedType,
                                          LocalPreferences::LoggedTypeFacebook);
    app->run([&] { gm().facebookAvatar = platform::Picture{"https://127.0.0.1/picture/ada.png"}; });
    loadRecord();
    openMenu();
    EXPECT_FALSE(object("InitMenuScript/FacebookLinkButton").active());
    EXPECT_EQ(object("InitMenuScript/playerAvatar").picture(), gm().facebookAvatar);
    const auto grid = object("EditProfileController/gridView").children();
    // The social picture adds one entry at the front, so built-in avatar 0 moves to position 1 but
    // keeps the name "0". Paths such as gridView/0 go by name and are not shifted by the extra
    // entry.
    ASSERT_EQ(grid.size(), 1U + StaticGameVariablesController::DefaultAvatarCount);
    EXPECT_EQ(grid[0]->name(), "fb");
    EXPECT_EQ(grid[0]->picture(), gm().facebookAvatar);
    EXPECT_EQ(grid[1]->name(), "0");
    EXPECT_EQ(object("EditProfileController/gridView/fb/border").color(),
              EditProfileController::kChosen);
}

TEST_F(MenuTest, SocialPictureArrivingLateStillComesFirst) {
    signInGuest();
    writeRecord({{"AvatarIndex", "fb"}});
    loadRecord();
    openMenu();
    // An avatar index of "fb" adds no entry by itself: while the picture is still empty the grid
    // holds the built-in avatars alone.
    EXPECT_EQ(object("EditProfileController/gridView").children().size(),
              std::size_t{StaticGameVariablesController::DefaultAvatarCount});
    // The download finishes while the menu is open.
    app->run(
        [&] { gm().facebookAvatar = platform::Picture{"https://127.0.0.1/picture/late.png"}; });
    press("InitMenuScript/ShowEditProfile");
    const auto grid = object("EditProfileController/gridView").children();
    ASSERT_EQ(grid.size(), 1U + StaticGameVariablesController::DefaultAvatarCount);
    EXPECT_EQ(grid[0]->name(), "fb");
    EXPECT_EQ(grid[0]->picture(), gm().facebookAvatar);
    EXPECT_EQ(object("EditProfileController/gridView/fb/border").color(),
              EditProfileController::kChosen);
    // The entry pressed here is already the chosen one. Pressing it again must keep the choice, so
    // that Save puts the social picture on the menu.
    press("EditProfileController/gridView/fb");
    press("EditProfileController/Save");
    EXPECT_EQ(object("InitMenuScript/playerAvatar").picture(), gm().facebookAvatar);
}

TEST_F(MenuTest, GuestGridHasOnlyTheBuiltInAvatars) {
    signInGuest();
    openMenu();
    EXPECT_TRUE(object("InitMenuScript/FacebookLinkButton").active());
    const auto grid = object("EditProfileController/gridView").children();
    // The braces turn the constant into the type that size() returns, and they refuse to compile
    // if its value did not fit.
    ASSERT_EQ(grid.size(), std::size_t{StaticGameVariablesController::DefaultAvatarCount});
    EXPECT_EQ(grid[0]->name(), "0");
}

TEST_F(MenuTest, EntriesWithNothingToShowSaySo) {
    signInGuest();
    openMenu();
    const std::pair<const char*, const char*> entries[] = {
        // No ad service on this phone: the video entry says so.
        {"InitMenuScript/ShowRewardedAd",
         "No video is ready right now. Please try again in a moment."},
    };
    auto& notice = object("InitMenuScript/comingSoon");
    // Each pass starts by requiring that the notice is closed, so it has to end by closing it and
    // waiting: HideScreen leaves the window active until its animation is over.
    for (const auto& [entry, text] : entries) {
        EXPECT_FALSE(notice.active());
        press(entry);
        EXPECT_TRUE(notice.active()) << entry;
        EXPECT_EQ(object("InitMenuScript/comingSoon/message").text(), text);
        press("InitMenuScript/comingSoon/HideScreen");
        ASSERT_TRUE(until([&] { return !notice.active(); }, 3));
    }
    EXPECT_EQ(app->sceneName(), "MenuScene");
}

TEST_F(MenuTest, QuickPlayAndLinkingGoThroughTheSocialNetworkManager) {
    signInGuest();
    openMenu();
    press("InitMenuScript/startQuickGame");
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_TRUE(object("InitMenuScript/backButtonMatchPlayers").active());
    EXPECT_FALSE(object("InitMenuScript/comingSoon").active());
    // Read before the link button is pressed, so the true that follows can only come from that
    // press and not from the quick game.
    EXPECT_FALSE(gm().LinkFbAccount);
    press("InitMenuScript/FacebookLinkButton");
    EXPECT_TRUE(gm().LinkFbAccount);
}

TEST_F(MenuTest, WithoutTheSocialNetworkManagerTheMenuSaysSo) {
    signInGuest();
    // FacebookManager is a persistent object and would outlive scene loads, so it has to be
    // destroyed by hand, and before openMenu, so that the menu starts without it.
    app->run([&] { app->destroyPersistent("FacebookManager"); });
    openMenu();
    for (const char* entry :
         {"InitMenuScript/startQuickGame", "InitMenuScript/FacebookLinkButton"}) {
        press(entry);
        EXPECT_TRUE(object("InitMenuScript/comingSoon").active()) << entry;
        // The wording is left open here; the player just has to be told something.
        EXPECT_FALSE(object("InitMenuScript/comingSoon/message").text().empty());
        press("InitMenuScript/comingSoon/HideScreen");
        ASSERT_TRUE(until([&] { return !object("InitMenuScript/comingSoon").active(); }, 3));
    }
}

TEST_F(MenuTest, GameTypeButtonsSetTheType) {
    signInGuest();
    openMenu();
    const std::pair<int, MyGameType> cases[] = {
        {1, MyGameType::FourPlayer}, {2, MyGameType::Private}, {0, MyGameType::TwoPlayer}};
    for (const auto& [index, type] : cases) {
        press("InitMenuScript/ShowGameConfiguration/" + std::to_string(index));
        EXPECT_EQ(gm().type, type) << index;
    }
    // Index 7 stands for no game type and is passed straight to the method instead of through a
    // button. The call has to be harmless, with the type still TwoPlayer as the last row, index 0,
    // left it.
    app->run([&] { menuScript().ShowGameConfiguration(7); });
    EXPECT_EQ(gm().type, MyGameType::TwoPlayer);
}

// Runs the offline road twice in one App: menu, table, match against bots, back to the menu, and
// into a match again.
TEST_F(MenuTest, OfflinePlayStartsAMatchAgainstBots) {
    signInGuest();
    openMenu();
    press("InitMenuScript/playOffline");
    EXPECT_TRUE(gm().offlineMode);
    EXPECT_TRUE(gm().roomOwner);
    press(kFourSeatsAt500);
    EXPECT_EQ(gm().payoutCoins, 500);
    ASSERT_TRUE(until([&] { return app->sceneName() == "GameScene"; }, 5)) << lastLog();
    EXPECT_EQ(gm().requiredPlayers, 4);
    // The match runs: the room fills with bots and the first turn comes.
    ASSERT_TRUE(until([&] { return gm().currentPlayer != nullptr; }, 60)) << lastLog();

    // Back in the menu, the offline road opens again.
    app->run([&] { app->findSceneComponent<GameGUIController>()->LeaveGame(false); });
    ASSERT_TRUE(until([&] { return app->sceneName() == "MenuScene"; }, 10)) << lastLog();
    frames(1);
    // What the first match left in GameManager must not block this second start.
    press("InitMenuScript/playOffline");
    press(kFourSeatsAt500);
    EXPECT_TRUE(until([&] { return app->sceneName() == "GameScene"; }, 10)) << lastLog();
}

TEST_F(MenuTest, OfflinePlayWithNobodySignedInIsFree) {
    // As after `ludo --offline`: a name, no record.
    app->run([&] { gm().nameMy = "Player"; });
    openMenu();
    press("InitMenuScript/playOffline");
    press(kFourSeatsAt500);
    EXPECT_FALSE(object("InitMenuScript/dialog").active());
    // The same table costs a signed-in guest 500. With no record there is no balance to hold
    // against the fee, so it is set to 0 and the match starts without the coins dialog.
    EXPECT_EQ(gm().payoutCoins, 0);
    EXPECT_TRUE(until([&] { return app->sceneName() == "GameScene"; }, 5)) << lastLog();
}

TEST_F(MenuTest, OfflinePlayWithoutTheFeeShowsTheCoinsDialog) {
    signInGuest();
    // 100 coins are less than the table's fee of 500. The write reaches the server's store, and
    // loadRecord must follow, because GameManager would otherwise still hold the guest's first
    // balance, which covers the fee.
    writeRecord({{"Coins", "100"}});
    loadRecord();
    openMenu();
    press("InitMenuScript/playOffline");
    press(kFourSeatsAt500);
    EXPECT_TRUE(object("InitMenuScript/dialog").active());
    EXPECT_TRUE(object("InitMenuScript/tablesCanvas").active());
    // Time is left for a scene change started by mistake to show itself before the scene's name is
    // read.
    frames(0.5);
    EXPECT_EQ(app->sceneName(), "MenuScene");
}

// The effect has to be off right after loading and on within 1.5 seconds. Its speed is checked as
// a range, 0.1 to 0.3, and not as one fixed value.
TEST_F(MenuTest, EffectStartsLateAndSlow) {
    signInGuest();
    openMenu();
    auto& effect = object("MenuEffect");
    EXPECT_FALSE(effect.active());
    EXPECT_TRUE(until([&] { return effect.active(); }, 1.5));
    EXPECT_EQ(effect.currentAnimation(), "Menu_Effect");
    EXPECT_GE(effect.animationSpeed(), 0.1F);
    EXPECT_LE(effect.animationSpeed(), 0.3F);
}

TEST_F(MenuTest, ResetSettingsSwitchesEverySettingOnAndKeepsTheAccount) {
    signInGuest();
    auto& prefs = engine->memoryPreferences();
    // Two account values are stored beforehand to show that the reset touches the settings alone.
    prefs.setString(LocalPreferences::LoggedType, "Guest");
    prefs.setString(LocalPreferences::UniqueIdentifier, "reset-device");
    const std::string_view switches[] = {
        LocalPreferences::Sounds, LocalPreferences::Vibrations, LocalPreferences::Notifications,
        LocalPreferences::FriendsRequests, LocalPreferences::PrivateRoomRequests};
    // Everything is switched off before the menu opens, which gives the reset something to change
    // and makes the menu start muted.
    for (const auto key : switches) {
        LocalPreferences::SetSwitch(prefs, key, false);
    }
    openMenu();
    EXPECT_EQ(engine->masterVolume(), 0.0F);
    press("ClearPreferences/clear");
    // Both sides are checked, the toggles on the screen and the stored keys, because correct
    // preferences alone would not prove that the open window was brought up to date.
    for (const char* toggle :
         {"Sounds", "Vibrations", "Notifications", "FriendsRequests", "PrivateRoomRequests"}) {
        EXPECT_TRUE(object(std::string("SettingsWindowController/") + toggle).isOn()) << toggle;
    }
    for (const auto key : switches) {
        EXPECT_TRUE(LocalPreferences::IsSwitchOn(prefs, key)) << key;
    }
    EXPECT_EQ(engine->masterVolume(), 1.0F);
    EXPECT_EQ(prefs.getString(LocalPreferences::LoggedType), "Guest");
    EXPECT_EQ(prefs.getString(LocalPreferences::UniqueIdentifier), "reset-device");
    EXPECT_EQ(app->sceneName(), "MenuScene");
    EXPECT_NE(app->findPersistent("TallyhubManager"), nullptr);
}

}  // namespace
}  // namespace ludo::test
