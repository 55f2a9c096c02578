// The room service hands a followed match's stake to the settlement: the fee of the signed-in
// accounts at its start, the referee's finishing order at its end, each once.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "TestServer.h"

namespace ludo::test {
namespace {

using nlohmann::json;

constexpr const char* kAna = "aaaa000000000001";
constexpr const char* kBo = "bbbb000000000002";
constexpr int kStartGame = 174;

struct RecordingSettlement : server::MatchSettlement {
    void matchStarted(const server::MatchStake& stake) override {
        std::lock_guard lock(mutex);
        starts.push_back(stake);
        changed.notify_all();
    }
    void matchFinished(const server::MatchStake& stake,
                       const std::vector<std::string>& places) override {
        std::lock_guard lock(mutex);
        ends.emplace_back(stake, places);
        changed.notify_all();
    }
    template <class Ready>
    bool waitUntil(Ready ready) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), ready);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<server::MatchStake> starts;
    std::vector<std::pair<server::MatchStake, std::vector<std::string>>> ends;
};

server::ServerConfig refereeOn() {
    server::ServerConfig config;
    config.realtime.referee = server::RefereeMode::Enforce;
    // No seat is kept for a player who drops: his lost connection is his departure.
    config.realtime.playerTtlSeconds = 0;
    return config;
}

TEST(RoomSettlement, TheFeeIsTakenAtTheStartAndThePrizeFollowsTheRefereesOrder) {
    auto settlement = std::make_shared<RecordingSettlement>();
    TestServer server(refereeOn(), settlement);
    auto ana = server.authenticated(kAna);
    ana->send(json{
        {"op", "createRoom"},
        {"name", "stake-room"},
        {"options", {{"maxPlayers", 2}, {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}}}}}});
    ASSERT_TRUE(ana->waitFor("joinedRoom"));
    auto bo = server.authenticated(kBo);
    bo->send(json{{"op", "joinRoom"}, {"name", "stake-room"}});
    ASSERT_TRUE(bo->waitFor("joinedRoom"));
    EXPECT_TRUE(settlement->starts.empty());  // a match that has not started costs nothing

    ana->send(json{{"op", "raise"}, {"code", kStartGame}});
    ASSERT_TRUE(settlement->waitUntil([&] { return !settlement->starts.empty(); }));
    {
        std::lock_guard lock(settlement->mutex);
        const server::MatchStake& stake = settlement->starts.front();
        EXPECT_EQ(stake.fee, 500);
        EXPECT_EQ(stake.participants, 2);
        EXPECT_EQ(stake.humans, (std::vector<std::string>{kAna, kBo}));
        EXPECT_NE(stake.matchId.find("stake-room"), std::string::npos);
    }
    // Bo's connection is lost: Ana is the one left in play and wins, and is paid once she
    // leaves the room herself (a lost connection alone pays nobody).
    bo.reset();
    ana->send(json{{"op", "raise"}, {"code", 175}, {"content", std::string("gg;") + kAna}});
    ana->send(json{{"op", "leaveRoom"}});
    ASSERT_TRUE(ana->waitFor("leftRoom"));
    ASSERT_TRUE(settlement->waitUntil([&] { return !settlement->ends.empty(); }));
    std::lock_guard lock(settlement->mutex);
    ASSERT_EQ(settlement->ends.size(), 1u);  // ended once, whatever happens in the room after
    EXPECT_EQ(settlement->ends[0].first.matchId, settlement->starts[0].matchId);
    EXPECT_EQ(settlement->ends[0].second, (std::vector<std::string>{kAna}));
    EXPECT_EQ(settlement->starts.size(), 1u);
}

TEST(RoomSettlement, ARoomWithoutAFeeOrWithoutARefereeStakesNothing) {
    for (const server::RefereeMode mode :
         {server::RefereeMode::Off, server::RefereeMode::Enforce}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto settlement = std::make_shared<RecordingSettlement>();
        server::ServerConfig config;
        config.realtime.referee = mode;
        TestServer server(config, settlement);
        auto ana = server.authenticated(kAna);
        const json props = mode == server::RefereeMode::Off
                               ? json{{"m", "ClassicTwoPlayer500"}, {"fp", 0}}
                               : json{{"m", "ClassicTwoPlayer"}, {"fp", 0}};
        ana->send(json{{"op", "createRoom"},
                       {"name", "free-room"},
                       {"options", {{"maxPlayers", 2}, {"props", props}}}});
        ASSERT_TRUE(ana->waitFor("joinedRoom"));
        auto bo = server.authenticated(kBo);
        bo->send(json{{"op", "joinRoom"}, {"name", "free-room"}});
        ASSERT_TRUE(bo->waitFor("joinedRoom"));
        ana->send(json{{"op", "raise"}, {"code", kStartGame}});
        ASSERT_TRUE(bo->waitFor("event"));
        bo.reset();
        ana->send(json{{"op", "leaveRoom"}});
        ASSERT_TRUE(ana->waitFor("leftRoom"));
        std::lock_guard lock(settlement->mutex);
        EXPECT_TRUE(settlement->starts.empty());
        EXPECT_TRUE(settlement->ends.empty());
    }
}

// A stopping server closes every connection: the match it cut short pays no prize.
TEST(RoomSettlement, LostConnectionsAloneSettleNothing) {
    auto settlement = std::make_shared<RecordingSettlement>();
    auto server = std::make_unique<TestServer>(refereeOn(), settlement);
    auto ana = server->authenticated(kAna);
    ana->send(json{
        {"op", "createRoom"},
        {"name", "cut-room"},
        {"options", {{"maxPlayers", 2}, {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}}}}}});
    ASSERT_TRUE(ana->waitFor("joinedRoom"));
    auto bo = server->authenticated(kBo);
    bo->send(json{{"op", "joinRoom"}, {"name", "cut-room"}});
    ASSERT_TRUE(bo->waitFor("joinedRoom"));
    ana->send(json{{"op", "raise"}, {"code", kStartGame}});
    ASSERT_TRUE(settlement->waitUntil([&] { return !settlement->starts.empty(); }));
    server.reset();  // stops: every connection closes
    std::lock_guard lock(settlement->mutex);
    EXPECT_EQ(settlement->starts.size(), 1u);
    EXPECT_TRUE(settlement->ends.empty());
}

}  // namespace
}  // namespace ludo::test
