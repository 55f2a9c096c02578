// A cheating seat beside an honest phone, from end to end: ludo-server with its referee
// enforcing, an honest `ludo-sim phone` and, as the second seat, a raw WebSocket client of this
// test's own that mirrors the board by the rules library. In each match the raw seat tries one
// cheat; it is refused with its reason and reaches nobody, the raw seat then plays honestly, and
// the phone's match ends normally and pays by the table. The dice's reveal from the same match
// is checked with `ludo-sim verify`, and rejected once a roll or the seed is changed.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "E2eProcesses.h"
#include "RawWsClient.h"
#include "rules/MatchEvents.h"
#include "rules/MatchRules.h"
#include "rules/Pawns.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;
using std::chrono::seconds;

// The token is requested for this app and the hello names the same one.
constexpr const char* kRealtimeApp = "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90";
// Handed to the server on its command line, so it has to stay in step with the phone script's own
// scale.
constexpr int kTimeScale = 20;  // match-two.phone's
constexpr int kStartCoins = 5000;
constexpr int kFee = 500;
// These two codes are handled directly in onEvent, ahead of the rules library's parser: the start
// is answered with ready, and the first ready received begins play.
constexpr int kStartGame = 174;
constexpr int kReadyToPlay = 179;

// Each value is tried at one fixed point of the turn: FalseFinish and ChosenRollValue before
// rolling, RollOutOfTurn just after handing on, and the other three between the drawn value and
// the honest move.
enum class Cheat {
    RollOutOfTurn,
    ChosenRollValue,
    OtherSeatsPawn,
    WrongDistance,
    FalseFinish,
    HandOnBeforeMoving
};

// The name becomes the gtest suffix, so it may hold only letters, digits and underscores. The
// refusal is the reason expected both in the error frame and in the server's log.
struct CheatCase {
    Cheat cheat;
    const char* name;
    const char* refusal;
};

// The raw seat: joins the phone's room, plays its seat by the rules and tries its one cheat at
// the first chance.
class CheatingSeat {
public:
    // Logs in over HTTP, trades the session ticket for a realtime token and then greets the server
    // over the WebSocket. The order is fixed, as each step needs the previous answer. Failures
    // throw, because a constructor cannot use gtest's ASSERT macros.
    CheatingSeat(std::uint16_t port, Cheat cheat) : cheat_(cheat) {
        const auto [status, body] = postApi(
            port, "login/custom-id",
            json{{"titleId", "5E1A7"}, {"customId", "cheating-seat"}, {"createAccount", true}}
                .dump());
        const json login = json::parse(body);
        if (status != 200) {
            throw std::runtime_error("login: " + body);
        }
        me_ = login["playerId"];
        const auto [tokenStatus, tokenBody] = postApi(
            port, "auth-token", json{{"appId", kRealtimeApp}}.dump(), login["sessionTicket"]);
        if (tokenStatus != 200) {
            throw std::runtime_error("auth-token: " + tokenBody);
        }
        ws_ = std::make_unique<test::RawWsClient>(port);
        ws_->send(
            json{{"op", "hello"},
                 {"v", 1},
                 {"appId", kRealtimeApp},
                 {"userId", me_},
                 {"params", {{"username", me_}, {"Token", json::parse(tokenBody)["token"]}}}});
        if (!ws_->waitFor("welcome")) {
            throw std::runtime_error("no welcome");
        }
    }

