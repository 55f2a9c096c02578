// The menu's online screens on one phone: the game setup, the join-by-code dialog, the table
// list and the matchmaking screen.

#include "MenuFixture.h"
#include "online/ControlAvatars.h"
#include "online/EnterPrivateCodeDialogController.h"
#include "online/SetMyData.h"

namespace ludo::test {
namespace {

const std::string kSetup = "InitMenuScript/GameConfigurationScreen";
const std::string kCode = "EnterPrivateCodeDialogController";
const std::string kScreen = "InitMenuScript/MatchPlayersCanvas/ControlAvatars";

// Tests that only look at the screens use openMenuWithCoins, which leaves the phone without a
// realtime connection, and feed the lobby list by hand. Tests that need real rooms sign in with a
// connection and may put a second phone on the same hub.
class OnlineScreensTest : public MenuFixture {
protected:
    void openMenuWithCoins(int coins) {
        signInGuest();
        // The balance goes into the server's store, and loadRecord brings it into the game before
        // the menu opens.
        writeRecord({{"Coins", std::to_string(coins)}});
        loadRecord();
        openMenu();
    }
    // A press that may be refused (a disabled button): reports whether it counted.
    bool tryPress(const std::string& path) {
        bool counted = false;
        app->run([&] { counted = object(path).click(); });
        return counted;
    }
    // Looks for a whole line, anywhere in the captured log, so a line written by an earlier step
    // of the same test counts too.
    bool logged(const std::string& line) const {
        const auto& lines = app->log().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string allLog() const {
        std::string all;
        for (const auto& line : app->log().lines()) {
            all += line + "\n";
        }
        return all;
    }
    ControlAvatars& screen() { return *app->findSceneComponent<ControlAvatars>(); }
    void openMatchmaking(MyGameType type, bool joinedById = false) {
        // MatchPlayer takes no arguments: the kind of search is read from GameManager, so both
        // fields have to be set before the call.
        app->run([&] {
            gm().type = type;
            gm().JoinedByID = joinedById;
            app->findSceneComponent<SetMyData>()->MatchPlayer();
        });
    }
    // One flag for each opponent slot, in order. {true, false, false} is a search for one
    // opponent, as in a two-player game.
    std::vector<bool> progressBars() {
        std::vector<bool> shown;
        for (int i = 0; i < 3; ++i) {
            shown.push_back(object(kScreen + "/OppoProgressBar/" + std::to_string(i)).active());
        }
        return shown;
    }
    // Hands the manager a list of one room as though the lobby had sent it. No such room has to
    // exist on the hub, so a test can choose any name and properties.
    void lobbyHolds(const std::string& name, platform::Properties properties) {
        app->run([&] {
            gm().tallyhubManager->OnRoomListUpdate(
                {platform::RoomInfo{name, true, true, false, 1, 4, std::move(properties)}});
        });
    }
    void joinByCode(const std::string& code) {
        app->run([&] { menuScript().ShowGameConfiguration(2); });
        press(kSetup + "/privateRoomJoin/ShowEnterCode");
        type(kCode + "/inputField", code);
        // A tenth of a second lets the dialog take in the typed text. JoinByRoomID is then called
        // directly and not through the join button.
        frames(0.1);
        app->run(
            [&] { app->findSceneComponent<EnterPrivateCodeDialogController>()->JoinByRoomID(); });
    }
    // Another phone on the same room service, signed in as `id` with a token of its own.
    void connectAs(platform::net::RealtimeLoopbackClient& other, const std::string& id) {
        const std::string appId(StaticStrings::RoomlinkAppID);
        const auto wallNow = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        // The second client was made with this phone's engine, so its work is started inside this
        // App and moves on when until drives the clock.
        app->run([&] {
            other.connect(
                {id,
                 {{"username", id},
                  {"Token", server::mintAuthToken(kSecret, {id, appId, wallNow + 3600})}}},
                appId);
        });
        // A failure here ends only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(until([&] { return other.isConnectedAndReady(); }));
    }
};

TEST_F(OnlineScreensTest, FeesStepBetweenTheFirstAndTheLast) {
    // 15000 coins do not limit the choice: fees up to 5M can be stepped to. Whether the balance
    // covers the fee matters when the game is started.
    openMenuWithCoins(15000);
    press("InitMenuScript/ShowGameConfiguration/0");
    ASSERT_TRUE(object(kSetup).active());
    EXPECT_EQ(object(kSetup + "/TitleText").text(), "Two Players");
    EXPECT_EQ(object(kSetup + "/bidText").text(), "500");
    EXPECT_EQ(gm().payoutCoins, 500);
    EXPECT_FALSE(object(kSetup + "/MinusButton").interactable());
    // At the first fee the button is shown as disabled and also refuses the press; the two are
    // checked apart.
    EXPECT_FALSE(tryPress(kSetup + "/MinusButton"));

    // Counted from the 500 already on the screen, seven presses reach the last fee. From 10000 up
    // the text is shortened, so 10000 reads "10k", while payoutCoins carries the full number.
    const std::pair<const char*, int> steps[] = {{"2000", 2000},   {"10k", 10000},  {"50k", 50000},
                                                 {"250k", 250000}, {"1M", 1000000}, {"2M", 2000000},
                                                 {"5M", 5000000}};
    for (const auto& [text, fee] : steps) {
        ASSERT_TRUE(tryPress(kSetup + "/PlusButton")) << text;
        EXPECT_EQ(object(kSetup + "/bidText").text(), text);
        EXPECT_EQ(gm().payoutCoins, fee);
        EXPECT_TRUE(object(kSetup + "/MinusButton").interactable());
    }
    EXPECT_FALSE(object(kSetup + "/PlusButton").interactable());
    EXPECT_FALSE(tryPress(kSetup + "/PlusButton"));
    // The refused press must not have moved the fee past the end of the list.
    EXPECT_EQ(gm().payoutCoins, 5000000);
    press(kSetup + "/MinusButton");
    EXPECT_EQ(object(kSetup + "/bidText").text(), "2M");
    EXPECT_TRUE(object(kSetup + "/PlusButton").interactable());
}

TEST_F(OnlineScreensTest, ModeTogglesAreClassicQuickMasterAndShowingResets) {
    openMenuWithCoins(15000);
    press("InitMenuScript/ShowGameConfiguration/1");
    EXPECT_EQ(object(kSetup + "/TitleText").text(), "Four Players");
    EXPECT_FALSE(object(kSetup + "/privateRoomJoin").active());
    // Toggle 0 is the one a reset leaves on, so it is pressed last, when another is on and the
    // press has something to change.
    const std::pair<int, MyGameMode> order[] = {
        {1, MyGameMode::Quick}, {2, MyGameMode::Master}, {0, MyGameMode::Classic}};
    for (const auto& [toggle, mode] : order) {
        pressToggle(kSetup + "/Toggles/" + std::to_string(toggle));
        EXPECT_EQ(gm().mode, mode) << toggle;
        // Exactly one toggle may be on at a time, so all three are read after every press.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(object(kSetup + "/Toggles/" + std::to_string(i)).isOn(), i == toggle);
        }
    }
    // Master mode and a fee of 2000 are left behind on purpose: finding 500 and toggle 0 after
    // closing then proves a reset, which happens on hiding and not only on the next showing.
    pressToggle(kSetup + "/Toggles/2");
    press(kSetup + "/PlusButton");
    press(kSetup + "/HideThisScreen");
    EXPECT_FALSE(object(kSetup).active());
    EXPECT_EQ(object(kSetup + "/bidText").text(), "500");
    EXPECT_TRUE(object(kSetup + "/Toggles/0").isOn());

