// The seats of a running match in virtual time: the server's turn timer hands on the turn of a
// seat nobody plays, a player who drops keeps his seat for player-ttl seconds and takes it back
// with rejoinRoom, and a seat kept past the ttl is left as a player leaves.

#include <gtest/gtest.h>

#include "core/AuthToken.h"
#include "realtime/LoopbackHub.h"

namespace ludo::test {
namespace {

using nlohmann::json;

constexpr const char* kSecret = "match-seats-test-secret-0123456789";
constexpr const char* kApp = "app-under-test";
// Ids sort "aaaa" before "bbbb": A holds seat 0, who moves first ("fp" 0).
constexpr const char* kA = "aaaa000000000001";
constexpr const char* kB = "bbbb000000000002";
constexpr int kDiceRoll = 50;
constexpr int kPawnMove = 51;
constexpr int kNextPlayerTurn = 172;
constexpr int kStartGame = 174;
constexpr double kTtl = 60;

struct Peer {
    realtime::SessionId id = 0;
    std::vector<json> received;
    std::string closedWith;

    std::vector<json> withOp(const std::string& op) const {
        std::vector<json> out;
        for (const json& m : received) {
            if (m.value("op", "") == op) {
                out.push_back(m);
            }
        }
        return out;
    }
    std::vector<json> events(int code) const {
        std::vector<json> out;
        for (const json& m : withOp("event")) {
            if (m["code"] == code) {
                out.push_back(m);
            }
        }
        return out;
    }
};

struct Timing {
    double turnSeconds;
    double timeScale;
    double dueAt;  // seconds after the turn began when the server hands it on
};

class MatchSeats : public ::testing::Test {
protected:
    explicit MatchSeats(const Timing& timing) : hub_(options(timing)) {}

    static realtime::RoomServiceOptions options(const Timing& timing) {
        realtime::RoomServiceOptions o;
        o.secret = kSecret;
        o.appId = kApp;
        o.limits.heartbeatTimeoutSeconds = 1000;
        o.limits.referee = server::RefereeMode::Enforce;
        o.limits.turnSeconds = timing.turnSeconds;
        o.limits.matchTimeScale = timing.timeScale;
        o.limits.playerTtlSeconds = kTtl;
        o.unixNow = [] { return std::int64_t{1000}; };
        // The seats' rolls are scripted here: the drawn dice have their own tests.
        o.serverDrawsDice = false;
        return o;
    }

    Peer& authenticated(const std::string& user) {
        auto peer = std::make_unique<Peer>();
        Peer* raw = peer.get();
        raw->id = hub_.connect(
            {[raw](const std::string& text) { raw->received.push_back(json::parse(text)); },
             [raw](const std::string& reason) { raw->closedWith = reason; }});
        peers_.push_back(std::move(peer));
        send(*raw, {{"op", "hello"},
                    {"v", 1},
                    {"appId", kApp},
                    {"userId", user},
                    {"params",
                     {{"username", user},
                      {"Token", server::mintAuthToken(kSecret, {user, kApp, 2000})}}}});
        EXPECT_EQ(raw->withOp("welcome").size(), 1u);
        return *raw;
    }

    void send(Peer& peer, const json& message) { hub_.send(peer.id, message.dump()); }
    void raise(Peer& peer, int code, const json& content = nullptr) {
        json message = {{"op", "raise"}, {"code", code}};
        if (!content.is_null()) {
            message["content"] = content;
        }
        send(peer, message);
    }

    // A two-seat match started at `at`: A (seat 0) and B (seat 1).
    void startMatch(double at = 0) {
        hub_.advanceTo(at);
        a_ = &authenticated(kA);
        send(*a_, {{"op", "createRoom"},
                   {"name", "match"},
                   {"options",
                    {{"maxPlayers", 2}, {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}}}}}});
        b_ = &authenticated(kB);
        send(*b_, {{"op", "joinRoom"}, {"name", "match"}});
        ASSERT_EQ(b_->withOp("joinedRoom").size(), 1u);
        raise(*a_, kStartGame);
    }

