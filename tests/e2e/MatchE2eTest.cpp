// Online matches from end to end: ludo-server and headless phones (`ludo-sim phone`) as separate
// processes on loopback. Phones gather in real time and play at a raised time scale; the driver
// reads what each phone's results showed and what the server stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <thread>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

constexpr int kStartCoins = 5000;
constexpr int kFee = 500;

// What a phone's results window said its match was worth, "+500", "0" or "-500".
long long resultCoins(const std::string& text) {
    return std::stoll(text);
}

class OnlineMatch : public ::testing::Test {
protected:
    TempDir dir;
    ServerProcess server{dir.path() / "server"};

    // The server's referee follows every match beside the phones (observing): an honest match
    // where it refused anything is a disagreement between its rules and the phones'.
    bool refereed_ = true;  // the match reached its start
    void TearDown() override {
        const std::string log = server.log();
        EXPECT_EQ(log.find("referee_refused"), std::string::npos) << log;
        if (refereed_) {
            EXPECT_NE(log.find("referee_started"), std::string::npos) << log;
        }
    }

    std::unique_ptr<Process> phone(const std::string& script, const std::string& who,
                                   std::vector<std::string> vars = {}) {
        vars.push_back("out=" + dir.path().string());
        vars.push_back("who=" + who);
        return startPhone(server.address(), scriptPath(script), dir.path() / who, scriptVars(vars));
    }
    std::filesystem::path log(const std::string& who) const {
        return dir.path() / who / "phone-1" / "log.txt";
    }
    // What a script saved as NAME.txt.
    std::string saved(const std::string& name) const {
        return firstLine(readFile(dir.path() / (name + ".txt")));
    }
    // Waits for `text` in a phone's log; on a timeout the test fails naming it.
    void awaitLog(const std::string& who, const std::string& text, Process& running) {
        ASSERT_TRUE(waitForFile(log(who), seconds(180), text))
            << who << " never logged \"" << text << "\"\n"
            << running.wait(seconds(1)).output;
    }
    std::filesystem::path go(const std::string& who) const { return dir.path() / ("go-" + who); }

    // The winner of a two-seat match took 2 x the fee, the other nothing; each phone's results,
    // its menu and the server say so.
    void expectTwoSeatPayout(const std::string& a, const std::string& b, bool checkMenu) {
        const std::string first = saved("first-" + a);
        EXPECT_EQ(first, saved("first-" + b));
        EXPECT_EQ(saved("second-" + a), saved("second-" + b));
        const std::set<std::string> names{saved("name-" + a), saved("name-" + b)};
        EXPECT_EQ(names, (std::set<std::string>{first, saved("second-" + a)}));
        const auto stored = storedCoins(server.dataDir());
        for (const auto& who : {a, b}) {
            SCOPED_TRACE(who);
            const bool won = saved("name-" + who) == first;
            const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
            EXPECT_EQ(resultCoins(saved("result-" + who)), expected - kStartCoins);
            if (checkMenu) {
                EXPECT_EQ(saved("coins-" + who), menuCoins(expected));
            }
            ASSERT_EQ(stored.count(saved("name-" + who)), 1U);
            EXPECT_EQ(stored.at(saved("name-" + who)), expected);
        }
    }
};

TEST_F(OnlineMatch, TwoPhonesMeetAtTwoPlayersClassicPlayToTheEndAndArePaidByThePayoutTable) {
    writeFile(go("a"), "go\n");
    auto a = phone("match-two.phone", "a", {"go=" + go("a").string()});
    auto b = phone("match-two.phone", "b", {"go=" + go("b").string()});
    // B searches once A's room exists, so they meet instead of each creating one.
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    const auto resultA = a->wait(seconds(270));
    const auto resultB = b->wait(seconds(60));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    expectTwoSeatPayout("a", "b", true);
    const std::set<std::string> outcomes{saved("outcome-a"), saved("outcome-b")};
    EXPECT_EQ(outcomes.count("You won"), 1U);
}

TEST_F(OnlineMatch, ANewGuestsQuickGameIsTwoPlayersClassicAtTheFirstFeeAndPaysByIt) {
    auto solo = phone("quick-game-new.phone", "solo");
    const auto result = solo->wait(seconds(270));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFile(log("solo")).find("Join or create room: ClassicTwoPlayer500\n"),
              std::string::npos)
        << readFile(log("solo"));
    const bool won = saved("outcome-solo") == "You won";
    const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
    EXPECT_EQ(resultCoins(saved("result-solo")), expected - kStartCoins);
    EXPECT_EQ(saved("coins-solo"), menuCoins(expected));
    EXPECT_EQ(storedCoins(server.dataDir()).at(saved("name-solo")), expected);
}

