// Phones meeting through random matchmaking in the in-process room service, their opponents read
// from the backend: who meets whom, the wait for more humans, bots, the start, and the rooms and
// records that go wrong on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "OnlinePhones.h"
#include "online/RoomProperties.h"

namespace ludo::test {
namespace {

// How far a due call may land from its time: one frame.
constexpr double kFrame = 1.0 / 30;

// Accepts "Guest" and six digits from 100000 to 999998: Guest100000 passes, Guest099999 and
// Guest999999 do not. Length and digits are checked before stoi, so it can neither throw nor
// overflow. Guest857643, the name shown for incomplete records, passes too, so this proves the
// form of a name and not that a bot sits there.
bool isBotName(const std::string& name) {
    if (name.rfind("Guest", 0) != 0 || name.size() != 11) {
        return false;
    }
    const std::string digits = name.substr(5);
    // isdigit is undefined for negative values, hence the cast.
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    const int number = std::stoi(digits);
    return number >= 100000 && number < 999999;
}

// Inside this namespace the fixture's name hides the game's own ludo::RoomLife, so code that wants
// that type must qualify it, as the phase test does.
class RoomLife : public OnlinePhones {
protected:
    // Only sends the request. Callers wait for the outcome with inRoom() or a log line.
    void matchmake(OnlinePhone& p) {
        p.run([&] { p.manager->JoinRoomAndStartGame(); });
    }
    // Waits as well as asks: it advances the clock for up to 30 virtual seconds, unlike the
    // client's own inRoom().
    bool inRoom(OnlinePhone& p) {
        return until([&] { return p.client->inRoom(); });
    }
    // A random room as another phone would create it, from a bare room member.
    void createRandomRoom(OnlinePhone& bare, platform::Properties properties, int maxPlayers) {
        bare.run([&] {
            platform::RoomOptions options;
            options.maxPlayers = maxPlayers;
            // The properties passed on to the lobby. Matchmaking needs "m" there, as it holds the
            // selection, for example ClassicTwoPlayer500.
            options.lobbyKeys = {"m", "v"};
            options.properties = std::move(properties);
            // No name is given, so tests read the one the room got through roomName().
            bare.client->createRoom(std::nullopt, options);
        });
        ASSERT_TRUE(until([&] { return bare.client->inRoom(); }));
    }
    // Gives an empty text outside a room. Two phones without a room would compare equal, so make
    // sure they are inside before comparing.
    static std::string roomName(OnlinePhone& p) { return p.room() ? p.room()->name : ""; }
};

TEST_F(RoomLife, PhonesWithTheSameSelectionMeetAndAnotherFeeGetsItsOwnRoom) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    OnlinePhone& c = phone("device-c");
    select(a, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    select(c, MyGameType::TwoPlayer, MyGameMode::Classic, 2000);

    matchmake(a);
    // The first phone must be inside before the second asks, or the second might find no room and
    // make its own.
    ASSERT_TRUE(inRoom(a));
    EXPECT_TRUE(a.manager->roomOwner);
    // Mode, type and fee joined in this order. The fee is part of the key, which is what keeps the
    // 2000 phone apart.
    EXPECT_EQ(propertyText(a.room()->properties, "m"), "ClassicTwoPlayer500");
    matchmake(b);
    matchmake(c);
    ASSERT_TRUE(inRoom(b));
    ASSERT_TRUE(inRoom(c));
    EXPECT_EQ(roomName(a), roomName(b));
    EXPECT_NE(roomName(c), roomName(a));
    EXPECT_EQ(propertyText(c.room()->properties, "m"), "ClassicTwoPlayer2000");
    EXPECT_TRUE(c.manager->roomOwner);
    EXPECT_FALSE(b.manager->roomOwner);

    // Both see each other by name and avatar, and the match starts on both, once.
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }));
    // Slots leave out the phone's own player, so each finds the other in slot 0.
    EXPECT_EQ(a.slot(0), b.id);
    EXPECT_EQ(b.slot(0), a.id);
    EXPECT_EQ(a.gm().opponentsNames[0], "device-b");
    EXPECT_EQ(b.gm().opponentsNames[0], "device-a");
    // The 3 is the default avatarIndex of PhoneRecord.
    EXPECT_EQ(a.gm().opponentsAvatars[0], platform::Picture{"avatar:3"});
    EXPECT_FALSE(a.room()->isOpen);
    EXPECT_FALSE(a.room()->isVisible);
    // A repeated start would come after the first one, so some time is played before counting
    // again.
    settle(5);
    EXPECT_EQ(a.sceneLoads, 1);
    EXPECT_EQ(b.sceneLoads, 1);
}

