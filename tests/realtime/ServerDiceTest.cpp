// Dice the server draws, over real WebSocket connections: who is told the server draws them, the
// commitment at the match's start, the drawn roll that reaches every player (the roller too),
// a roll with a value of its own refused, the bots' schedule the server writes, and the reveal
// at the end that proves every roll.

#include <gtest/gtest.h>

#include "TestServer.h"
#include "realtime/RoomReferee.h"
#include "referee/MatchDice.h"
#include "rules/FairDice.h"

namespace ludo::test {
namespace {

using nlohmann::json;

constexpr const char* kFirst = "aaaa000000000001";   // seat 0: "fp" 0, it rolls first
constexpr const char* kSecond = "bbbb000000000002";  // seat 1
constexpr int kDiceRoll = 50;
constexpr int kPawnMove = 51;
constexpr int kNextPlayerTurn = 172;
constexpr int kStartGame = 174;
constexpr const char* kCreatorSchedule = "1,1,1;2.0,2.0,2.0";

// The next event with that code, skipping others.
std::optional<json> nextEventCoded(RawWsClient& client, int code) {
    for (auto event = client.waitFor("event"); event; event = client.waitFor("event")) {
        if ((*event)["code"] == code) {
            return event;
        }
    }
    return std::nullopt;
}

json raise(int code, json content) {
    return {{"op", "raise"}, {"code", code}, {"content", std::move(content)}};
}

server::ServerConfig withReferee(server::RefereeMode mode) {
    server::ServerConfig config;
    config.realtime.referee = mode;
    return config;
}

bool listsServerDice(const json& welcome) {
    for (const json& feature : welcome.value("features", json::array())) {
        if (feature == "serverDice") {
            return true;
        }
    }
    return false;
}

struct Room {
    std::unique_ptr<RawWsClient> first;
    std::unique_ptr<RawWsClient> second;
    json props;  // as the players were told them
    std::string commitment;
};

// A two-seat random room made with the creator's own bot schedule, both players in, started.
Room startedRoom(TestServer& server, const std::string& name) {
    Room room;
    room.first = server.authenticated(kFirst);
    room.first->send(
        json{{"op", "createRoom"},
             {"name", name},
             {"options",
              {{"maxPlayers", 2},
               {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}, {"bt", kCreatorSchedule}}}}}});
    const auto joined = room.first->waitFor("joinedRoom");
    EXPECT_TRUE(joined);
    room.props = joined ? (*joined)["room"]["props"] : json();
    room.second = server.authenticated(kSecond);
    room.second->send(json{{"op", "joinRoom"}, {"name", name}});
    EXPECT_TRUE(room.second->waitFor("joinedRoom"));
    room.first->send(json{{"op", "raise"}, {"code", kStartGame}});
    const auto firstHeard = room.first->waitFor("diceCommitment");
    const auto secondHeard = room.second->waitFor("diceCommitment");
    EXPECT_TRUE(firstHeard && secondHeard);
    if (firstHeard && secondHeard) {
        EXPECT_EQ(*firstHeard, *secondHeard);
        room.commitment = (*firstHeard)["commitment"];
    }
    return room;
}

TEST(ServerDice, TheWelcomeSaysSoWhileARefereeFollowsTheMatches) {
    const std::vector<std::pair<server::RefereeMode, bool>> cases = {
        {server::RefereeMode::Off, false},
        {server::RefereeMode::Observe, true},
        {server::RefereeMode::Enforce, true}};
    for (const auto& [mode, lists] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestServer server(withReferee(mode));
        RawWsClient client(server.port(), "/realtime");
        client.send(server.hello(kFirst, server.token(kFirst)));
        const auto welcome = client.waitFor("welcome");
        ASSERT_TRUE(welcome);
        EXPECT_EQ(listsServerDice(*welcome), lists) << welcome->dump();
    }
}