TEST_F(OnlineMatch, APrivateRoomJoinedByItsCodeIsStartedByItsCreatorAndPlayedToTheEnd) {
    auto a = phone("private-match-create.phone", "a");
    auto b = phone("private-match-join.phone", "b");
    ASSERT_TRUE(waitForFile(dir.path() / "room-code.txt", seconds(120)))
        << "A never showed its room's code\n"
        << a->wait(seconds(1)).output;
    const std::string code = saved("room-code");
    ASSERT_TRUE(isRoomCode(code)) << "an 8-digit code: " << code;
    // B types it at once, as soon as A can read it out: B's lobby may not list the room yet.
    writeFile(dir.path() / "code-for-b.txt", code + "\n");
    const auto resultA = a->wait(seconds(240));
    const auto resultB = b->wait(seconds(30));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    EXPECT_NE(readFile(log("b")).find("Join room: " + code), std::string::npos);
    expectTwoSeatPayout("a", "b", true);
    const std::set<std::string> outcomes{saved("outcome-a"), saved("outcome-b")};
    EXPECT_EQ(outcomes.count("You won"), 1U);
    // The statistics count the private match, its win as a two-player one.
    for (const auto* who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const std::string wins = saved(std::string("outcome-") + who) == "You won" ? "1" : "0";
        EXPECT_EQ(saved(std::string("played-") + who), "1");
        EXPECT_EQ(saved(std::string("won-") + who), wins);
        EXPECT_EQ(saved(std::string("two-wins-") + who), wins);
    }
}

TEST_F(OnlineMatch, AfterAPrivateMatchBothPlayersQuickGameMeetsInATwoPlayerClassicRoom) {
    auto a = phone("private-then-quick-create.phone", "a", {"go=" + go("a").string()});
    auto b = phone("private-then-quick-join.phone", "b", {"go=" + go("b").string()});
    ASSERT_TRUE(waitForFile(dir.path() / "room-code.txt", seconds(120)))
        << "A never showed its room's code\n"
        << a->wait(seconds(1)).output;
    writeFile(dir.path() / "code-for-b.txt", saved("room-code") + "\n");
    // Both are back in the menu after the private match.
    for (const auto* who : {"a", "b"}) {
        ASSERT_TRUE(waitForFile(dir.path() / (std::string("coins-") + who + ".txt"), seconds(240)))
            << who << "\n"
            << (std::string(who) == "a" ? *a : *b).wait(seconds(1)).output;
    }
    writeFile(go("a"), "go\n");
    // B searches once A's new room exists, so they meet in it.
    const auto roomCreated = [&] {
        const std::string text = readFile(log("a"));
        const auto asked = text.find("Join or create room: ClassicTwoPlayer500\n");
        return asked != std::string::npos && text.find("OnCreatedRoom", asked) != std::string::npos;
    };
    const auto until = std::chrono::steady_clock::now() + seconds(60);
    while (!roomCreated() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(roomCreated()) << readFile(log("a"));
    writeFile(go("b"), "go\n");
    const auto resultA = a->wait(seconds(240));
    const auto resultB = b->wait(seconds(60));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    const std::set<std::string> players{saved("name-a"), saved("name-b")};
    for (const auto* who : {"a", "b"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ((std::set<std::string>{saved(std::string("quick-first-") + who),
                                         saved(std::string("quick-second-") + who)}),
                  players);
    }
}

TEST_F(OnlineMatch, AnOpponentWhoLeavesIsNamedInTheWinnersResults) {
    writeFile(go("a"), "go\n");
    auto a = phone("match-two.phone", "a", {"go=" + go("a").string()});
    auto b = phone("leave-match.phone", "b", {"go=" + go("b").string()});
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    const auto resultB = b->wait(seconds(240));
    const auto resultA = a->wait(seconds(120));
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    EXPECT_EQ(saved("outcome-a"), "You won");
    EXPECT_EQ(saved("first-a"), saved("name-a"));
    EXPECT_EQ(saved("second-a"), saved("name-b") + " left the match");
    EXPECT_NE(readFile(log("a")).find("Player disconnected: "), std::string::npos);
}

TEST_F(OnlineMatch, ALonePhonePlaysAFourPlayerQuickMatchAgainstThreeBotsToItsEnd) {
    writeFile(go("solo"), "go\n");
    auto solo = phone("match-quick-four.phone", "solo", {"go=" + go("solo").string()});
    const auto result = solo->wait(seconds(270));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string me = saved("name-solo");
    std::set<std::string> seats;
    for (const auto* place : {"first", "second", "third", "fourth"}) {
        seats.insert(saved(std::string(place) + "-solo"));
    }
    EXPECT_EQ(seats.size(), 4U);
    EXPECT_EQ(seats.count(me), 1U);
    EXPECT_EQ(seats.count(""), 0U);
    const long long expected = kStartCoins - kFee + quickFourPrize(saved("outcome-solo"), kFee);
    EXPECT_EQ(resultCoins(saved("result-solo")), expected - kStartCoins);
    EXPECT_EQ(saved("coins-solo"), menuCoins(expected));
    EXPECT_EQ(storedCoins(server.dataDir()).at(me), expected);
}

TEST_F(OnlineMatch, WhenTheMasterLeavesDuringTheBotWaitTheOtherPhonesMatchStartsWithBots) {
    writeFile(go("a"), "go\n");
    auto a = phone("match-quick-four.phone", "a", {"go=" + go("a").string()});
    auto b = phone("match-quick-four.phone", "b", {"go=" + go("b").string()});
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    // B is in A's room; the room still waits 5 s for more players when A's phone dies.
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "New player joined", *a));
    a->kill();
    const auto result = b->wait(seconds(270));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string nameA = saved("name-a");
    const std::string nameB = saved("name-b");
    std::set<std::string> seats;
    for (const auto* place : {"first", "second", "third", "fourth"}) {
        seats.insert(saved(std::string(place) + "-b"));
    }
    EXPECT_EQ(seats.size(), 4U);
    EXPECT_EQ(seats.count(nameB), 1U);
    EXPECT_EQ(seats.count(nameA), 0U);  // three bots took the other seats
    EXPECT_NE(readFile(log("b")).find("Im new master client"), std::string::npos);
    const auto stored = storedCoins(server.dataDir());
    EXPECT_EQ(stored.at(nameA), kStartCoins);  // never played, never charged
    EXPECT_EQ(stored.at(nameB), kStartCoins - kFee + quickFourPrize(saved("outcome-b"), kFee));
}

