// What the online manager asks of the realtime service on its roads into a room, and when: the
// waits for the lobby, the rooms it creates, and how often it tries again when the service
// refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "online/BotMoves.h"
#include "online/RoomProperties.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"
#include "support/RecordingRealtimeClient.h"

namespace ludo::test {
namespace {

// Runs the manager on a headless engine against a client that records requests. Nothing answers
// those requests by itself: each test plays the service by calling the manager's On... callbacks
// in the order it wants to examine.
class MatchmakingRequests : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<platform::HeadlessEngine>();
        // The raw pointers to the engine and the client are taken before ownership moves into the
        // app. The objects themselves stay where they are, so the pointers hold for as long as the
        // app does.
        engine = owned.get();
        platform::Services services;
        auto client = std::make_unique<RecordingRealtimeClient>();
        client->room = false;
        realtime = client.get();
        services.realtime = std::move(client);
        app = std::make_unique<platform::App>(std::move(owned), std::move(services));
        app->log().setCapture(true);
        app->run([this] {
            app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            manager =
                &app->addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
            // Mode, type and payout together form the room key, so a test that changes nothing
            // asks for "ClassicTwoPlayer500".
            GameManager& gm = app->state<GameManager>();
            gm.type = MyGameType::TwoPlayer;
            gm.mode = MyGameMode::Classic;
            gm.payoutCoins = 500;
            gm.requiredPlayers = 2;
        });
    }