    // Searches until the phone's room takes it.
    bool join(seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            ws_->send(json{{"op", "joinRandom"},
                           {"expected", {{"m", "ClassicTwoPlayer500"}}},
                           {"maxPlayers", 2}});
            // The phone may not have opened its room yet, so a failed search, or no reply in time,
            // just leads to another try until the limit.
            const auto reply = ws_->waitForAny({"joinedRoom", "joinRandomFailed"}, 3);
            if (reply && (*reply)["op"] == "joinedRoom") {
                seat((*reply)["room"]);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Plays until the seed is revealed (the match is over) or the limit.
    bool play(seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!reveal_ && std::chrono::steady_clock::now() < until) {
            // The short wait lets the loop look at the deadline again even when the server sends
            // nothing.
            if (const auto message = ws_->next(0.5)) {
                handle(*message);
            }
        }
        return reveal_.has_value();
    }

    const std::vector<json>& refusals() const { return refusals_; }
    const std::optional<json>& reveal() const { return reveal_; }
    const std::string& commitment() const { return commitment_; }
    bool cheated() const { return cheated_; }

private:
    void seat(const json& room) {
        std::vector<std::string> ids;
        for (const json& player : room["players"]) {
            ids.push_back(player["nickname"]);
        }
        // Seats follow the sorted ids, so both clients reach the same numbering without a message
        // about it: the smaller id is seat 0.
        std::sort(ids.begin(), ids.end());
        mine_ = ids[0] == me_ ? 0 : 1;
        other_ = 1 - mine_;
        const json& fp = room["props"]["fp"];
        // The first player's seat is accepted as text or as a number.
        first_ = fp.is_string() ? std::stoi(fp.get<std::string>()) : fp.get<int>();
        board_ = rules::newBoard(2, rules::boardPositionsFor(2));
    }

    void raise(const rules::MatchEvent& event) {
        // The library chooses the wire form, text or a 32-bit number; any other content is left as
        // null.
        const rules::EncodedEvent encoded = rules::encode(event);
        json content;
        if (const auto* text = std::get_if<std::string>(&encoded.content)) {
            content = *text;
        } else if (const auto* number = std::get_if<std::int32_t>(&encoded.content)) {
            content = *number;
        }
        ws_->send(json{{"op", "raise"}, {"code", encoded.code}, {"content", content}});
    }
    // True at most once, and only for the cheat this seat was created with. Callers can therefore
    // ask at every opportunity and carry on honestly when the answer is false.
    bool tryCheat(Cheat cheat) {
        if (cheat_ != cheat || cheated_) {
            return false;
        }
        cheated_ = true;
        return true;
    }

    void handle(const json& message) {
        const std::string op = message.value("op", "");
        if (op == "diceCommitment") {
            commitment_ = message["commitment"];
        } else if (op == "diceReveal") {
            reveal_ = message;
        } else if (op == "error") {
            // Every error is kept, whatever its cause, so the test can also prove that no honest
            // message was refused.
            refusals_.push_back(message);
        } else if (op == "event") {
            onEvent(message["code"], message.value("content", json()));
        }
    }

    void onEvent(int code, const json& content) {
        if (code == kStartGame) {
            ws_->send(json{{"op", "raise"}, {"code", kReadyToPlay}, {"content", 0}});
            return;
        }
        // Only the first ready message starts play; without the flag, a repeated one could begin a
        // second turn.
        if (code == kReadyToPlay && !playing_) {
            playing_ = true;
            if (first_ == mine_) {
                beginTurn();
            }
            return;
        }
        const std::optional<rules::MatchEvent> event =
            content.is_null() ? std::nullopt
            : content.is_string()
                ? rules::parse(code, rules::EventContent{content.get<std::string>()})
                : rules::parse(code, rules::EventContent{content.get<std::int32_t>()});
        if (!event) {
            return;
        }
        // The seat's own DiceRoll coming back carries the value the server drew, and only then can
        // the move be chosen.
        if (const auto* roll = std::get_if<rules::DiceRollEvent>(&*event);
            roll && roll->seat == mine_) {
            playValue(roll->value);
        } else if (const auto* move = std::get_if<rules::PawnMoveEvent>(&*event);
                   move && move->move.seat == other_) {
            // Only the other seat's moves are applied here. This seat's own are applied in
            // playValue as they are sent, and doing it again would move the pawn twice.
            rules::applyMove(board_, move->move, mode_);
        } else if (const auto* pass = std::get_if<rules::NextPlayerTurnEvent>(&*event);
                   pass && pass->seat == other_) {
            // The event names the seat that gives the turn up, so the other seat's number means it
            // is now this one's turn.
            beginTurn();
        }
    }

    void beginTurn() {
        // The count of sixes starts afresh with a turn. Extra rolls go straight to roll() and so
        // keep it.
        sixes_ = 0;
        if (tryCheat(Cheat::FalseFinish)) {
            raise(rules::FinishedGameEvent{me_});
        }
        roll();
    }
    void roll() {
        if (tryCheat(Cheat::ChosenRollValue)) {
            // Names a value where an honest request sends 0. The honest request follows at once,
            // so the turn goes on after the refusal.
            raise(rules::DiceRollEvent{mine_, 6});
        }
        raise(rules::DiceRollEvent{mine_, 0});  // the server draws it
    }
    void handOn() {
        raise(rules::NextPlayerTurnEvent{mine_});
        // Sent right behind the hand-on, on one connection: the phone holds the turn by then.
        if (tryCheat(Cheat::RollOutOfTurn)) {
            raise(rules::DiceRollEvent{mine_, 0});
        }
    }
    void playValue(int value) {
        const rules::DieOutcome die = rules::afterDieValue(value, sixes_);
        sixes_ = die.sixesInARow;
        const rules::MovePlan plan = rules::planMove(board_, mine_, value, mode_.homeNeedsCapture);
        // A third six is not played at all, and a value that moves nothing also ends the turn.
        if (die.turnLost || plan.kind == rules::MovePlan::Kind::None) {
            handOn();
            return;
        }
        // When several pawns could move, the first is taken; any legal choice will do for this
        // test.
        const int pawn =
            plan.kind == rules::MovePlan::Kind::Auto ? plan.pawn : plan.movable.pawns[0];
        // The cheats below go out while the drawn value is still unplayed. They are not applied to
        // the mirrored board, which must follow only what the server accepts.
        if (tryCheat(Cheat::OtherSeatsPawn)) {
            raise(rules::PawnMoveEvent{rules::Move{other_, 0, value}});
        }
        if (tryCheat(Cheat::WrongDistance)) {
            // A die value that is always wrong yet still from 1 to 6: a 5 becomes 6 and a 6
            // becomes 1.
            raise(rules::PawnMoveEvent{rules::Move{mine_, pawn, value % 6 + 1}});
        }
        if (tryCheat(Cheat::HandOnBeforeMoving)) {
            raise(rules::NextPlayerTurnEvent{mine_});
        }
        const rules::Move move{mine_, pawn, value};
        raise(rules::PawnMoveEvent{move});
        const rules::MoveOutcome outcome = rules::applyMove(board_, move, mode_);
        // Finishing comes first, because a last move made with a six would otherwise ask for
        // another roll in a match that is over.
        if (outcome.seatFinished) {
            raise(rules::FinishedGameEvent{me_});
        } else if (die.anotherRoll || outcome.earnedRoll) {
            roll();
        } else {
            handOn();
        }
    }

    Cheat cheat_;
    std::unique_ptr<test::RawWsClient> ws_;
    std::string me_;
    int mine_ = 0;
    int other_ = 1;
    int first_ = 0;
    bool playing_ = false;
    bool cheated_ = false;
    int sixes_ = 0;
    rules::ModeRules mode_ = rules::rulesOf(rules::Mode::Classic);
    rules::BoardState board_;
    std::vector<json> refusals_;
    std::string commitment_;
    std::optional<json> reveal_;
};

// Returns the verifier's exit code, 0 for an accepted proof and 1 for a rejected one, and leaves
// its printed text in said.
int verify(const std::filesystem::path& file, const std::filesystem::path& output,
           std::string& said) {
    Process verifier(LUDO_SIM_PROGRAM, {"verify", file.string()}, output);
    const ProcessResult result = verifier.wait(seconds(30));
    said = result.output;
    return result.exitCode;
}

class CheatingSeatE2e : public ::testing::TestWithParam<CheatCase> {
protected:
    // Declared before the server, whose data lies inside it: members are destroyed in reverse, so
    // the directory outlives the server.
    TempDir dir;
    ServerProcess server{
        dir.path() / "server",
        0,
        {"--referee", "enforce", "--match-time-scale", std::to_string(kTimeScale)}};
};

TEST_P(CheatingSeatE2e, IsRefusedWithItsReasonWhileTheHonestPhonesMatchEndsAndPays) {
    const CheatCase& c = GetParam();
    writeFile(dir.path() / "go", "go\n");
    auto phone = startPhone(
        server.address(), scriptPath("match-two.phone"), dir.path() / "a",
        scriptVars({"out=" + dir.path().string(), "who=a", "go=" + (dir.path() / "go").string()}));
    CheatingSeat cheat(server.port(), c.cheat);
    ASSERT_TRUE(cheat.join(seconds(120))) << phone->wait(seconds(1)).output;
    ASSERT_TRUE(cheat.play(seconds(240))) << server.log();
    const ProcessResult result = phone->wait(seconds(120));
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // The one cheat, refused with its reason; nothing else of the match was.
    ASSERT_TRUE(cheat.cheated());
    // Exactly one refusal shows two things: the cheat was caught, and every honest message around
    // it was let through.
    ASSERT_EQ(cheat.refusals().size(), 1U) << json(cheat.refusals()).dump();
    const json& error = cheat.refusals()[0];
    EXPECT_EQ(error["code"], "illegal_move");
    EXPECT_EQ(error["refusal"], c.refusal) << error.dump();
    const std::string log = server.log();
    EXPECT_NE(log.find(std::string("reason=") + c.refusal), std::string::npos) << log;

    // The phone's match ended normally and paid by the table: the winner twice the fee.
    const std::string outcome = firstLine(readFile(dir.path() / "outcome-a.txt"));
    const bool won = outcome == "You won";
    // A winner ends with 5000 - 500 + 1000 = 5500 and a loser with 4500. The phone's result file
    // holds the difference from the start, so 500 or -500.
    const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
    EXPECT_EQ(std::stoll(firstLine(readFile(dir.path() / "result-a.txt"))), expected - kStartCoins)
        << outcome;
    const std::string name = firstLine(readFile(dir.path() / "name-a.txt"));
    const auto stored = storedCoins(server.dataDir());
    ASSERT_EQ(stored.count(name), 1U);
    EXPECT_EQ(stored.at(name), expected);

    // The match's dice, proved: as revealed, then with one roll changed, then the seed.
    json proof = *cheat.reveal();
    // The message type belongs to the wire and is not part of the proof.
    proof.erase("op");
    // The commitment received earlier in the match must be the one revealed with the seed, or the
    // reveal would prove nothing about these rolls.
    EXPECT_EQ(proof["commitment"], cheat.commitment());
    ASSERT_FALSE(proof["rolls"].empty());
    const auto file = dir.path() / "proof.json";
    std::string said;
    writeFile(file, proof.dump());
    EXPECT_EQ(verify(file, dir.path() / "verify-1.txt", said), 0) << said;
    json changedRoll = proof;
    // A reference into changedRoll, so the edit lands in the copy and proof stays intact for the
    // seed check. Taking the middle roll needs the list to be non-empty, as asserted above.
    json& roll = changedRoll["rolls"][changedRoll["rolls"].size() / 2];
    roll["value"] = roll["value"].get<int>() % 6 + 1;
    writeFile(file, changedRoll.dump());
    EXPECT_EQ(verify(file, dir.path() / "verify-2.txt", said), 1);
    EXPECT_NE(said.find("REJECTED: roll"), std::string::npos) << said;
    json changedSeed = proof;
    std::string seed = changedSeed["seed"];
    // Swaps the first character for one that is sure to differ, keeping the seed's length.
    seed[0] = seed[0] == 'a' ? 'b' : 'a';
    changedSeed["seed"] = seed;
    writeFile(file, changedSeed.dump());
    EXPECT_EQ(verify(file, dir.path() / "verify-3.txt", said), 1);
    EXPECT_NE(said.find("does not hash to the commitment"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    EachInItsOwnMatch, CheatingSeatE2e,
    ::testing::Values(CheatCase{Cheat::RollOutOfTurn, "RollOutOfTurn", "not_your_turn"},
                      CheatCase{Cheat::ChosenRollValue, "ChosenRollValue", "chosen_roll"},
                      CheatCase{Cheat::OtherSeatsPawn, "OtherSeatsPawn", "not_your_turn"},
                      CheatCase{Cheat::WrongDistance, "WrongDistance", "illegal_move"},
                      CheatCase{Cheat::FalseFinish, "FalseFinish", "false_finish"},
                      CheatCase{Cheat::HandOnBeforeMoving, "HandOnBeforeMoving", "move_owed"}),
    [](const ::testing::TestParamInfo<CheatCase>& param) { return param.param.name; });

}  // namespace
}  // namespace ludo::e2e
