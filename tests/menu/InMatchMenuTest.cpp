// The match's own menu against the backend's handlers over a real SQLite file and a second
// phone in the room: whether "Add friend" is offered (offline, bots only, already friends, a
// new human opponent), what adding him sends, and how the menu closes and leaves.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "match/GameGUIController.h"
#include "match/InMatchFriends.h"
#include "online/EnumRoomlink.h"

namespace ludo::test {
namespace {

// Prefix of the in-match menu's node paths. The "/menuObject" under it turns active and inactive
// as the menu opens and closes, while "/mainObject" is the panel whose height depends on the
// friend button.
const std::string kMenu = "GameGUIController/InMatchMenu";

// Records what the second phone hears, in order of arrival. Code and content are kept together so
// that a test can check both how often an event came and what it carried; the last argument of
// OnEvent is dropped.
struct EventLog final : platform::RealtimeListener {
    std::vector<std::pair<int, platform::EventContent>> events;
    void OnEvent(int code, const platform::EventContent& content, int) override {
        events.emplace_back(code, content);
    }
    int count(int code) const {
        int n = 0;
        for (const auto& [c, content] : events) {
            n += c == code ? 1 : 0;
        }
        return n;
    }
};

// Chooses how much startMatch sets up. Human and HumanFriend both seat a second phone, and
// HumanFriend also makes the friendship before the match scene loads. BotsOnly opens a room and
// stays alone in it; Offline opens no room.
enum class Opponent { Human, HumanFriend, BotsOnly, Offline };

class InMatchMenuFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        signInGuest("in-match-device", true);
    }
    void TearDown() override {
        // Tests that never seated a second phone leave peer_ null. The listener comes off before
        // the disconnect, so the log hears nothing of the shutdown, and the client is destroyed
        // before the base teardown because it was built on the fixture's engine and hub.
        if (peer_) {
            app->run([&] {
                peer_->removeListener(&peerEvents_);
                peer_->disconnect();
            });
            peer_.reset();
        }
        MenuFixture::TearDown();
    }