TEST_F(RoomLife, ALoneFourPlayerPhoneClosesAtFiveGetsBotsFromEightAndStartsThreeLater) {
    OnlinePhone& a = phone("device-a");
    select(a, MyGameType::FourPlayer, MyGameMode::Quick, 2000);
    matchmake(a);
    // Times are counted from the manager's own handling of the join, which this log line marks.
    ASSERT_TRUE(until([&] { return a.logged("OnJoinedRoom"); }));
    const double joinedAt = now();

    ASSERT_TRUE(until([&] { return !a.room()->isOpen; }));
    EXPECT_NEAR(now() - joinedAt, StaticStrings::WaitTimeUntilStartWithBots, kFrame);
    EXPECT_FALSE(a.room()->isVisible);

    double lastBotAt = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string bot = "_BOT" + std::to_string(i);
        ASSERT_TRUE(until([&] { return a.slot(i) == bot; })) << bot;
        const double after = now() - joinedAt;
        // Bot i is due 8 + i seconds after the join plus at most the spread, so the third is
        // accepted from 10 seconds on, less one frame.
        EXPECT_GE(after, 8 + i - kFrame) << bot;
        EXPECT_LE(after, 8 + i + TallyhubManager::kBotAppearanceSpreadSeconds + kFrame) << bot;
        EXPECT_TRUE(isBotName(a.gm().opponentsNames[static_cast<std::size_t>(i)].value_or("")));
        EXPECT_FALSE(a.gm().opponentsAvatars[static_cast<std::size_t>(i)].empty());
        lastBotAt = now();
    }
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1; }));
    // Two frames, because the bot's appearance and the scene load can each land a frame off.
    EXPECT_NEAR(a.sceneLoadedAt - lastBotAt, TallyhubManager::kStartDelaySeconds, 2 * kFrame);
}

TEST_F(RoomLife, ALonePhoneWalksItsRoomThroughEveryPhaseAndLeavesItOutside) {
    using Phase = ludo::RoomLife::Phase;
    OnlinePhone& a = phone("device-a");
    select(a, MyGameType::TwoPlayer, MyGameMode::Quick, 500);
    EXPECT_EQ(a.manager->roomPhase(), Phase::Outside);
    matchmake(a);
    ASSERT_TRUE(until([&] { return a.logged("OnJoinedRoom"); }));
    EXPECT_EQ(a.manager->roomPhase(), Phase::Filling);
    ASSERT_TRUE(until([&] { return !a.room()->isOpen; }));
    // The closing of the room ends the filling phase: from here on no human can take the seat.
    EXPECT_EQ(a.manager->roomPhase(), Phase::CallingBots);
    ASSERT_TRUE(until([&] { return a.slot(0) == "_BOT0"; }));
    // A two-player room has a single opponent seat, so the first bot completes it and the start
    // follows without another bot.
    EXPECT_EQ(a.manager->roomPhase(), Phase::Starting);
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1; }));
    EXPECT_EQ(a.manager->roomPhase(), Phase::InMatch);
    // Leaving is answered later, so the phase is waited for and not read at once.
    a.run([&] { a.manager->leaveRoom(); });
    ASSERT_TRUE(until([&] { return a.manager->roomPhase() == Phase::Outside; }));
}