TEST(ServerDice, ARollIsDrawnForEveryoneAndTheRevealProvesItAndTheBotSchedule) {
    TestServer server(withReferee(server::RefereeMode::Enforce));
    Room room = startedRoom(server, "dice-room");
    ASSERT_EQ(room.commitment.size(), 64U);
    const std::string schedule = room.props.value("bt", "");
    EXPECT_NE(schedule, kCreatorSchedule);
    EXPECT_EQ(schedule.size(),
              std::string(rules::drawnBotSchedule(std::string(32, 'x'), 20)).size());

    std::vector<rules::ProvedRoll> seen;
    // Seat 0 asks for a roll: the drawn value reaches both, from the roller's actor.
    room.first->send(raise(kDiceRoll, "0;0"));
    const auto own = nextEventCoded(*room.first, kDiceRoll);
    const auto other = nextEventCoded(*room.second, kDiceRoll);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(*own, *other);
    EXPECT_EQ((*own)["sender"], 1);
    const std::string drawn = (*own)["content"];
    ASSERT_EQ(drawn.size(), 3U) << drawn;
    ASSERT_EQ(drawn.substr(1), ";0");
    const int value = drawn[0] - '0';
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 6);
    seen.push_back({0, value});
    if (value == 6) {
        room.first->send(raise(kPawnMove, "0;0;6"));
    } else {
        room.first->send(raise(kNextPlayerTurn, 0));
    }
    ASSERT_TRUE(room.second->waitFor("event"));

    // The second seat leaves: the match is decided and the seed goes out.
    room.second->send(json{{"op", "leaveRoom"}});
    const auto reveal = room.first->waitFor("diceReveal");
    ASSERT_TRUE(reveal);
    std::string error;
    const auto proof = referee::proofFromJson(*reveal, &error);
    ASSERT_TRUE(proof) << error;
    EXPECT_EQ(proof->commitmentHex, room.commitment);
    EXPECT_EQ(proof->rolls, seen);
    EXPECT_EQ(proof->botSchedule, schedule);
    EXPECT_EQ(rules::faultOf(*proof), "");
}

TEST(ServerDice, ARollWithAValueOfThePhonesOwnIsRefusedWithItsOwnReason) {
    TestServer server(withReferee(server::RefereeMode::Enforce));
    Room room = startedRoom(server, "chosen-room");
    room.first->send(raise(kDiceRoll, "6;0"));
    const auto error = room.first->waitFor("error");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["refusal"], "chosen_roll");
    EXPECT_NE((*error)["reason"].get<std::string>().find("0;0"), std::string::npos);
    // Nobody heard it, and the seat may still ask for its roll: the one roll the other seat
    // hears is the drawn one its roller got back.
    room.first->send(raise(kDiceRoll, "0;0"));
    const auto own = nextEventCoded(*room.first, kDiceRoll);
    const auto heard = nextEventCoded(*room.second, kDiceRoll);
    ASSERT_TRUE(own && heard);
    EXPECT_EQ(*heard, *own);
    EXPECT_FALSE(room.second->waitFor("event", 0.3));
}

TEST(ServerDice, WithoutARefereeTheCreatorsScheduleAndThePhonesRollsStand) {
    TestServer server(withReferee(server::RefereeMode::Off));
    auto first = server.authenticated(kFirst);
    first->send(
        json{{"op", "createRoom"},
             {"name", "plain"},
             {"options", {{"props", {{"m", "ClassicTwoPlayer500"}, {"bt", kCreatorSchedule}}}}}});
    const auto joined = first->waitFor("joinedRoom");
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)["room"]["props"]["bt"], kCreatorSchedule);
}

// A turn handed on without a roll is taken once the seat's time is up by the server's clock,
// which the server's match-time-scale speeds up for test setups; never by a room's property.
TEST(MatchTiming, AHandOnWithoutARollWaitsForTheSeatsTimeAtTheServersScale) {
    struct Case {
        double scale;
        double after;  // seconds since the turn began
        bool taken;
    };
    const std::vector<Case> cases = {{1, 1, false},    {1, 17.9, false}, {1, 18.1, true},
                                     {20, 0.5, false}, {20, 0.95, true}, {100, 0.2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.after));
        // "ts" stands for what a player might set to hurry the others: it changes nothing.
        const json props = {{"pc", 500}, {"md", "Classic"}, {"fp", 0}, {"ts", 100}};
        auto refereed = realtime::RoomReferee::forMatch(props, {kFirst, kSecond}, 0, {},
                                                        referee::TurnTiming{20, c.scale, 1});
        ASSERT_TRUE(refereed);
        const auto verdict = refereed->judge(kFirst, kNextPlayerTurn, json(0), c.after);
        EXPECT_EQ(verdict.accepted(), c.taken) << verdict.detail;
        if (!c.taken) {
            EXPECT_EQ(verdict.refusal, referee::Refusal::RollOwed);
        }
    }
}

TEST(MatchDice, FreshSeedsDifferAndTheirCommitmentIsTheSeedsDigest) {
    const referee::MatchDice one;
    const referee::MatchDice two;
    EXPECT_EQ(one.seedHex().size(), 64U);
    EXPECT_NE(one.seedHex(), two.seedHex());
    EXPECT_EQ(one.commitmentHex(), rules::commitmentOf(*rules::fromHex(one.seedHex())));
}

}  // namespace
}  // namespace ludo::test