    // B's phone comes back on a new connection and asks for its seat.
    Peer& comeBack(const json& request = {{"op", "rejoinRoom"}}) {
        Peer& back = authenticated(kB);
        send(back, request);
        return back;
    }

    realtime::LoopbackHub hub_;
    std::vector<std::unique_ptr<Peer>> peers_;
    Peer* a_ = nullptr;
    Peer* b_ = nullptr;
};

class MatchSeatsTest : public MatchSeats {
protected:
    MatchSeatsTest() : MatchSeats({20, 1, 26}) {}
};

class TurnTimerTest : public MatchSeats, public ::testing::WithParamInterface<Timing> {
protected:
    TurnTimerTest() : MatchSeats(GetParam()) {}
};

TEST_P(TurnTimerTest, ATurnNobodyPlaysIsHandedOnOnceToEveryPhoneThenPlayGoesOn) {
    startMatch(100);
    const double due = 100 + GetParam().dueAt;
    hub_.advanceTo(due - 0.05);
    EXPECT_TRUE(a_->events(kNextPlayerTurn).empty());
    hub_.advanceTo(due + 0.05);
    hub_.advanceTo(due + 0.2);
    for (Peer* peer : {a_, b_}) {
        const auto handedOn = peer->events(kNextPlayerTurn);
        ASSERT_EQ(handedOn.size(), 1u);
        EXPECT_EQ(handedOn[0]["content"], 0);
        EXPECT_EQ(handedOn[0]["sender"], 1);  // seat 0's actor: the phones take it as his
        EXPECT_EQ(handedOn[0]["timer"], true);
    }
    // A's own timer, a moment late, crosses the server's: the referee has decided.
    raise(*a_, kNextPlayerTurn, 0);
    ASSERT_EQ(a_->withOp("error").size(), 1u);
    EXPECT_EQ(a_->withOp("error")[0]["refusal"], "not_your_turn");
    EXPECT_EQ(b_->events(kNextPlayerTurn).size(), 1u);
    raise(*b_, kDiceRoll, "3;1");
    EXPECT_TRUE(b_->withOp("error").empty());
    EXPECT_EQ(a_->events(kDiceRoll).size(), 1u);
    EXPECT_EQ(hub_.stats().turnsExpired, 1u);
}

INSTANTIATE_TEST_SUITE_P(Timings, TurnTimerTest,
                         ::testing::Values(Timing{20, 1, 26},    // 20 s, a quarter, 1 s of network
                                           Timing{20, 10, 3.5},  // phones at --time-scale 10
                                           Timing{10, 1, 13.5}));  // a shorter turn setting

TEST_F(MatchSeatsTest, APhoneThatHandsOnInTimeRestartsTheClockAndNoSecondMoveFollows) {
    startMatch();
    hub_.advanceTo(19);
    raise(*a_, kNextPlayerTurn, 0);  // A's own timer ran out
    EXPECT_TRUE(a_->withOp("error").empty());
    hub_.advanceTo(26.5);  // A's deadline has passed: B's turn began at 19
    EXPECT_TRUE(a_->events(kNextPlayerTurn).empty());
    EXPECT_EQ(b_->events(kNextPlayerTurn).size(), 1u);
    hub_.advanceTo(19 + 26.5);
    const auto handedOn = a_->events(kNextPlayerTurn);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0]["content"], 1);
}