TEST_F(OnlineMatch, AServerStoppedMidMatchSendsBothPhonesToTheLoginAndMovesNoCoins) {
    writeFile(go("a"), "go\n");
    auto a = phone("server-lost-match.phone", "a", {"go=" + go("a").string()});
    auto b = phone("server-lost-match.phone", "b", {"go=" + go("b").string()});
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    ASSERT_TRUE(waitForFile(dir.path() / "in-match-a.txt", seconds(180)))
        << a->wait(seconds(1)).output;
    ASSERT_TRUE(waitForFile(dir.path() / "in-match-b.txt", seconds(180)))
        << b->wait(seconds(1)).output;
    // Both fees are on the server before it goes: the match is under way.
    const std::string nameA = saved("name-a");
    const std::string nameB = saved("name-b");
    const auto charged = [&] {
        const auto stored = storedCoins(server.dataDir());
        return stored.count(nameA) == 1 && stored.at(nameA) == kStartCoins - kFee &&
               stored.count(nameB) == 1 && stored.at(nameB) == kStartCoins - kFee;
    };
    const auto until = std::chrono::steady_clock::now() + seconds(60);
    while (!charged() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(charged());
    ASSERT_TRUE(server.stop());

    const auto resultA = a->wait(seconds(240));
    const auto resultB = b->wait(seconds(60));
    EXPECT_EQ(resultA.exitCode, 0) << resultA.output;
    EXPECT_EQ(resultB.exitCode, 0) << resultB.output;
    for (const auto* who : {"a", "b"}) {
        EXPECT_NE(readFile(log(who)).find("Disconnected from roomlink"), std::string::npos) << who;
    }
    // Nobody finished: the fees are gone and no prize came from nowhere.
    const auto stored = storedCoins(server.dataDir());
    EXPECT_EQ(stored.at(nameA), kStartCoins - kFee);
    EXPECT_EQ(stored.at(nameB), kStartCoins - kFee);
}

}  // namespace
}  // namespace ludo::e2e