    // A second player with his own account, in the room this phone created.
    void seatPeer() {
        // The id goes into a member, not a return value, since ASSERT_TRUE compiles only in a
        // function returning void. startMatch later seats this id as the opponent.
        peerId_ = guest("in-match-peer").playerId;
        peer_ = std::make_unique<platform::net::RealtimeLoopbackClient>(*engine, hub, 0.01);
        const std::string appId(StaticStrings::RoomlinkAppID);
        // The token carries a time in whole seconds, set an hour ahead of the system clock: at
        // 1700000000 it gets 1700003600.
        const auto wallNow = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        app->run([&] {
            // Listening starts before connecting, so no event can arrive unrecorded.
            peer_->addListener(&peerEvents_);
            peer_->connect(
                {peerId_,
                 {{"username", peerId_},
                  {"Token", server::mintAuthToken(kSecret, {peerId_, appId, wallNow + 3600})}}},
                appId);
            peer_->setNickName(peerId_);
        });
        // The join is sent only once the client is ready. openRoom must have created the room by
        // then, and the last wait reads this phone's own view of it, so both sides are in when the
        // helper returns.
        ASSERT_TRUE(until([&] { return peer_->isConnectedAndReady(); }));
        app->run([&] { peer_->joinRoom("in-match-room"); });
        ASSERT_TRUE(until([&] { return realtime->currentRoom()->players.size() == 2; }));
    }
    void openRoom() {
        platform::RoomOptions options;
        // Two seats: this phone takes one by creating the room and the peer fills the other.
        options.maxPlayers = 2;
        app->run([&] { realtime->createRoom(std::string("in-match-room"), options); });
        ASSERT_TRUE(until([&] { return realtime->inRoom(); }));
    }
    // Needs peerId_, so seatPeer has to run first. A refusal fails the test with the backend's
    // message, and the wait then fails too because added stays false.
    void befriendPeer() {
        bool added = false;
        app->run([&] {
            backendClient->addFriend(
                peerId_, [&] { added = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        ASSERT_TRUE(until([&] { return added; }));
    }
    std::vector<std::string> myFriends() {
        // The optional tells "no answer yet" from "answered with an empty list", which a plain
        // vector could not. Without an answer the EXPECT records the failure and the caller gets
        // an empty list.
        std::optional<std::vector<std::string>> ids;
        app->run([&] {
            backendClient->getFriendsList(
                true,
                [&](const std::vector<platform::FriendInfo>& list) {
                    ids.emplace();
                    for (const auto& f : list) {
                        ids->push_back(f.playerId);
                    }
                },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        EXPECT_TRUE(until([&] { return ids.has_value(); }));
        return ids.value_or(std::vector<std::string>{});
    }

    // Order matters here: room, peer, friendship, match state, and the scene last, because the
    // friend check runs once the scene is up and has to find all of that in place. HumanFriend
    // goes through every step, BotsOnly skips the peer and the friendship, and Offline goes
    // straight to the match state.
    void startMatch(Opponent opponent) {
        if (opponent != Opponent::Offline) {
            openRoom();
        }
        if (opponent == Opponent::Human || opponent == Opponent::HumanFriend) {
            seatPeer();
        }
        if (opponent == Opponent::HumanFriend) {
            befriendPeer();
        }
        const bool human = opponent == Opponent::Human || opponent == Opponent::HumanFriend;
        bool loaded = false;
        app->run([&] {
            auto& g = gm();
            g.offlineMode = opponent == Opponent::Offline;
            g.type = MyGameType::TwoPlayer;
            g.requiredPlayers = 2;
            g.payoutCoins = 500;
            g.nameMy = "Ada";
            // Three opponent slots are laid out even for two players. Slot 0 gets the human or the
            // bot, and the other two stay empty.
            g.opponentsIDs.assign(3, std::nullopt);
            g.opponentsNames.assign(3, std::nullopt);
            g.opponentsAvatars.assign(3, platform::Picture{});
            g.opponentsIDs[0] = human ? peerId_ : std::string("_BOT1");
            g.opponentsNames[0] = human ? std::string("Peer") : std::string("Bot");
            g.opponentsAvatars[0] = platform::Picture{"avatar:1"};
            loaded = app->loadSceneNow("GameScene");
        });
        ASSERT_TRUE(loaded) << lastLog();
        frames(0.5);  // the friend check's answer
    }

    // Matches part of a line, so a test can give just the fixed words of a longer message.
    bool logged(const std::string& line) const {
        for (const auto& l : app->log().lines()) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Hands back whether the click counted, for tests in which a refused click is the expected
    // result.
    bool tryPress(const std::string& path) {
        bool counted = false;
        app->run([&] { counted = object(path).click(); });
        return counted;
    }
    void openInMatchMenu() {
        press("GameGUIController/MenuButton");
        EXPECT_TRUE(object(kMenu + "/menuObject").active());
        EXPECT_EQ(object(kMenu + "/menuObject").currentAnimation(), "ShowMenuAnimation");
    }
    // Polls, because the menu may still be on its way out when the caller asks; it counts as
    // closed once its object is inactive.
    bool menuClosed() {
        return until([&] { return !object(kMenu + "/menuObject").active(); }, 5);
    }
    // Dereferences the lookup unchecked, so call it only while GameScene is loaded, that is after
    // startMatch and before the match is left.
    GameGUIController& gui() { return *app->findSceneComponent<GameGUIController>(); }

    // Stays empty unless seatPeer ran.
    std::string peerId_;
    std::unique_ptr<platform::net::RealtimeLoopbackClient> peer_;
    // Declared after peer_, so it would be destroyed first; TearDown has detached it and dropped
    // the client before that happens.
    EventLog peerEvents_;
};

// One row of the table. The name becomes part of the test's name, so it must keep to letters and
// digits, and an empty logLine skips the log check.
struct OfferCase {
    const char* name;
    Opponent opponent;
    bool offered;
    const char* logLine;
};

class AddFriendOffer : public InMatchMenuFixture,
                       public ::testing::WithParamInterface<OfferCase> {};

TEST_P(AddFriendOffer, TheAddButtonShowsOnlyForAHumanWhoIsNoFriendYet) {
    const OfferCase& c = GetParam();
    startMatch(c.opponent);
    // Compares addresses: the game manager must point at these very scene objects, not at equal
    // ones.
    EXPECT_EQ(gm().smallMenu, &object(kMenu + "/mainObject"));
    EXPECT_EQ(gm().friendButtonMenu, &object(kMenu + "/AddFriendButton"));
    EXPECT_FALSE(object(kMenu + "/menuObject").active()) << "the menu opens only when asked";
    EXPECT_EQ(object(kMenu + "/AddFriendButton").active(), c.offered);
    // The panel's height is a second sign of the same decision: it shrinks to the short height
    // when the button is hidden.
    if (c.offered) {
        EXPECT_NE(object(kMenu + "/mainObject").size().y, CheckIfPlayerIsFriend::kShortMenuHeight);
    } else {
        EXPECT_EQ(object(kMenu + "/mainObject").size().y, CheckIfPlayerIsFriend::kShortMenuHeight);
    }
    if (*c.logLine != '\0') {
        EXPECT_TRUE(logged(c.logLine)) << lastLog();
    }
    // Checked both ways: the line must appear for an existing friend and must be absent for the
    // other three opponents.
    EXPECT_EQ(logged("Already friends"), c.opponent == Opponent::HumanFriend);

    if (c.offered) {
        return;
    }
    // A hidden button takes no press. With nobody to add (offline, bots only) even the add
    // itself sends nothing.
    openInMatchMenu();
    EXPECT_FALSE(tryPress(kMenu + "/AddFriendButton"));
    // With nobody to add, AddFriend is called directly, past the hidden button, and must still
    // close the menu. An existing friend is left out of that call, so there hideMenu does the
    // closing.
    const bool nobodyToAdd = c.opponent != Opponent::HumanFriend;
    if (nobodyToAdd) {
        app->run([&] { gui().inMatchMenu->AddFriend(); });
    } else {
        app->run([&] { gui().inMatchMenu->hideMenu(); });
    }
    EXPECT_TRUE(menuClosed());
    frames(0.5);
    // The one friend allowed here is the one befriendPeer made during setup.
    EXPECT_EQ(myFriends().size(), nobodyToAdd ? 0U : 1U);
    EXPECT_EQ(peerEvents_.count(kFriendAddedFromMenuEventCode), 0);
    EXPECT_FALSE(logged("Added friend successfully"));
}

// The lambda replaces the numeric suffix, so a failing case reads as Opponents/AddFriendOffer and
// so on, ending in /BotsOnly and not /1.
INSTANTIATE_TEST_SUITE_P(
    Opponents, AddFriendOffer,
    ::testing::Values(OfferCase{"Offline", Opponent::Offline, false, ""},
                      OfferCase{"BotsOnly", Opponent::BotsOnly, false,
                                "No other player in the room"},
                      OfferCase{"AlreadyFriends", Opponent::HumanFriend, false, "Already friends"},
                      OfferCase{"NewHuman", Opponent::Human, true, ""}),
    [](const ::testing::TestParamInfo<OfferCase>& param) { return std::string(param.param.name); });

TEST_F(InMatchMenuFixture, AddingTheOpponentSendsTheRequestThenHidesTheButton) {
    startMatch(Opponent::Human);
    ASSERT_TRUE(object(kMenu + "/AddFriendButton").active());
    openInMatchMenu();
    press(kMenu + "/AddFriendButton");
    // The button's disappearance is the signal that the request was answered, so the log, the
    // panel height and the friend list are read after it.
    ASSERT_TRUE(until([&] { return !object(kMenu + "/AddFriendButton").active(); })) << lastLog();
    EXPECT_TRUE(logged("Added friend successfully"));
    EXPECT_EQ(object(kMenu + "/mainObject").size().y, CheckIfPlayerIsFriend::kShortMenuHeight);
    EXPECT_EQ(myFriends(), std::vector<std::string>{peerId_});
    EXPECT_TRUE(menuClosed());
    // The room hears of it once, with the integer 1.
    ASSERT_TRUE(until([&] { return peerEvents_.count(kFriendAddedFromMenuEventCode) == 1; }));
    // The log may hold other events of the room, so those are skipped. The type is asserted first
    // because std::get throws when the variant holds another type.
    for (const auto& [code, content] : peerEvents_.events) {
        if (code == kFriendAddedFromMenuEventCode) {
            ASSERT_TRUE(std::holds_alternative<std::int32_t>(content));
            EXPECT_EQ(std::get<std::int32_t>(content), 1);
        }
    }
}

// Opens the menu three times in one match: closed by Esc, then left but answered with Stay, then
// left for good. The first two must leave the match running for the next.
TEST_F(InMatchMenuFixture, EscClosesTheMenuAndItsLeaveAsksBeforeLeavingARunningMatch) {
    startMatch(Opponent::Human);
    openInMatchMenu();
    // While it is up the keys do not play: Esc closes it and asks nothing.
    app->run([&] { gui().BackKey(); });
    EXPECT_TRUE(menuClosed());
    EXPECT_FALSE(gui().LeaveConfirmation.active());

    openInMatchMenu();
    press(kMenu + "/LeaveGameButton");
    EXPECT_TRUE(menuClosed());
    EXPECT_TRUE(gui().LeaveConfirmation.active());
    press("GameGUIController/LeaveConfirmation/StayButton");
    // Gives a leave started by mistake time to show before the scene and the room are checked.
    frames(0.5);
    EXPECT_EQ(app->sceneName(), "GameScene");
    EXPECT_TRUE(realtime->inRoom());

    openInMatchMenu();
    press(kMenu + "/LeaveGameButton");
    press("GameGUIController/LeaveConfirmation/LeaveButton");
    // The scene change and the exit from the room are awaited separately, since either may finish
    // first.
    EXPECT_TRUE(until([&] { return app->sceneName() == "MenuScene"; }, 10)) << lastLog();
    EXPECT_TRUE(until([&] { return !realtime->inRoom(); }, 10));
}

}  // namespace
}  // namespace ludo::test