TEST_F(MatchSeatsTest, ADroppedPlayerKeepsHisSeatTheTimerPlaysItAndHeTakesItBack) {
    startMatch();
    raise(*a_, kDiceRoll, "6;0");
    raise(*a_, kPawnMove, "0;0;6");
    hub_.disconnect(b_->id);  // B's phone is killed
    ASSERT_EQ(a_->withOp("playerInactive").size(), 1u);
    EXPECT_EQ(a_->withOp("playerInactive")[0]["actor"], 2);
    EXPECT_TRUE(a_->withOp("playerLeft").empty());
    EXPECT_EQ(hub_.stats().seatsKept, 1u);
    raise(*a_, kDiceRoll, "2;0");
    raise(*a_, kPawnMove, "0;0;2");
    raise(*a_, kNextPlayerTurn, 0);
    hub_.advanceTo(30);  // B's turn, nobody plays it
    const auto handedOn = a_->events(kNextPlayerTurn);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0]["content"], 1);
    EXPECT_EQ(handedOn[0]["sender"], 2);

    hub_.advanceTo(31);
    Peer& back = comeBack();
    const auto rejoined = back.withOp("rejoinedRoom");
    ASSERT_EQ(rejoined.size(), 1u);
    const json& room = rejoined[0]["room"];
    EXPECT_EQ(room["name"], "match");
    EXPECT_EQ(room["actor"], 2);  // the same actor: every phone's seat mapping still holds
    const json& match = rejoined[0]["match"];
    EXPECT_EQ(match["seats"][0]["id"], kA);
    EXPECT_EQ(match["seats"][0]["pawns"], json({2, -1, -1, -1}));
    EXPECT_EQ(match["seats"][1]["pawns"], json({-1, -1, -1, -1}));
    EXPECT_EQ(match["turn"], 0);
    EXPECT_EQ(match["rollDue"], true);
    EXPECT_EQ(match["over"], false);
    EXPECT_NEAR(match["timeLeft"].get<double>(), 19, 1e-6);  // A's turn began at 30
    ASSERT_EQ(a_->withOp("playerBack").size(), 1u);
    EXPECT_EQ(a_->withOp("playerBack")[0]["actor"], 2);
    EXPECT_EQ(hub_.stats().seatsKept, 0u);
    EXPECT_EQ(hub_.stats().seatsRejoined, 1u);

    // Play goes on with the seat's new connection.
    raise(*a_, kDiceRoll, "1;0");
    raise(*a_, kPawnMove, "0;0;1");
    raise(*a_, kNextPlayerTurn, 0);
    ASSERT_EQ(back.events(kDiceRoll).size(), 1u);
    raise(back, kDiceRoll, "4;1");
    EXPECT_TRUE(back.withOp("error").empty());
    const auto rolls = a_->events(kDiceRoll);
    ASSERT_EQ(rolls.size(), 1u);
    EXPECT_EQ(rolls[0]["sender"], 2);
}

TEST_F(MatchSeatsTest, ASeatKeptPastTheTtlIsLeftAsAPlayerLeaves) {
    startMatch();
    hub_.disconnect(b_->id);
    hub_.advanceTo(kTtl - 0.5);
    EXPECT_TRUE(a_->withOp("playerLeft").empty());
    hub_.advanceTo(kTtl + 0.1);
    const auto left = a_->withOp("playerLeft");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["actor"], 2);
    EXPECT_EQ(left[0]["inactive"], false);
    EXPECT_EQ(hub_.stats().seatsExpired, 1u);
    // The match is decided by the departure: no more board events are taken.
    raise(*a_, kDiceRoll, "6;0");
    ASSERT_EQ(a_->withOp("error").size(), 1u);
    EXPECT_EQ(a_->withOp("error")[0]["refusal"], "match_over");
    Peer& late = comeBack();
    ASSERT_EQ(late.withOp("rejoinRoomFailed").size(), 1u);
    EXPECT_EQ(late.withOp("rejoinRoomFailed")[0]["code"], "no_seat");
}