TEST_F(RoomLife, ASecondHumanAtFourSecondsRestartsTheWaitOnceHeIsShown) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    select(a, MyGameType::FourPlayer, MyGameMode::Classic, 500);
    select(b, MyGameType::FourPlayer, MyGameMode::Classic, 500);
    matchmake(a);
    ASSERT_TRUE(until([&] { return a.logged("OnJoinedRoom"); }));
    const double joinedAt = now();
    settle(4);
    matchmake(b);
    // The name appears only after the record was read from the backend. The new wait counts from
    // this moment, not from the moment the second phone entered.
    ASSERT_TRUE(until([&] { return a.gm().opponentsNames[0].has_value(); }));
    const double shownAt = now();
    EXPECT_EQ(a.slot(0), b.id);

    // Plays up to 5.5 seconds after the first join: past the end of the first wait, yet before the
    // end of the second, which began only after four seconds.
    settle(joinedAt + 5.5 - now());
    EXPECT_TRUE(a.room()->isOpen) << "the first wait was cancelled";
    ASSERT_TRUE(until([&] { return !a.room()->isOpen; }));
    // Both ends of the interval are seen by polling, hence two frames.
    EXPECT_NEAR(now() - shownAt, StaticStrings::WaitTimeUntilStartWithBots, 2 * kFrame);
}

TEST_F(RoomLife, TwoHumansInAFourPlayerRoomBothAddTwoBotsAndStartTogether) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    select(a, MyGameType::FourPlayer, MyGameMode::Master, 10000);
    select(b, MyGameType::FourPlayer, MyGameMode::Master, 10000);
    matchmake(a);
    ASSERT_TRUE(inRoom(a));
    matchmake(b);
    // Longer than the default limit, as the run includes the wait for humans, two bots and the
    // start delay.
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }, 60));
    for (OnlinePhone* p : {&a, &b}) {
        const std::string other = p == &a ? b.id : a.id;
        EXPECT_EQ(p->slot(0), other) << p->id;
        // Bots are numbered by the seat they take. The other human holds slot 0, so there is no
        // _BOT0 here.
        EXPECT_EQ(p->slot(1), "_BOT1") << p->id;
        EXPECT_EQ(p->slot(2), "_BOT2") << p->id;
        // Only the form of the name is checked; the two phones are not required to show the same
        // one.
        EXPECT_TRUE(isBotName(p->gm().opponentsNames[1].value_or(""))) << p->id;
        EXPECT_TRUE(isBotName(p->gm().opponentsNames[2].value_or(""))) << p->id;
        // The phone's own player, the other human and two bots.
        EXPECT_EQ(p->gm().currentPlayersCount, 4) << p->id;
    }
    EXPECT_TRUE(b.logged("Close room - add bots")) << "the other phone follows StartWithBots";
    // Bots have no phone of their own, so both phones must hold the same dice, delays and first
    // player, or they would play different matches.
    EXPECT_EQ(a.gm().botDiceValues, b.gm().botDiceValues);
    EXPECT_EQ(a.gm().botDelays, b.gm().botDelays);
    EXPECT_EQ(a.gm().firstPlayerInGame, b.gm().firstPlayerInGame);
    settle(5);
    EXPECT_EQ(a.sceneLoads, 1);
    EXPECT_EQ(b.sceneLoads, 1);
}

TEST_F(RoomLife, ThePhoneThatFillsARoomClosesAndHidesIt) {
    // The creator is bare so that nothing on its side can close the room; the closing must come
    // from the phone that joins.
    OnlinePhone& creator = barePhone("BARE0000000000001");
    OnlinePhone& watcher = phone("device-w");
    OnlinePhone& b = phone("device-b");
    createRandomRoom(creator, {{"m", std::string("ClassicTwoPlayer500")}}, 2);
    const std::string name = roomName(creator);
    // The watcher must have listed the room first, or its absence at the end would prove nothing.
    ASSERT_TRUE(until([&] { return watcher.manager->cachedRoomList().contains(name); }));

    select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    matchmake(b);
    ASSERT_TRUE(inRoom(b));
    EXPECT_EQ(roomName(b), name);
    EXPECT_FALSE(b.room()->isOpen);
    EXPECT_FALSE(b.room()->isVisible);
    // The bare creator does nothing: the service closed the room on the joiner's word.
    ASSERT_TRUE(until([&] { return !watcher.manager->cachedRoomList().contains(name); }));
    EXPECT_TRUE(b.logged("Players in room 2"));
}