    // What the realtime client reports on its way to the lobby.
    void reachMasterAndLobby() {
        run([&] {
            manager->OnConnectedToMaster();
            manager->OnJoinedLobby();
        });
    }
    // Takes seconds of engine time, not a number of frames.
    void frames(double seconds) { engine->clock().advance(seconds); }
    double now() const { return engine->clock().scheduler().time(); }
    void run(const std::function<void()>& fn) { app->run(fn); }
    // Looks for a part of a line in everything captured since SetUp, so a match doesn't tell which
    // call wrote it.
    bool logged(std::string_view text) const {
        const auto& lines = app->log().lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    static std::string text(const platform::Properties& p, std::string_view key) {
        return propertyText(p, key).value_or("<none>");
    }

    platform::HeadlessEngine* engine = nullptr;
    RecordingRealtimeClient* realtime = nullptr;
    TallyhubManager* manager = nullptr;
    std::unique_ptr<platform::App> app;
};

TEST_F(MatchmakingRequests, TheRandomJoinWaitsForTheLobbyAndTheMasterFlags) {
    // Asked for before any connection, the join is held back until both callbacks below have come.
    run([&] { manager->JoinRoomAndStartGame(); });
    frames(0.3);
    EXPECT_TRUE(realtime->randomJoins.empty());
    run([&] { manager->OnConnectedToMaster(); });
    frames(0.3);
    EXPECT_TRUE(realtime->randomJoins.empty()) << "in master but not yet in the lobby";

    run([&] { manager->OnJoinedLobby(); });
    const double flagsSetAt = now();
    ASSERT_TRUE(engine->clock().runUntil([&] { return !realtime->randomJoins.empty(); }, 1));
    // The flag can be set just after a poll, so the request may come a whole poll interval later;
    // the extra thirtieth of a second leaves room for one frame.
    EXPECT_LE(now() - flagsSetAt, TallyhubManager::kLobbyPollSeconds + 1.0 / 30);
    ASSERT_EQ(realtime->randomJoins.size(), 1u);
    EXPECT_EQ(text(realtime->randomJoins[0], "m"), "ClassicTwoPlayer500");
    frames(0.5);
    EXPECT_EQ(realtime->randomJoins.size(), 1u) << "one request, then the routine ends";
}

TEST_F(MatchmakingRequests, WithBothFlagsSetTheJoinGoesOutAtOnce) {
    reachMasterAndLobby();
    run([&] {
        GameManager& gm = app->state<GameManager>();
        gm.mode = MyGameMode::Master;
        gm.type = MyGameType::FourPlayer;
        gm.payoutCoins = 2000000;
        manager->JoinRoomAndStartGame();
    });
    // No time is advanced after the call, so the request has to go out within it. Its key follows
    // the state set just before, not the values from SetUp.
    ASSERT_EQ(realtime->randomJoins.size(), 1u);
    EXPECT_EQ(text(realtime->randomJoins[0], "m"), "MasterFourPlayer2000000");
}

TEST_F(MatchmakingRequests, NoMatchingRoomCreatesARandomRoomWithKeyScheduleAndFirstPlayer) {
    reachMasterAndLobby();
    run([&] {
        app->state<GameManager>().requiredPlayers = 4;
        app->state<GameManager>().type = MyGameType::FourPlayer;
        manager->JoinRoomAndStartGame();
        // The failed search is what leads to a creation. The required player count of 4 becomes
        // the room's maxPlayers.
        manager->OnJoinRandomFailed(32760, "no match found");
    });
    ASSERT_EQ(realtime->creations.size(), 1u);
    const auto& created = realtime->creations[0];
    EXPECT_FALSE(created.name.has_value()) << "the service names random rooms";
    EXPECT_EQ(created.options.maxPlayers, 4);
    // The schedule and first player travel in the room's properties but are not among the keys
    // shown to the lobby.
    EXPECT_EQ(created.options.lobbyKeys, (std::vector<std::string>{"m", "v"}));
    EXPECT_EQ(text(created.options.properties, "m"), "ClassicFourPlayer500");
    EXPECT_TRUE(parseBotMoves(text(created.options.properties, "bt")).has_value());
    const auto first = propertyInt(created.options.properties, "fp");
    ASSERT_TRUE(first.has_value());
    // The value may differ from run to run, so only its range is checked: 0 to 3 for four players.
    EXPECT_GE(*first, 0);
    EXPECT_LT(*first, 4);
    EXPECT_TRUE(logged("Create Room: ClassicFourPlayer500"));
}

TEST_F(MatchmakingRequests, AServiceThatJoinsOrCreatesInOneStepGetsOneRequestAndItsRetries) {
    // This flag on the client makes the manager send one combined request in place of a join
    // followed by a creation.
    realtime->offersCombinedSearch = true;
    reachMasterAndLobby();
    run([&] {
        app->state<GameManager>().requiredPlayers = 4;
        app->state<GameManager>().type = MyGameType::FourPlayer;
        manager->JoinRoomAndStartGame();
    });
    EXPECT_TRUE(realtime->randomJoins.empty()) << "no separate join";
    EXPECT_TRUE(realtime->creations.empty()) << "no separate creation";
    ASSERT_EQ(realtime->combinedSearches.size(), 1u);
    const auto search = realtime->combinedSearches[0];  // a copy: the list grows
    // The search matches on the key alone. The options beside it carry everything a new room would
    // need if none is found.
    EXPECT_EQ(search.expected, (platform::Properties{{"m", std::string("ClassicFourPlayer500")}}));
    EXPECT_EQ(search.options.maxPlayers, 4);
    EXPECT_EQ(search.options.lobbyKeys, (std::vector<std::string>{"m", "v"}));
    EXPECT_EQ(text(search.options.properties, "m"), "ClassicFourPlayer500");
    EXPECT_TRUE(parseBotMoves(text(search.options.properties, "bt")).has_value());
    EXPECT_TRUE(propertyInt(search.options.properties, "fp").has_value());
    EXPECT_TRUE(logged("Join or create room: ClassicFourPlayer500"));

    // A refused creation searches again too (the room in the way may take us now), with the
    // same schedule, then gives up after the same number of attempts as a plain creation.
    for (int refusal = 1; refusal < TallyhubManager::kRoomCreationAttempts; ++refusal) {
        run([&] { manager->OnCreateRoomFailed(7, "server full"); });
    }
    ASSERT_EQ(realtime->combinedSearches.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
    for (const auto& again : realtime->combinedSearches) {
        EXPECT_EQ(again.options.properties, search.options.properties);
    }
    run([&] { manager->OnCreateRoomFailed(7, "server full"); });
    // Half a second passes so that a retry sent later by a routine would show up in the count too.
    frames(0.5);
    EXPECT_EQ(realtime->combinedSearches.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
    EXPECT_TRUE(logged("Room creation given up after 3 attempts"));
    EXPECT_TRUE(realtime->creations.empty());
}

TEST_F(MatchmakingRequests, ARefusedRandomRoomIsTriedAgainAsTheSameRandomRoomThenThePlayerIsTold) {
    reachMasterAndLobby();
    // The failure callback is enough to start a creation, with no join asked for in this test.
    run([&] { manager->OnJoinRandomFailed(32760, "no match found"); });
    for (int refusal = 1; refusal < TallyhubManager::kRoomCreationAttempts; ++refusal) {
        run([&] { manager->OnCreateRoomFailed(32766, "service busy"); });
    }
    ASSERT_EQ(realtime->creations.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
    for (const auto& again : realtime->creations) {
        EXPECT_FALSE(again.name.has_value());
        EXPECT_EQ(again.options.properties, realtime->creations[0].options.properties)
            << "same key, same bot schedule, same first player";
    }

    run([&] { manager->OnCreateRoomFailed(32766, "service busy"); });
    frames(0.5);
    EXPECT_EQ(realtime->creations.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
    EXPECT_TRUE(logged("Room creation given up"));
    // Giving up also leaves the client's keep-alive at the long timeout.
    EXPECT_EQ(realtime->keepAlive, StaticStrings::roomlinkDisconnectTimeoutLong);
    // A late refusal of nothing we asked for changes nothing.
    run([&] { manager->OnCreateRoomFailed(32766, "late"); });
    EXPECT_EQ(realtime->creations.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
}

TEST_F(MatchmakingRequests, APrivateRoomIsNamedByEightDigitsLeadingZerosKeptAndCarriesItsFee) {
    std::set<std::string> codes;
    bool leadingZero = false;
    run([&] { app->state<GameManager>().payoutCoins = 10000; });
    // Many rooms are made because the codes are random. With even digits, the chance that none of
    // 200 starts with 0 is 0.9 to the power 200, below one in a billion, and repeats among a
    // hundred million codes are rare enough that 190 is a loose bound.
    for (int i = 0; i < 200; ++i) {
        // No lobby callback has been given, so a private room is created without the wait that a
        // random join has.
        run([&] { manager->CreatePrivateRoom(); });
        const auto& created = realtime->creations.back();
        ASSERT_TRUE(created.name.has_value());
        const std::string& code = *created.name;
        ASSERT_EQ(code.size(), 8u) << code;
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) {
            // The cast is needed because isdigit is undefined for negative char values.
            return std::isdigit(static_cast<unsigned char>(c));
        })) << code;
        leadingZero = leadingZero || code.front() == '0';
        codes.insert(code);
        EXPECT_EQ(created.options.maxPlayers, 4);
        EXPECT_EQ(created.options.lobbyKeys, std::vector<std::string>{"pc"});
        // The fee is the payoutCoins value set before the loop. Unlike a random room, this one
        // carries neither bot schedule nor first player.
        EXPECT_EQ(propertyInt(created.options.properties, "pc"), 10000);
        EXPECT_FALSE(created.options.properties.contains("bt"));
        EXPECT_FALSE(created.options.properties.contains("fp"));
    }
    EXPECT_TRUE(leadingZero) << "a code may start with 0";
    EXPECT_GT(codes.size(), 190u);
    EXPECT_FALSE(app->state<GameManager>().JoinedByID);
    EXPECT_TRUE(logged("Private room name: " + *realtime->creations.back().name));
}

TEST_F(MatchmakingRequests, ARefusedPrivateRoomIsTriedUnderANewCodeThenThePlayerIsTold) {
    run([&] { manager->CreatePrivateRoom(); });
    // This loop runs to the limit inclusive: with 3 attempts, the first two refusals each bring a
    // new creation and the third ends the tries, leaving three creations in all.
    for (int refusal = 1; refusal <= TallyhubManager::kRoomCreationAttempts; ++refusal) {
        run([&] { manager->OnCreateRoomFailed(32766, "name taken"); });
    }
    ASSERT_EQ(realtime->creations.size(),
              static_cast<std::size_t>(TallyhubManager::kRoomCreationAttempts));
    std::set<std::string> names;
    for (const auto& c : realtime->creations) {
        names.insert(c.name.value_or(""));
    }
    // A set drops duplicates, so equal sizes mean that no code was used twice.
    EXPECT_EQ(names.size(), realtime->creations.size()) << "every attempt under a new code";
    EXPECT_TRUE(logged("Failed to create room"));
    EXPECT_TRUE(logged("Room creation given up"));
}

TEST_F(MatchmakingRequests, AJoinByNameGoesOutAtOnceAndStopsAWaitingRandomJoin) {
    run([&] {
        // With neither flag set, this leaves a routine waiting for the lobby, which the join by
        // name has to stop.
        manager->JoinRoomAndStartGame();
        manager->JoinRoomByName("01234567");
    });
    EXPECT_EQ(realtime->joinsByName, std::vector<std::string>{"01234567"});
    // Now both flags are set and time passes, which is all a routine still waiting would need to
    // send its request. An empty list therefore shows that it was stopped.
    reachMasterAndLobby();
    frames(0.5);
    EXPECT_TRUE(realtime->randomJoins.empty()) << "the player chose the room by its code";
}

}  // namespace
}  // namespace ludo::test