TEST_F(MatchSeatsTest, AMatchThatEndedMeanwhileIsToldWithItsFinishingOrder) {
    startMatch();
    hub_.disconnect(b_->id);
    send(*a_, {{"op", "leaveRoom"}});  // A leaves: B, away, is the last one in play
    hub_.advanceTo(5);
    Peer& back = comeBack();
    const auto rejoined = back.withOp("rejoinedRoom");
    ASSERT_EQ(rejoined.size(), 1u);
    const json& match = rejoined[0]["match"];
    EXPECT_EQ(match["over"], true);
    EXPECT_EQ(match["finished"], json({1}));
    EXPECT_EQ(match["seats"][0]["left"], true);
}

TEST_F(MatchSeatsTest, ANewConnectionTakesTheSeatFromOneWhoseLossIsNotNoticedYet) {
    startMatch();
    Peer& back = comeBack(json{{"op", "rejoinRoom"}, {"name", "match"}, {"id", 7}});
    const auto rejoined = back.withOp("rejoinedRoom");
    ASSERT_EQ(rejoined.size(), 1u);
    EXPECT_EQ(rejoined[0]["id"], 7);
    EXPECT_FALSE(b_->closedWith.empty());
    EXPECT_TRUE(a_->withOp("playerLeft").empty());
    EXPECT_EQ(hub_.stats().playersInRooms, 2u);
    raise(*a_, kDiceRoll, "3;0");
    EXPECT_EQ(back.events(kDiceRoll).size(), 1u);
}

TEST_F(MatchSeatsTest, RejoinIsRefusedWithoutASeatOrWithABadName) {
    struct Case {
        json request;
        const char* code;
    };
    startMatch();
    const std::vector<Case> cases = {
        {{{"op", "rejoinRoom"}}, "no_seat"},
        {{{"op", "rejoinRoom"}, {"name", 5}}, "bad_request"},
        {{{"op", "rejoinRoom"}, {"name", std::string(200, 'x')}}, "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.dump().substr(0, 60));
        Peer& stranger = authenticated("cccc000000000003");
        send(stranger, c.request);
        const auto failed = stranger.withOp("rejoinRoomFailed");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0]["code"], c.code);
    }
    // A player in a room asks from there.
    send(*a_, {{"op", "rejoinRoom"}});
    ASSERT_EQ(a_->withOp("rejoinRoomFailed").size(), 1u);
    EXPECT_EQ(a_->withOp("rejoinRoomFailed")[0]["code"], "in_room");
    // B, away, asks for another room's name: his seat is not there.
    hub_.disconnect(b_->id);
    Peer& wrong = comeBack(json{{"op", "rejoinRoom"}, {"name", "other"}});
    EXPECT_EQ(wrong.withOp("rejoinRoomFailed").at(0)["code"], "no_seat");
}

TEST_F(MatchSeatsTest, APlayerWhoLeavesOnPurposeKeepsNoSeat) {
    startMatch();
    send(*b_, {{"op", "leaveRoom"}});
    EXPECT_EQ(a_->withOp("playerLeft").size(), 1u);
    EXPECT_EQ(hub_.stats().seatsKept, 0u);
    Peer& back = comeBack();
    EXPECT_EQ(back.withOp("rejoinRoomFailed").at(0)["code"], "no_seat");
}

// The game's own leave button sends becomeInactive: such a player has left, his seat is not kept.
TEST_F(MatchSeatsTest, ALeaveAskingToBecomeInactiveStillLeaves) {
    startMatch();
    send(*b_, {{"op", "leaveRoom"}, {"becomeInactive", true}});
    EXPECT_EQ(b_->withOp("leftRoom").size(), 1u);
    ASSERT_EQ(a_->withOp("playerLeft").size(), 1u);
    EXPECT_EQ(a_->withOp("playerLeft")[0]["inactive"], true);
    EXPECT_TRUE(a_->withOp("playerInactive").empty());
    send(*b_, {{"op", "rejoinRoom"}});
    EXPECT_EQ(b_->withOp("rejoinRoomFailed").at(0)["code"], "no_seat");
}

}  // namespace
}  // namespace ludo::test