struct BadProperties {
    const char* what;
    platform::Properties properties;
    const char* refusal;  // a log line of the refusal; empty when the value is only ignored
};

// The two properties are judged apart. A bad "bt" leaves dice and delays empty even beside a good
// "fp"; a bad "fp" keeps the schedule and makes the first player 0.
TEST_F(RoomLife, MalformedBotMovesOrFirstPlayerAreRefusedAndTheRoomGoesOn) {
    // Dice before the semicolon, delays after it: six dice, which the size check below counts, and
    // two delays.
    const std::string good = "1,2,3,4,5,6;2.1,2.2";
    const std::vector<BadProperties> cases = {
        {"bt not a schedule", {{"bt", std::string("garbage")}, {"fp", 1}}, "bot"},
        {"bt die of 7", {{"bt", std::string("1,7,3;2.0,2.1")}, {"fp", 0}}, "bot"},
        {"bt negative delay", {{"bt", std::string("1,2;-2.0,2.1")}}, "bot"},
        {"fp text", {{"bt", good}, {"fp", std::string("x")}}, "fp"},
        {"fp past the seats", {{"bt", good}, {"fp", 5}}, "fp"},
        {"fp negative", {{"bt", good}, {"fp", -1}}, "fp"},
    };
    int n = 0;
    for (const BadProperties& bad : cases) {
        SCOPED_TRACE(bad.what);
        OnlinePhone& creator = barePhone("BARE00000000000" + std::to_string(10 + n));
        // n is raised here, between the creator's id and the key: the first case uses an id ending
        // in 10, device-bad-0 and the fee 701. Phones of earlier cases stay connected until
        // teardown, so each case needs its own fee to avoid their rooms.
        OnlinePhone& b = phone("device-bad-" + std::to_string(n++));
        const std::string key = "ClassicTwoPlayer" + std::to_string(700 + n);
        platform::Properties properties = bad.properties;
        properties["m"] = key;
        createRandomRoom(creator, properties, 2);
        select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 700 + n);
        // Set to 1 beforehand, so that the 0 expected for a bad "fp" must have been written by the
        // join and is not just a value left over.
        b.run([&] { b.gm().firstPlayerInGame = 1; });
        matchmake(b);
        // The client may be inside before the manager has dealt with the join, and the values
        // checked below are the manager's work.
        ASSERT_TRUE(until([&] { return b.client->inRoom() && b.logged("OnJoinedRoom"); }));
        const GameManager& gm = b.gm();
        const bool scheduleBad = std::string(bad.refusal) == "bot";
        if (scheduleBad) {
            EXPECT_TRUE(gm.botDiceValues.empty());
            EXPECT_TRUE(gm.botDelays.empty());
        } else {
            EXPECT_EQ(gm.botDiceValues.size(), 6u);
            EXPECT_EQ(gm.firstPlayerInGame, 0);
        }
        // The bare creator has no record: he is shown with the fallback name all the same.
        ASSERT_TRUE(until([&] { return gm.opponentsNames[0].has_value(); }));
        EXPECT_EQ(gm.opponentsNames[0], std::string(TallyhubManager::kFallbackOpponentName));
    }
}