    press("InitMenuScript/ShowGameConfiguration/2");
    EXPECT_EQ(object(kSetup + "/TitleText").text(), "Private Room");
    // The private part of the setup belongs to index 2; under index 1 above it had to be hidden.
    EXPECT_TRUE(object(kSetup + "/privateRoomJoin").active());
    EXPECT_EQ(gm().mode, MyGameMode::Classic);
    EXPECT_EQ(gm().payoutCoins, 500);
}

TEST_F(OnlineScreensTest, AFeeTheCoinsDoNotCoverShowsTheCoinsDialog) {
    openMenuWithCoins(1000);
    press("InitMenuScript/ShowGameConfiguration/0");
    // One step raises the fee from 500 to 2000, more than the 1000 coins in hand. The start must
    // then bring the dialog and not open the matchmaking screen.
    press(kSetup + "/PlusButton");
    press(kSetup + "/startGame");
    EXPECT_TRUE(object("InitMenuScript/dialog").active());
    EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
}

TEST_F(OnlineScreensTest, ASetupStartFindsARoomThatBotsFillAndStartsTheMatch) {
    signInGuest("menu-device", true);
    openMenu();
    // The phone has to have reached the lobby before the search is started; connecting alone is
    // not enough.
    ASSERT_TRUE(until([&] { return gm().tallyhubManager->isInLobby(); }));
    press("InitMenuScript/ShowGameConfiguration/0");
    press(kSetup + "/Toggles/1");
    press(kSetup + "/startGame");
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_TRUE(object("InitMenuScript/backButtonMatchPlayers").active());
    EXPECT_EQ(realtime->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeout);
    ASSERT_TRUE(until([&] { return realtime->inRoom(); })) << lastLog();
    // The room property is joined from mode, type and fee: toggle 1 gives Quick, index 0 gives
    // TwoPlayer and the untouched fee gives 500, hence QuickTwoPlayer500.
    EXPECT_EQ(realtime->currentRoom()->properties.at("m"),
              platform::PropertyValue(std::string("QuickTwoPlayer500")));
    // The bot comes after the wait for humans; its slot shows it.
    ASSERT_TRUE(until([&] { return object(kScreen + "/OppoAvatar/0").active(); })) << lastLog();
    EXPECT_FALSE(object(kScreen + "/OppoAvatarImage/0").picture().empty());
    EXPECT_TRUE(until([&] { return app->sceneName() == "GameScene"; })) << lastLog();
}

// Nothing has been chosen in the setup on this phone, so the room's key shows the values a quick
// game falls back to.
TEST_F(OnlineScreensTest, QuickGameOnAFreshStartSearchesTwoPlayersClassicAtTheFirstFee) {
    signInGuest("menu-device", true);
    openMenu();
    ASSERT_TRUE(until([&] { return gm().tallyhubManager->isInLobby(); }));
    press("InitMenuScript/startQuickGame");
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    ASSERT_TRUE(until([&] { return realtime->inRoom(); })) << lastLog();
    EXPECT_EQ(realtime->currentRoom()->properties.at("m"),
              platform::PropertyValue(std::string("ClassicTwoPlayer500")));
    EXPECT_EQ(gm().payoutCoins, 500);
}

TEST_F(OnlineScreensTest, QuickGameTakesTheLastSetupFeeOnlyWhileTheCoinsCoverIt) {
    openMenuWithCoins(15000);
    // The setup starts a search at 10k; the player leaves it.
    press("InitMenuScript/ShowGameConfiguration/0");
    // Two steps: 500 to 2000, then 2000 to 10000.
    press(kSetup + "/PlusButton");
    press(kSetup + "/PlusButton");
    press(kSetup + "/startGame");
    // Closing the setup puts its own display back to 500, so the 10000 expected below has to be
    // remembered from the search that was started.
    press(kSetup + "/HideThisScreen");
    // A cancelled search closes its screen after a delay, not with the press, so every round waits
    // up to 5 seconds before the next one begins.
    const auto leaveSearch = [&] {
        ASSERT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
        press(kScreen + "/cancelGameButton");
        ASSERT_TRUE(
            until([&] { return !object("InitMenuScript/MatchPlayersCanvas").active(); }, 5));
    };
    leaveSearch();

    struct Case {
        int coins;
        int fee;  // 0: the not-enough-coins dialog
    };
    // A balance equal to the fee still covers it, so 10000 plays at 10000. One coin less falls
    // back to the first fee, 500. At 499 not even that is covered and the dialog appears. This row
    // comes last because nothing closes the dialog again.
    const Case cases[] = {{15000, 10000}, {10000, 10000}, {9999, 500}, {500, 500}, {499, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        writeRecord({{"Coins", std::to_string(c.coins)}});
        loadRecord();
        press("InitMenuScript/startQuickGame");
        if (c.fee == 0) {
            EXPECT_TRUE(object("InitMenuScript/dialog").active());
            EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
            continue;
        }
        EXPECT_EQ(gm().payoutCoins, c.fee);
        EXPECT_TRUE(
            logged("Fee: " + std::to_string(c.fee) + "  Coins: " + std::to_string(c.coins)));
        leaveSearch();
    }
}

TEST_F(OnlineScreensTest, RandomRoadsAfterAPrivateMatchSetTheirOwnTypeModeAndFee) {
    signInGuest("menu-device", true);
    openMenu();
    // One way into a random game: the paths to press in order, the room key that must come out of
    // it, and the number of seats.
    struct Road {
        std::vector<std::string> presses;
        const char* key;
        int seats;
    };
    // The second road needs two presses, one to open the table list and one on entry 5, which
    // stands for four seats at 2000.
    const Road roads[] = {
        {{"InitMenuScript/startQuickGame"}, "ClassicTwoPlayer500", 2},
        {{"InitMenuScript/showSelectTableScene", "InitMenuScript/tablesCanvas/Tables/5"},
         "ClassicFourPlayer2000",
         4},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.key);
        // Waited for on every pass, because the pass before has just left a room and the phone
        // must be back in the lobby.
        ASSERT_TRUE(until([&] { return gm().tallyhubManager->isInLobby(); }));
        // What the creator of a private Master room at 10k keeps after its match.
        app->run([&] {
            gm().type = MyGameType::Private;
            gm().mode = MyGameMode::Master;
            gm().JoinedByID = false;
            gm().payoutCoins = 10000;
        });
        for (const auto& path : road.presses) {
            press(path);
        }
        EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
        // The hidden room code and the ordinary timeout both show that the Private type left over
        // in GameManager has been replaced. With it the screen would show a code and keep the long
        // timeout.
        EXPECT_FALSE(object(kScreen + "/RoomIDObject").active());
        EXPECT_EQ(realtime->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeout);
        EXPECT_EQ(gm().requiredPlayers, road.seats);
        ASSERT_TRUE(until([&] { return realtime->inRoom(); })) << lastLog();
        EXPECT_EQ(realtime->currentRoom()->properties.at("m"),
                  platform::PropertyValue(std::string(road.key)));
        // Leaves the room directly and puts the menu back by hand, without the screen's cancel
        // button and its delay, so the next road starts from the menu.
        app->run([&] {
            realtime->leaveRoom();
            object("InitMenuScript/MatchPlayersCanvas").setActive(false);
            menuScript().backToMenuFromTableSelect();
        });
        ASSERT_TRUE(until([&] { return !realtime->inRoom(); }));
    }
}

TEST_F(OnlineScreensTest, ACreatedPrivateRoomShowsItsCodeAndItsCreatorKeepsTheLongTimeout) {
    signInGuest("menu-device", true);
    openMenu();
    ASSERT_TRUE(until([&] { return gm().tallyhubManager->isInLobby(); }));
    press("InitMenuScript/ShowGameConfiguration/2");
    press(kSetup + "/PlusButton");
    press(kSetup + "/privateRoomJoin/setCreatedProvateRoom");
    EXPECT_FALSE(gm().JoinedByID);
    // The code is the name of the room, so a placeholder stands in its place until the service has
    // created the room.
    EXPECT_EQ(object(kScreen + "/RoomIDText").text(), "Fetching...");
    EXPECT_EQ(realtime->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeoutLong);
    ASSERT_TRUE(until([&] { return object(kScreen + "/RoomIDText").text() != "Fetching..."; }))
        << allLog();
    const std::string code = object(kScreen + "/RoomIDText").text();
    EXPECT_EQ(code.size(), 8U);
    EXPECT_EQ(realtime->currentRoom()->name, code);
    EXPECT_TRUE(object(kScreen + "/CancelButton").active());
    // The creator is still alone in the room, and the start button takes no press yet.
    EXPECT_FALSE(object(kScreen + "/startButtonPrivate").interactable());
    // Leaving the private room closes the screen.
    press(kScreen + "/CancelButton");
    // The screen has to close with the press itself, with no frames in between. Leaving the room
    // takes an exchange with the service, so only that is waited for.
    EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_TRUE(until([&] { return !realtime->inRoom(); }));
}

TEST_F(OnlineScreensTest, JoinStaysDisabledUntilTheCodeHasEightCharacters) {
    openMenuWithCoins(15000);
    press("InitMenuScript/ShowGameConfiguration/2");
    press(kSetup + "/privateRoomJoin/ShowEnterCode");
    ASSERT_TRUE(object(kCode).active());
    EXPECT_FALSE(object(kCode + "/joinButton").interactable());
    // Seven and eight characters are the edge. The rows go back and forth, so the button also has
    // to be disabled again, and the letters show that a code need not be made of digits.
    const std::pair<const char*, bool> cases[] = {
        {"1234567", false}, {"12345678", true}, {"", false}, {"abcdefgh", true}, {"123", false}};
    for (const auto& [code, enabled] : cases) {
        type(kCode + "/inputField", code);
        frames(0.1);
        EXPECT_EQ(object(kCode + "/joinButton").interactable(), enabled) << code;
        // The hint is the button's opposite: it shows exactly while the code cannot be sent.
        EXPECT_EQ(object(kCode + "/confirmationText").active(), !enabled) << code;
    }
}

TEST_F(OnlineScreensTest, ACodeNoRoomBearsShowsTheFailedDialogOnceTheListHadTimeToArrive) {
    openMenuWithCoins(15000);
    const auto failedShown = [&] { return object(kCode + "/failedDialog").active(); };
    const double wait = EnterPrivateCodeDialogController::kListWaitSeconds;
    joinByCode("12345678");
    // Stops one second short of the full wait. The dialog must not have given up yet, since the
    // room could still be listed.
    frames(wait - 1);
    EXPECT_FALSE(failedShown());
    EXPECT_FALSE(object(kCode + "/joinButton").interactable());  // one answer per press
    ASSERT_TRUE(until(failedShown, 2));
    // Two log lines tell the cases apart: with no list at all it is this one, while a list that
    // lacks the code gives the line naming the code, checked below.
    EXPECT_TRUE(logged("no rooms!"));
    EXPECT_TRUE(object(kCode + "/joinButton").interactable());
    press(kCode + "/failedDialog/HideScreen");

    // Now the list holds a room, though not the one asked for. The dialog still waits its time, as
    // that room could follow in a later update.
    lobbyHolds("87654321", {{"pc", std::string("500")}});
    joinByCode("abcdefgh");
    ASSERT_TRUE(until(failedShown, wait + 1));
    EXPECT_TRUE(logged("No room has the code abcdefgh"));
    EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
    // A code that was not found must not look like a fee that was too high.
    EXPECT_FALSE(object("InitMenuScript/dialog").active());
}

// In the lobby with its list received, the list is what the service holds: a code it lacks is
// answered after a few lobby updates, not after the wait kept for a list still on its way.
TEST_F(OnlineScreensTest, ABadCodeIsAnsweredWithinAFewLobbyUpdatesWhenTheListIsCurrent) {
    signInGuest("menu-device", true);
    writeRecord({{"Coins", "15000"}});
    loadRecord();
    openMenu();
    ASSERT_TRUE(until([&] {
        // Both conditions are needed: the phone may be in the lobby while its first list is still
        // on the way, and then the long wait applies.
        return gm().tallyhubManager->isInLobby() && gm().tallyhubManager->roomListCurrent();
    })) << lastLog();
    joinByCode("12345678");
    // Runs 0.2 seconds past the short wait, so an answer given only after the long one would fail
    // here.
    frames(EnterPrivateCodeDialogController::kCurrentListWaitSeconds + 0.2);
    EXPECT_TRUE(object(kCode + "/failedDialog").active()) << lastLog();
    EXPECT_TRUE(object(kCode + "/joinButton").interactable());
}

// A code read out the moment its room was made may be typed before this phone's lobby list has
// it: the room listed a second later is joined, and a closed dialog stops looking.
TEST_F(OnlineScreensTest, ACodeTypedBeforeTheLobbyListsItsRoomJoinsItWhenListed) {
    openMenuWithCoins(15000);
    joinByCode("24681357");
    frames(1);
    EXPECT_FALSE(object(kCode + "/failedDialog").active());
    lobbyHolds("24681357", {{"pc", std::string("2000")}});
    ASSERT_TRUE(until([&] { return object("InitMenuScript/MatchPlayersCanvas").active(); }, 1));
    // The fee comes from the room's own "pc" property and not from the 500 the setup shows.
    EXPECT_EQ(gm().payoutCoins, 2000);
    EXPECT_TRUE(logged("Join room: 24681357"));
    EXPECT_FALSE(object(kCode + "/failedDialog").active());

    joinByCode("13572468");
    press(kCode + "/HideScreen");
    lobbyHolds("13572468", {{"pc", std::string("500")}});
    // Runs past the whole wait, so a late join and a late failed dialog would both have shown
    // themselves. Closing the dialog has to stop both.
    frames(EnterPrivateCodeDialogController::kListWaitSeconds + 1);
    EXPECT_FALSE(logged("Join room: 13572468"));
    EXPECT_FALSE(object(kCode + "/failedDialog").active());
}

TEST_F(OnlineScreensTest, ARoomWithoutAReadableFeeIsNeverAffordable) {
    // Two billion still fits a signed 32-bit integer, whose largest value is 2147483647, and yet
    // it must not be enough for these rooms.
    openMenuWithCoins(2000000000);
    // Three ways for the fee to be unreadable: no "pc" at all, digits followed by a letter, and a
    // negative number. Each one has to end at kUnaffordableFee and never at a free or cheap game.
    const std::pair<const char*, platform::Properties> rooms[] = {
        {"11111111", {}},
        {"22222222", {{"pc", std::string("12x")}}},
        {"33333333", {{"pc", std::string("-5")}}},
    };
    for (const auto& [code, properties] : rooms) {
        lobbyHolds(code, properties);
        joinByCode(code);
        EXPECT_EQ(gm().payoutCoins, EnterPrivateCodeDialogController::kUnaffordableFee) << code;
        EXPECT_TRUE(object("InitMenuScript/dialog").active()) << code;
        EXPECT_FALSE(object(kCode + "/failedDialog").active()) << code;
        EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active()) << code;
        // The dialog is closed and waited for on each pass; left open, it would make the check of
        // the next row pass without a cause.
        press("InitMenuScript/dialog/HideScreen");
        ASSERT_TRUE(until([&] { return !object("InitMenuScript/dialog").active(); }, 3));
    }
}

TEST_F(OnlineScreensTest, AnAffordableCodeOpensTheMatchmakingScreenAsAJoiner) {
    openMenuWithCoins(15000);
    // Here the fee is a 32-bit integer, where the other tests give it as text. Both forms have to
    // be read.
    lobbyHolds("44444444", {{"pc", std::int32_t{2000}}});
    joinByCode("44444444");
    EXPECT_EQ(gm().payoutCoins, 2000);
    EXPECT_TRUE(gm().JoinedByID);
    EXPECT_FALSE(object("InitMenuScript/dialog").active());
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_FALSE(object(kCode).active()) << "the code dialog closes once it has joined";
    EXPECT_TRUE(logged("Joined by id!"));
    // A joiner sees no code and no invite buttons.
    EXPECT_FALSE(object(kScreen + "/RoomIDObject").active());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(object(kScreen + "/InviteToJoinButtons/" + std::to_string(i)).active());
    }
}

