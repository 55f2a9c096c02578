// The referee beside a live room, over real WebSocket connections: a player who rolls out of
// turn or moves the other seat's pawn is refused (enforce: held back with an error; observe:
// relayed, but logged and counted) while the honest player's match goes on.

#include <gtest/gtest.h>

#include "TestServer.h"

namespace ludo::test {
namespace {

using nlohmann::json;

// Ids sort "aaaa" before "bbbb": the honest player holds seat 0, who moves first ("fp" 0).
constexpr const char* kHonest = "aaaa000000000001";
constexpr const char* kCheat = "bbbb000000000002";
constexpr const char* kRoom = "ref-room";

constexpr int kDiceRoll = 50;
constexpr int kPawnMove = 51;
constexpr int kNextPlayerTurn = 172;
constexpr int kStartGame = 174;
constexpr int kChat = 175;

long refereeRefusals(TestServer& server, const std::string& reason) {
    const std::string metrics = server.metrics();
    const std::string key = "ludo_referee_refused_total{reason=\"" + reason + "\"} ";
    const auto at = metrics.find(key);
    return at == std::string::npos ? 0 : std::stol(metrics.substr(at + key.size()));
}

json raise(int code, const std::string& content) {
    return {{"op", "raise"}, {"code", code}, {"content", content}};
}

// The next event a client receives, skipping the room's other news.
std::optional<json> nextEvent(RawWsClient& client) {
    return client.waitFor("event");
}

struct TwoSeatMatch {
    std::unique_ptr<RawWsClient> honest;
    std::unique_ptr<RawWsClient> cheat;
};

TwoSeatMatch startMatch(TestServer& server) {
    TwoSeatMatch match;
    match.honest = server.authenticated(kHonest);
    match.honest->send(json{
        {"op", "createRoom"},
        {"name", kRoom},
        {"options", {{"maxPlayers", 2}, {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}}}}}});
    EXPECT_TRUE(match.honest->waitFor("joinedRoom"));
    match.cheat = server.authenticated(kCheat);
    match.cheat->send(json{{"op", "joinRoom"}, {"name", kRoom}});
    EXPECT_TRUE(match.cheat->waitFor("joinedRoom"));
    match.honest->send(json{{"op", "raise"}, {"code", kStartGame}});
    const auto start = nextEvent(*match.cheat);
    EXPECT_TRUE(start && (*start)["code"] == kStartGame);
    return match;
}

// The cheat's two tries in seat 0's turn: seat 1 asks for a roll, and moves a pawn of seat 0.
void cheat(TwoSeatMatch& match) {
    match.cheat->send(raise(kDiceRoll, "0;1"));
    match.cheat->send(raise(kPawnMove, "0;0;6"));
}

// The next event with that code, skipping others.
std::optional<json> nextEventCoded(RawWsClient& client, int code) {
    for (auto event = nextEvent(client); event; event = nextEvent(client)) {
        if ((*event)["code"] == code) {
            return event;
        }
    }
    return std::nullopt;
}

// The honest seat's roll and then its move out of the base on a six, or its turn handed on:
// the cheat sees both. Where the server draws the dice the roll is asked for and its drawn value
// reaches the honest player too; without a referee the phone's own six is relayed.
void honestTurn(TwoSeatMatch& match, bool serverDraws = true) {
    match.honest->send(raise(kDiceRoll, serverDraws ? "0;0" : "6;0"));
    const auto seen = nextEventCoded(*match.cheat, kDiceRoll);
    ASSERT_TRUE(seen);
    if (serverDraws) {
        const auto own = nextEventCoded(*match.honest, kDiceRoll);
        ASSERT_TRUE(own);
        EXPECT_EQ(*own, *seen);
    }
    const std::string drawn = (*seen)["content"];
    const bool six = drawn == "6;0";
    if (six) {
        match.honest->send(raise(kPawnMove, "0;0;6"));
    } else {
        match.honest->send(json{{"op", "raise"}, {"code", kNextPlayerTurn}, {"content", 0}});
    }
    const auto next = nextEvent(*match.cheat);
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["code"], six ? kPawnMove : kNextPlayerTurn) << drawn;
}

server::ServerConfig withReferee(server::RefereeMode mode) {
    server::ServerConfig config;
    config.realtime.referee = mode;
    return config;
}

TEST(RefereeInRoom, EnforcedRefusalsReachNobodyAndTheSenderLearnsWhy) {
    TestServer server(withReferee(server::RefereeMode::Enforce));
    TwoSeatMatch match = startMatch(server);
    cheat(match);
    for (const char* refused : {"0;1", "0;0;6"}) {
        SCOPED_TRACE(refused);
        const auto error = match.cheat->waitFor("error");
        ASSERT_TRUE(error);
        EXPECT_EQ((*error)["code"], "illegal_move");
        EXPECT_EQ((*error)["refusal"], "not_your_turn");
        EXPECT_EQ((*error)["content"], refused);
        EXPECT_EQ((*error)["ref"], "raise");
        EXPECT_FALSE((*error)["reason"].get<std::string>().empty());
    }
    honestTurn(match);
    // Events of one sender keep their order: the chat line is the first the honest player
    // hears from the cheat, so the refused ones never reached him.
    match.cheat->send(raise(kChat, std::string("gl;") + kCheat));
    const auto heard = nextEvent(*match.honest);
    ASSERT_TRUE(heard);
    EXPECT_EQ((*heard)["code"], kChat);
    EXPECT_EQ(refereeRefusals(server, "not_your_turn"), 2);
}

TEST(RefereeInRoom, ObservedRefusalsAreRelayedButCountedAndLogged) {
    TestServer server(withReferee(server::RefereeMode::Observe));
    TwoSeatMatch match = startMatch(server);
    cheat(match);
    for (const char* relayed : {"0;1", "0;0;6"}) {
        const auto event = nextEvent(*match.honest);
        ASSERT_TRUE(event) << relayed;
        EXPECT_EQ((*event)["content"], relayed);
    }
    honestTurn(match);
    EXPECT_EQ(refereeRefusals(server, "not_your_turn"), 2);
    EXPECT_FALSE(match.cheat->waitFor("error", 0.3));
    const std::string log = server.log();
    EXPECT_NE(log.find("referee_refused"), std::string::npos) << log;
    EXPECT_NE(log.find(kRoom), std::string::npos) << log;
    EXPECT_NE(log.find(kCheat), std::string::npos) << log;
}

TEST(RefereeInRoom, OffJudgesNothing) {
    TestServer server(withReferee(server::RefereeMode::Off));
    TwoSeatMatch match = startMatch(server);
    cheat(match);
    honestTurn(match, false);
    EXPECT_EQ(server.metrics().find("ludo_referee_refused_total"), std::string::npos);
}

}  // namespace
}  // namespace ludo::test