TEST_F(RoomLife, AnOpponentRecordThatNeverArrivesIsShownWithTheFallbackAndTheMatchStarts) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    select(a, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    // Set after sign-in, so the calls made there were answered. Only reads of user data are held,
    // and their callbacks are never run in this test.
    a.transport->hold = [](const platform::net::HttpCall& call) {
        return call.target.find("user-data/read") != std::string::npos;
    };
    matchmake(a);
    ASSERT_TRUE(inRoom(a));
    matchmake(b);
    // The wait for the record is timed from the moment the held read is noticed.
    ASSERT_TRUE(until([&] { return !a.transport->held.empty(); }));
    const double askedAt = now();
    ASSERT_TRUE(until([&] { return a.gm().opponentsNames[0].has_value(); }));
    EXPECT_NEAR(now() - askedAt, TallyhubManager::kOpponentRecordWaitSeconds, 0.2);
    EXPECT_EQ(a.gm().opponentsNames[0], std::string(TallyhubManager::kFallbackOpponentName));
    EXPECT_EQ(a.gm().opponentsAvatars[0], platform::Picture{"avatar:0"});
    EXPECT_TRUE(a.logged("shown with the fallback name"));
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }));
    // Only the first phone's transport holds calls, so the second reads the record and shows the
    // real name.
    EXPECT_EQ(b.gm().opponentsNames[0], "device-a");
}