TEST_F(OnlineScreensTest, ProgressBarsFollowTheSearchEvenAfterACancelledOne) {
    openMenuWithCoins(15000);
    openMatchmaking(MyGameType::TwoPlayer);
    EXPECT_EQ(gm().requiredPlayers, 2);
    EXPECT_EQ(progressBars(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());

    press(kScreen + "/cancelGameButton");
    EXPECT_FALSE(object(kScreen + "/cancelGameButton").active());
    // The cancelled screen is still open after 2.5 seconds and must be gone within 2 more, so it
    // closes between 2.5 and 4.5 seconds after the press.
    frames(2.5);
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    ASSERT_TRUE(until([&] { return !object("InitMenuScript/MatchPlayersCanvas").active(); }, 2));
    EXPECT_EQ(lastLog(), "Timeout 2");

    // A new search after a cancelled one has to bring back what the cancel hid: the button
    // returns, and four players need three bars. Going back to two players afterwards must hide
    // the two extra bars again.
    openMatchmaking(MyGameType::FourPlayer);
    EXPECT_EQ(gm().requiredPlayers, 4);
    EXPECT_EQ(progressBars(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(object(kScreen + "/cancelGameButton").active());
    openMatchmaking(MyGameType::TwoPlayer);
    EXPECT_EQ(progressBars(), (std::vector<bool>{true, false, false}));
}

TEST_F(OnlineScreensTest, CancellingLeavesOnlyARoomNobodyElseHasEntered) {
    signInGuest("menu-device", true);
    openMenu();
    bool inRoom = false;
    // A local class cannot use the test's local variables, so the listener is given the address of
    // the flag it has to set.
    struct Joined : platform::RealtimeListener {
        bool* flag;
        explicit Joined(bool* f) : flag(f) {}
        void OnJoinedRoom() override { *flag = true; }
    } listener(&inRoom);
    platform::RoomOptions options;
    options.maxPlayers = 4;
    app->run([&] {
        realtime->addListener(&listener);
        realtime->createRoom(std::string("cancel-room"), options);
    });
    ASSERT_TRUE(until([&] { return inRoom; }));
    // The listener lives on this function's stack, while the client lives as long as the App, so
    // it is taken off as soon as it has done its work.
    app->run([&] { realtime->removeListener(&listener); });
    openMatchmaking(MyGameType::FourPlayer);

    // Another phone enters: the cancel keeps this one in the room, its control hidden.
    platform::net::RealtimeLoopbackClient other(*engine, hub, 0.01);
    ASSERT_NO_FATAL_FAILURE(connectAs(other, "other-player"));
    app->run([&] { other.joinRoom("cancel-room"); });
    ASSERT_TRUE(until([&] { return realtime->currentRoom()->players.size() == 2; }));
    press(kScreen + "/cancelGameButton");
    // The choice between leaving and staying falls some time after the press, so time passes
    // before the room and the screen are looked at.
    frames(4);
    EXPECT_TRUE(logged("Length: 1"));
    EXPECT_TRUE(realtime->inRoom());
    EXPECT_TRUE(object("InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_FALSE(object(kScreen + "/cancelGameButton").active());

    // Alone again: the cancel leaves.
    app->run([&] { other.leaveRoom(false); });
    ASSERT_TRUE(until([&] { return realtime->currentRoom()->players.size() == 1; }));
    // The first cancel hid the button. Opening the screen again brings it back, so that it can be
    // pressed a second time.
    openMatchmaking(MyGameType::FourPlayer);
    press(kScreen + "/cancelGameButton");
    ASSERT_TRUE(until([&] { return !realtime->inRoom(); }, 10));
    EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
    // Disconnected inside the App while the second client still exists, before it goes out of
    // scope.
    app->run([&] { other.disconnect(); });
}

TEST_F(OnlineScreensTest, CancellingAPrivateRoomLeavesItAtOnceWithAFriendInIt) {
    signInGuest("menu-device", true);
    openMenu();
    ASSERT_TRUE(until([&] { return gm().tallyhubManager->isInLobby(); }));
    press("InitMenuScript/ShowGameConfiguration/2");
    press(kSetup + "/privateRoomJoin/setCreatedProvateRoom");
    ASSERT_TRUE(until([&] { return realtime->inRoom(); })) << lastLog();
    const std::string code = realtime->currentRoom()->name;
    platform::net::RealtimeLoopbackClient other(*engine, hub, 0.01);
    ASSERT_NO_FATAL_FAILURE(connectAs(other, "friend-player"));
    app->run([&] { other.joinRoom(code); });
    ASSERT_TRUE(until([&] { return realtime->currentRoom()->players.size() == 2; }));
    press(kScreen + "/cancelGameButton");
    // The limit of 1 second is shorter than the 2.5 seconds a cancelled random search stays open,
    // so a private room that used the delayed cancel would fail here. The friend in the room must
    // not keep the creator in it either.
    ASSERT_TRUE(until([&] { return !realtime->inRoom(); }, 1));
    EXPECT_FALSE(object("InitMenuScript/MatchPlayersCanvas").active());
    app->run([&] { other.disconnect(); });
}

TEST_F(OnlineScreensTest, APrivateRoomShowsFetchingThenItsCodeAndSharesIt) {
    openMenuWithCoins(15000);
    // The phone is not connected, so no room gives the screen a code: the placeholder stays until
    // the test passes a code to updateRoomID itself.
    openMatchmaking(MyGameType::Private);
    EXPECT_TRUE(object(kScreen + "/RoomIDObject").active());
    EXPECT_EQ(object(kScreen + "/RoomIDText").text(), "Fetching...");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(object(kScreen + "/InviteToJoinButtons/" + std::to_string(i)).active());
    }
    EXPECT_EQ(realtime->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeoutLong);
    app->run([&] { screen().updateRoomID("90817263"); });
    EXPECT_EQ(object(kScreen + "/RoomIDText").text(), "90817263");
    EXPECT_EQ(gm().privateRoomID, "90817263");

    press(kScreen + "/ShareCode");
    ASSERT_EQ(shareSheet->texts.size(), 1U);
    EXPECT_EQ(shareSheet->texts[0].first, "Share via");
    EXPECT_EQ(shareSheet->texts[0].second,
              std::string(StaticStrings::SharePrivateLinkMessage) + " 90817263\n\n" +
                  std::string(StaticStrings::SharePrivateLinkMessage2) + " " +
                  StaticStrings::StoreLink());
    EXPECT_TRUE(shareSheet->texts[0].second.ends_with(StaticStrings::AndroidPackageName));

    // Without a share sheet the code is offered as text to copy.
    app->services().shareSheet.reset();
    // The reset has just destroyed the share sheet, so the plain pointer to it is cleared as well.
    shareSheet = nullptr;
    press(kScreen + "/ShareCode");
    EXPECT_TRUE(object(kScreen + "/shareFallback").active());
    EXPECT_EQ(object(kScreen + "/shareFallback").text(), "90817263");
}

TEST_F(OnlineScreensTest, ArrivalsAndDeparturesFillAndEmptyTheSlots) {
    openMenuWithCoins(15000);
    openMatchmaking(MyGameType::Private);
    app->run([&] {
        // The count starts at 1 for the player himself. The three lists below share one index, so
        // slot 0 is "p1", called Bea, with avatar 3.
        gm().currentPlayersCount = 1;
        gm().opponentsIDs = {std::string("p1"), std::nullopt, std::nullopt};
        gm().opponentsNames = {std::string("Bea"), std::nullopt, std::nullopt};
        gm().opponentsAvatars = {platform::Picture{"avatar:3"}, {}, {}};
        screen().PlayerJoined(0, "p1");
        // Someone who left before his record arrived is not shown.
        screen().PlayerJoined(1, "gone");
    });
    // Both arrivals are counted, 1 + 2 = 3, even though the second has no record and its slot
    // stays hidden.
    EXPECT_EQ(gm().currentPlayersCount, 3);
    EXPECT_TRUE(object(kScreen + "/OppoAvatar/0").active());
    EXPECT_EQ(object(kScreen + "/OppoAvatarImage/0").picture().source, "avatar:3");
    EXPECT_FALSE(object(kScreen + "/InviteToJoinButtons/0").active());
    EXPECT_FALSE(object(kScreen + "/OppoAvatar/1").active());
    EXPECT_TRUE(engine->soundPlaying("playerJoin"));

    app->run([&] { screen().PlayerDisconnected(0); });
    // One departure takes the count from 3 to 2 and clears the slot's id and picture, so the slot
    // can be offered for an invitation again.
    EXPECT_EQ(gm().currentPlayersCount, 2);
    EXPECT_FALSE(gm().opponentsIDs[0].has_value());
    EXPECT_TRUE(gm().opponentsAvatars[0].empty());
    EXPECT_FALSE(object(kScreen + "/OppoAvatar/0").active());
    EXPECT_TRUE(object(kScreen + "/InviteToJoinButtons/0").active());
    EXPECT_EQ(lastLog(), "Current players count: 2");
    // Slots past the screen's are refused, never read.
    app->run([&] {
        screen().PlayerDisconnected(3);
        screen().PlayerDisconnected(-1);
    });
    // The screen has slots 0 to 2. Slots 3 and -1 lie one step past either end, and neither may
    // lower the count.
    EXPECT_EQ(gm().currentPlayersCount, 2);
}

TEST_F(OnlineScreensTest, PauseAndResumeFlushTheRealtimeQueue) {
    openMenuWithCoins(15000);
    // No frames run between the pause and the check, so the line has to be written during the call
    // itself and be the newest in the log.
    app->run([&] { engine->setPaused(true); });
    EXPECT_EQ(lastLog(), "Application pause");
    app->run([&] { engine->setPaused(false); });
    EXPECT_EQ(lastLog(), "Application resume");
}

TEST_F(OnlineScreensTest, TheOfflineTablesStartTheOfflineMatch) {
    openMenuWithCoins(15000);
    press("InitMenuScript/playOffline");
    EXPECT_TRUE(object("InitMenuScript/tablesCanvas").active());
    EXPECT_FALSE(object("InitMenuScript/menuCanvas").active());
    EXPECT_FALSE(object("InitMenuScript/DuzAdedButton").active());
    // Four seats at 2000.
    press("InitMenuScript/tablesCanvas/Tables/5");
    EXPECT_EQ(gm().payoutCoins, 2000);
    EXPECT_EQ(gm().requiredPlayers, 4);
    // This phone never connected to the realtime service, so the match has to run on the local
    // rooms that buildApp gave the game scene.
    ASSERT_TRUE(until([&] { return app->sceneName() == "GameScene"; }, 5)) << lastLog();
    ASSERT_TRUE(until([&] { return gm().currentPlayer != nullptr; }, 60)) << lastLog();
}

TEST_F(OnlineScreensTest, ATableTheCoinsDoNotCoverStaysInTheList) {
    openMenuWithCoins(600);
    press("InitMenuScript/playOffline");
    // Entry 1 costs more than the 600 coins, while entry 0, at 500, is still covered. The list
    // must stay usable after the refusal, so the second table can be chosen from it.
    press("InitMenuScript/tablesCanvas/Tables/1");
    EXPECT_TRUE(object("InitMenuScript/dialog").active());
    // Time is left for a scene change to happen, so its absence means something.
    frames(0.5);
    EXPECT_EQ(app->sceneName(), "MenuScene");
    press("InitMenuScript/dialog/HideScreen");
    ASSERT_TRUE(until([&] { return !object("InitMenuScript/dialog").active(); }, 3));
    // Two seats at 500 are within reach.
    press("InitMenuScript/tablesCanvas/Tables/0");
    EXPECT_TRUE(until([&] { return app->sceneName() == "GameScene"; }, 5)) << lastLog();
    EXPECT_EQ(gm().requiredPlayers, 2);
}

}  // namespace
}  // namespace ludo::test
