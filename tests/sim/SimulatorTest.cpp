/*
 * Tests the match simulator in two ways: in process, by calling sim::runMatch and sim::runCheck,
 * and as a separate program started through the shell. The match tests play seeded games to the
 * end and examine the result and its recorded turns. The check tests hand over one position as
 * JSON and compare the answer with values worked out by hand, or expect an InputError naming the
 * wrong field. The last test goes through runSim, which passes input and output by way of
 * temporary files, to cover exit codes and the two output streams.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Simulator.h"

using namespace ludo;
using nlohmann::json;

namespace {

struct Modes {
    MyGameMode mode;
    int players;
};

// The sample test plays 25 seeds for each of these six pairs, 150 matches in one run.
const Modes kAll[] = {{MyGameMode::Classic, 2}, {MyGameMode::Classic, 4}, {MyGameMode::Master, 2},
                      {MyGameMode::Master, 4},  {MyGameMode::Quick, 2},   {MyGameMode::Quick, 4}};

// Text that is not JSON makes json::parse throw before runCheck is reached, so this helper suits
// well-formed text only. Broken syntax is tested through the program instead.
json check(const std::string& text) {
    return sim::runCheck(json::parse(text));
}

// status holds the exit code, or -1 when the command did not exit normally, a value no exit code
// can take.
struct SimRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the ludo-sim program with a state on its standard input.
SimRun runSim(const std::string& args, const std::string& input) {
    // The process id keeps test processes that run side by side out of each other's files. Calls
    // within one process share the directory name, which works because they run one after another
    // and each removes the directory before it returns.
    const auto dir = std::filesystem::temp_directory_path() /
                     std::string("ludo-sim-test-").append(std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.json";
    const auto out = dir / "out.txt";
    const auto err = dir / "err.txt";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so the command below reads the whole input.
    std::ofstream(in) << input;
    std::ostringstream command;
    command << LUDO_SIM_PATH << " " << args << " < " << in.string() << " > " << out.string()
            << " 2> " << err.string();
    // std::system gives back a wait status, not the exit code itself. WIFEXITED and WEXITSTATUS
    // below take the code out of it; comparing raw with 2 would not work.
    const int raw = std::system(command.str().c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream f(p);
        std::ostringstream text;
        text << f.rdbuf();
        return text.str();
    };
    // Both output files have to be read before remove_all deletes them, so the result is built
    // first and returned afterwards.
    SimRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

// The full sweep (10,000 seeds per mode and player count) is `scripts/ludo-sim-sweep`; this
// runs a slice of it.
TEST(SimMatch, EveryMatchOfASampleOfSeedsEndsWithinTheRules) {
    // The checks that later lines depend on use ASSERT and stop the whole sweep. The others use
    // EXPECT, so one bad match does not hide the next.
    for (const auto& m : kAll) {
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            sim::MatchConfig config;
            config.mode = m.mode;
            config.players = m.players;
            config.seed = seed;
            // The tests that read result.turns pass true as the second argument. The one call with
            // false looks only at summary fields.
            const auto result = sim::runMatch(config, true);
            std::ostringstream label;
            label << toString(m.mode) << " " << m.players << " seed " << seed;
            const std::string name = label.str();
            ASSERT_TRUE(result.finished) << name;
            // The message is evaluated only when the expectation fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(result.violations.empty()) << name << ": " << result.violations.front();
            ASSERT_EQ(result.finishingOrder.size(), static_cast<std::size_t>(m.players)) << name;
            // A set drops duplicates, so equal sizes prove that no seat is listed twice. An order
            // of 0, 1, 1, 2 has the right length of 4 but gives a set of 3.
            EXPECT_EQ(
                std::set<int>(result.finishingOrder.begin(), result.finishingOrder.end()).size(),
                static_cast<std::size_t>(m.players))
                << name;
            // A stalemate can end with no pawn home, so the checks on the winner below do not
            // apply to it.
            if (result.stalemate) {
                continue;
            }
            // The winner's last turn shows its pawns home as its mode counts them.
            int last = -1;
            // Later turns overwrite earlier ones, which leaves the count from the winner's final
            // turn. If the winner had no turn at all, last stays -1 and the check below fails.
            for (const auto& t : result.turns) {
                if (t.seat == result.finishingOrder.front()) {
                    last = t.pawnsHome;
                }
            }
            EXPECT_EQ(last, m.mode == MyGameMode::Quick ? 1 : 4) << name;
            for (const auto& t : result.turns) {
                EXPECT_FALSE(t.dice.empty()) << name << " turn " << t.number;
                // A roll moves at most one pawn and may move none, so a turn with the dice 6 and 3
                // has from zero to two moves.
                EXPECT_LE(t.moves.size(), t.dice.size()) << name << " turn " << t.number;
            }
        }
    }
}

// With the home stretch locked until a capture, both seats can park all their pawns at its
// entrance with nobody left to capture: nothing can ever move again, and the match ends there.
TEST(SimMatch, AMatchThatCanNeverChangeAgainEndsInAStalemate) {
    sim::MatchConfig config;
    config.mode = MyGameMode::Quick;
    config.players = 2;
    config.seed = 9;
    const auto result = sim::runMatch(config, true);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.stalemate);
    EXPECT_EQ(result.finishingOrder.size(), 2U);
    // The outer list is by seat and the inner one by pawn. The numbers count along each seat's own
    // path, so 50 for both seats is not one shared square.
    EXPECT_EQ(result.finalPositions,
              (std::vector<std::vector<int>>{{50, 50, 50, 50}, {50, 50, 50, 50}}));
    // The bound catches a simulator that does stop, but only after playing on for a long time in a
    // position that cannot change.
    EXPECT_LT(result.turnCount, 1000);

    // A bot whose share of the shared schedule never holds a 6 loops for ever: found by the
    // repeated turn start.
    config.mode = MyGameMode::Master;
    // The player count is still 2 from the first half of the test; only the mode and the seed
    // change.
    config.seed = 4187;
    const auto looping = sim::runMatch(config, false);
    ASSERT_TRUE(looping.finished);
    EXPECT_TRUE(looping.stalemate);
    EXPECT_LT(looping.turnCount, 2000);
}

// Equal seeds have to give equal turns and equal virtual time. Without that, a seed reported by a
// failing run could not be replayed.
TEST(SimMatch, TheSameSeedPlaysTheSameMatch) {
    sim::MatchConfig config;
    config.mode = MyGameMode::Master;
    config.seed = 42;
    const auto a = sim::runMatch(config, true);
    const auto b = sim::runMatch(config, true);
    ASSERT_EQ(a.turns.size(), b.turns.size());
    for (std::size_t i = 0; i < a.turns.size(); ++i) {
        EXPECT_EQ(sim::formatTurn(a.turns[i]), sim::formatTurn(b.turns[i]));
    }
    EXPECT_EQ(a.virtualSeconds, b.virtualSeconds);
    config.seed = 43;
    const auto c = sim::runMatch(config, true);
    // The number of turns is joined to the first turn, so two matches that open alike still differ
    // if their lengths do.
    EXPECT_NE(sim::turnToJson(a.turns[0]).dump() + std::to_string(a.turns.size()),
              sim::turnToJson(c.turns[0]).dump() + std::to_string(c.turns.size()));
}

TEST(SimCheck, PlaysOneValueAsABotSeat) {
    // A capture: seat 0's pawn on 17 takes seat 1's lone pawn on loop square 20 (its index 7) and
    // earns another roll; its Master home lock opens.
    json r = check(R"({"mode":"Master","seats":4,"current":0,"dice":3,
        "canEnterHome":[false,false,false,false],
        "pawns":[{"seat":0,"pawn":0,"pos":17},{"seat":1,"pawn":0,"pos":7}]})");
    // Only pawns of the current seat can be movable, so seat 1's pawn is not listed.
    EXPECT_EQ(r["movable"], json::array({0}));
    // Scores are keyed by pawn number, written as text because JSON object keys are strings.
    EXPECT_EQ(r["scores"], json({{"0", 500}}));
    EXPECT_EQ(r["choice"], 0);
    // Seat 0 goes from 17 to 20. The captured pawn is gone from the list, since a pawn that is not
    // listed stands at its base.
    EXPECT_EQ(r["after"]["pawns"], json::array({{{"seat", 0}, {"pawn", 0}, {"pos", 20}}}));
    // The capture opens the lock of the capturing seat alone.
    EXPECT_EQ(r["after"]["canEnterHome"], json::array({true, false, false, false}));
    EXPECT_TRUE(r["nextShotPossible"]);
    EXPECT_FALSE(r["turnEnds"]);
    EXPECT_FALSE(r["seatFinished"]);

    // A choice: the bot takes the first highest score; no other roll, the turn ends.
    r = check(R"({"mode":"Classic","seats":2,"current":1,"dice":2,"canEnterHome":[true,true],
        "pawns":[{"seat":1,"pawn":0,"pos":10},{"seat":1,"pawn":2,"pos":54},{"seat":1,"pawn":3,"pos":3}]})");
    EXPECT_EQ(r["movable"], json::array({0, 2, 3}));
    // Pawn 2 goes from 54 to 56, which is home, and scores 1000. Pawns 0 and 3 only step forward
    // and score 0.
    EXPECT_EQ(r["scores"], json({{"0", 0}, {"2", 1000}, {"3", 0}}));
    EXPECT_EQ(r["choice"], 2);
    // This array counts pawns home by seat, so seat 1 now has one.
    EXPECT_EQ(r["after"]["finished"], json::array({0, 1}));
    EXPECT_TRUE(r["nextShotPossible"]);  // home earns another roll
    EXPECT_FALSE(r["turnEnds"]);

    // A joint on its own moves through its second pawn, lands on the star and splits.
    r = check(R"({"mode":"Master","seats":2,"current":0,"dice":4,"canEnterHome":[false,false],
        "pawns":[{"seat":0,"pawn":1,"pos":6},{"seat":0,"pawn":3,"pos":6}],
        "joints":[{"seat":0,"main":3,"second":1}]})");
    // Both pawns of the joint are offered, although they move as one.
    EXPECT_EQ(r["movable"], json::array({1, 3}));
    EXPECT_EQ(r["choice"], 1);
    EXPECT_EQ(r["after"]["joints"], json::array());
    EXPECT_EQ(r["after"]["pawns"].size(), 2U);
    // The joint covers half the roll: a 4 takes it two squares, from 6 to 8. Both pawns stay on
    // the board, but the joints list is empty.
    EXPECT_EQ(r["after"]["pawns"][0]["pos"], 8);
    EXPECT_TRUE(r["turnEnds"]);

    // Nothing can move: the turn ends, nothing changes.
    r = check(
        R"({"mode":"Quick","seats":4,"current":2,"dice":5,"canEnterHome":[false,false,false,false],
        "pawns":[{"seat":2,"pawn":0,"pos":50}]})");
    // A 5 would carry the pawn from 50 to 55, inside the locked home stretch. The three pawns at
    // the base cannot leave on a 5 either.
    EXPECT_EQ(r["movable"], json::array());
    // With no movable pawn the choice is null, which keeps it apart from pawn 0.
    EXPECT_TRUE(r["choice"].is_null());
    EXPECT_TRUE(r["turnEnds"]);
    EXPECT_EQ(r["after"]["pawns"][0]["pos"], 50);

    // Quick: the first pawn home finishes the seat.
    r = check(R"({"mode":"Quick","seats":2,"current":0,"dice":1,"canEnterHome":[true,false],
        "pawns":[{"seat":0,"pawn":0,"pos":55}]})");
    EXPECT_TRUE(r["seatFinished"]);
    // Reaching home earned another roll in the Classic case above. Here the seat is finished by
    // it, so the turn ends instead.
    EXPECT_TRUE(r["turnEnds"]);
}

TEST(SimCheck, BadPositionsNameTheField) {
    struct Case {
        const char* input;
        const char* field;
    };
    // A field inside a list is named with its index. Position 57 is one past home at 56, and five
    // finished pawns are more than a seat has. A repeated pawn is reported at its second entry,
    // pawns[1]. A joint is refused when one of its pawns is already in another joint, when its
    // pawns stand on different squares (3 and 4), or when the mode is Classic.
    const Case cases[] = {
        {R"([1,2])", "input"},
        {R"({"seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[]})", "mode"},
        {R"({"mode":"Blitz","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[]})",
         "mode"},
        {R"({"mode":"Classic","seats":3,"current":0,"dice":1,"canEnterHome":[false,false,false],"pawns":[]})",
         "seats"},
        {R"({"mode":"Classic","seats":2,"current":2,"dice":1,"canEnterHome":[false,false],"pawns":[]})",
         "current"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":7,"canEnterHome":[false,false],"pawns":[]})",
         "dice"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false],"pawns":[]})",
         "canEnterHome"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"finished":[5,0],"pawns":[]})",
         "finished[0]"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[{"seat":0,"pawn":4,"pos":3}]})",
         "pawns[0].pawn"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[{"seat":0,"pawn":1,"pos":57}]})",
         "pawns[0].pos"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[{"seat":0,"pawn":1,"pos":-2}]})",
         "pawns[0].pos"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[{"seat":2,"pawn":1,"pos":3}]})",
         "pawns[0].seat"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":1,"canEnterHome":[false,false],"pawns":[{"seat":0,"pawn":1,"pos":3},{"seat":0,"pawn":1,"pos":4}]})",
         "pawns[1]"},
        {R"({"mode":"Master","seats":2,"current":0,"dice":2,"canEnterHome":[false,false],
             "pawns":[{"seat":0,"pawn":0,"pos":3},{"seat":0,"pawn":1,"pos":3},{"seat":0,"pawn":2,"pos":3}],
             "joints":[{"seat":0,"main":0,"second":1},{"seat":0,"main":2,"second":1}]})",
         "joints[1]"},
        {R"({"mode":"Master","seats":2,"current":0,"dice":2,"canEnterHome":[false,false],
             "pawns":[{"seat":0,"pawn":0,"pos":3},{"seat":0,"pawn":1,"pos":4}],
             "joints":[{"seat":0,"main":0,"second":1}]})",
         "joints[0]"},
        {R"({"mode":"Classic","seats":2,"current":0,"dice":2,"canEnterHome":[false,false],
             "pawns":[{"seat":0,"pawn":0,"pos":3},{"seat":0,"pawn":1,"pos":3}],
             "joints":[{"seat":0,"main":0,"second":1}]})",
         "joints[0]"},
    };
    for (const auto& c : cases) {
        try {
            check(c.input);
            // This records a failure without leaving the loop, so the remaining cases still run.
            // An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "accepted: " << c.input;
        } catch (const sim::InputError& e) {
            EXPECT_EQ(e.field(), c.field) << c.input;
        }
    }
}

TEST(SimCheck, TheProgramAnswersOneJsonLineOrOneErrorLineWithStatus2) {
    SimRun ok = runSim(
        "check --state -",
        R"({"mode":"Classic","seats":2,"current":0,"dice":6,"canEnterHome":[false,false],"pawns":[]})");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 1);
    // The pawn list is empty, so the pawns stand at the base, and a 6 brings one out.
    EXPECT_EQ(json::parse(ok.out)["choice"], 0);
    // The first text fails to parse and the second parses but names an unknown mode. Both must
    // give the same status and leave standard output empty, so a caller never reads a partial
    // answer.
    for (const char* bad : {"{not json", R"({"mode":"Blitz"})"}) {
        SimRun r = runSim("check --state -", bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << bad;
    }
    SimRun invalid = runSim("check --state -", "{not json");
    // A syntax error is reported under the same name as well-formed JSON that is not an object.
    EXPECT_NE(invalid.err.find("input"), std::string::npos);
    SimRun match = runSim("match --mode Quick --players 2 --seed 3", "");
    EXPECT_EQ(match.status, 0);
    EXPECT_NE(match.out.find("finishing order:"), std::string::npos);
    // Wrong command line arguments share status 2 with wrong input.
    EXPECT_EQ(runSim("match --mode Quick --players 3 --seed 3", "").status, 2);
}