TEST_F(RoomLife, IncompleteRecordsAreShownWithTheFallbackNameAndFirstAvatar) {
    struct Case {
        const char* what;
        PhoneRecord record;
        std::string name;
        platform::Picture avatar;
    };
    // A name of nothing leaves the key out.
    const auto recordOf = [](std::optional<std::string> type, std::optional<std::string> name,
                             std::string avatar, std::optional<std::string> url = std::nullopt) {
        PhoneRecord r;
        r.loggedType = std::move(type);
        r.withName = name.has_value();
        r.name = std::move(name);
        r.avatarIndex = std::move(avatar);
        r.avatarUrl = std::move(url);
        return r;
    };
    const std::string url = "https://pictures.test/wes.png";
    // A missing type or name discards the whole record: Zed with avatar 2 still becomes the
    // fallback name with avatar 0. A bad avatar alone costs only the picture, and the name stays.
    // For a Facebook record the picture comes from the address, and without one it is avatar 0.
    const std::vector<Case> cases = {
        {"no LoggedType", recordOf(std::nullopt, "Zed", "2"), "Guest857643", {"avatar:0"}},
        {"guest without a name", recordOf("Guest", std::nullopt, "2"), "Guest857643", {"avatar:0"}},
        {"avatar index not a number", recordOf("Guest", "Yan", "two"), "Yan", {"avatar:0"}},
        {"avatar index past the list", recordOf("Guest", "Xia", "999"), "Xia", {"avatar:0"}},
        {"social picture", recordOf("Facebook", "Wes", "fb", url), "Wes", {url}},
        {"social picture without an address",
         recordOf("Facebook", "Val", "fb"),
         "Val",
         {"avatar:0"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pair has its own fee, 900 for the first case and 905 for the sixth, so it cannot
        // meet phones left over from an earlier case.
        const int fee = 900 + n;
        OnlinePhone& a = phone("device-rec-a" + std::to_string(n));
        // This phone has a good record and does the looking; the case's record belongs to the
        // other one.
        OnlinePhone& b = phone("device-rec-b" + std::to_string(n), c.record);
        ++n;
        select(a, MyGameType::TwoPlayer, MyGameMode::Classic, fee);
        select(b, MyGameType::TwoPlayer, MyGameMode::Classic, fee);
        matchmake(a);
        ASSERT_TRUE(inRoom(a));
        matchmake(b);
        ASSERT_TRUE(until([&] { return a.gm().opponentsNames[0].has_value(); }));
        EXPECT_EQ(a.gm().opponentsNames[0], c.name);
        EXPECT_EQ(a.gm().opponentsAvatars[0], c.avatar);
        ASSERT_TRUE(until([&] { return a.sceneLoads == 1; })) << "the room never waits forever";
    }
}

TEST_F(RoomLife, AJoinToARoomThatClosedMeanwhileFallsBackToRandomMatchmaking) {
    OnlinePhone& creator = barePhone("BARE0000000000002");
    OnlinePhone& b = phone("device-b");
    createRandomRoom(creator, {{"m", std::string("ClassicTwoPlayer500")}}, 2);
    const std::string name = roomName(creator);
    creator.run([&] { creator.client->setRoomOpen(false); });
    // Lets the closing reach the service before the other phone asks to join.
    settle(0.5);

    select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    b.run([&] { b.manager->JoinRoomByName(name); });
    ASSERT_TRUE(until([&] { return b.logged("Failed to join room"); }));
    // The matchmaking screen reopens and the phone gets a random room of its selection.
    ASSERT_TRUE(until([&] { return b.client->inRoom(); }));
    // The closed room has the same key and a free seat, so only its being closed keeps matchmaking
    // from choosing it. With no other room to find, the phone makes its own and owns it.
    EXPECT_NE(roomName(b), name);
    EXPECT_EQ(propertyText(b.room()->properties, "m"), "ClassicTwoPlayer500");
    EXPECT_TRUE(b.manager->roomOwner);
}

TEST_F(RoomLife, APrivateJoinToARoomThatClosedMeanwhileLeavesThePhoneOutOfTheRoom) {
    OnlinePhone& creator = barePhone("BARE0000000000003");
    OnlinePhone& b = phone("device-b");
    creator.run(
        [&] { creator.client->createRoom(std::string("00420042"), privateRoomOptions(500)); });
    ASSERT_TRUE(until([&] { return creator.client->inRoom(); }));
    creator.run([&] { creator.client->setRoomOpen(false); });
    settle(0.5);

    select(b, MyGameType::Private, MyGameMode::Classic, 500);
    b.run([&] { b.manager->JoinRoomByName("00420042"); });
    ASSERT_TRUE(until([&] { return b.logged("Failed to join room"); }));
    // Gives a random search time to show itself: after a failed private join there must be none,
    // unlike in the test above.
    settle(1);
    EXPECT_FALSE(b.client->inRoom());
    EXPECT_EQ(b.client->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeoutLong);
}

TEST_F(RoomLife, ACancelBeforeTheServiceAnswersLeavesNoPhoneInARoom) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");

    // A private room asked for and cancelled in one breath: the room arrives and is left.
    select(a, MyGameType::Private, MyGameMode::Classic, 500);
    // Both calls share one run(), so the clock does not move between them and the cancel comes
    // before the answer.
    a.run([&] {
        a.manager->CreatePrivateRoom();
        a.manager->leaveRoom();
    });
    // Time enough for the late answer to arrive and be dealt with.
    settle(2);
    EXPECT_FALSE(a.client->inRoom());

    // A random search cancelled before its refusal came creates no room to wait in...
    select(a, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    // A refused search normally leads the phone to create a room. After the cancel, the refusal
    // still arrives and must not do so.
    a.run([&] {
        a.manager->JoinRoomAndStartGame();
        a.manager->leaveRoom();
    });
    settle(2);
    EXPECT_FALSE(a.client->inRoom());
    // ...so a second phone of the same selection finds none and makes its own.
    select(b, MyGameType::TwoPlayer, MyGameMode::Classic, 500);
    matchmake(b);
    ASSERT_TRUE(inRoom(b));
    EXPECT_TRUE(b.manager->roomOwner);
    // Just the second phone itself, so the cancelled one is not waiting here either.
    EXPECT_EQ(b.room()->players.size(), 1u);

    // The next request of the cancelled phone is answered as usual.
    matchmake(a);
    // The earlier cancel must not carry over to this request. The count is read from the other
    // phone, so the join is confirmed from both sides.
    ASSERT_TRUE(until([&] { return a.client->inRoom() && b.room()->players.size() == 2; }));
}

}  // namespace
}  // namespace ludo::test
