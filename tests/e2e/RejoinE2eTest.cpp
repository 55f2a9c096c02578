// Back into a running match, end to end: ludo-server and headless phones as separate processes.
// A phone killed mid-match and started again with the same data folder comes back to its seat
// and both play to the end; one away past the server's player-ttl is a leaver. The server runs
// its turn timer at the phones' time scale, so the turns of a phone that is gone pass quickly.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kStartCoins = 5000;
constexpr int kFee = 500;
constexpr const char* kMatchRuns = "Match phase: waiting at the start barrier -> playing";

class Rejoin : public ::testing::Test {
protected:
    explicit Rejoin(const std::string& ttl = "120")
        : server(dir.path() / "server", 0, {"--match-time-scale", "20", "--player-ttl", ttl}) {}

    TempDir dir;
    ServerProcess server;

    std::unique_ptr<Process> phone(const std::string& script, const std::string& who,
                                   std::vector<std::string> vars = {}) {
        vars.push_back("out=" + dir.path().string());
        vars.push_back("who=" + who);
        vars.push_back("go=" + go(who).string());
        return startPhone(server.address(), scriptPath(script), dir.path() / who, scriptVars(vars));
    }
    std::filesystem::path log(const std::string& who) const {
        return dir.path() / who / "phone-1" / "log.txt";
    }
    std::string saved(const std::string& name) const {
        return firstLine(readFile(dir.path() / (name + ".txt")));
    }
    std::filesystem::path go(const std::string& who) const { return dir.path() / ("go-" + who); }
    void awaitLog(const std::string& who, const std::string& text, Process& running,
                  seconds limit = seconds(180)) {
        ASSERT_TRUE(waitForFile(log(who), limit, text))
            << who << " never logged \"" << text << "\"\n"
            << running.wait(seconds(1)).output;
    }
    // A moment of the match that differs from run to run.
    static milliseconds someTurn() {
        std::random_device device;
        return milliseconds(std::uniform_int_distribution<int>(200, 4000)(device));
    }
    // A and B meet in a two-seat room; both are in the match when this returns.
    void startTwoSeatMatch(std::unique_ptr<Process>& a, std::unique_ptr<Process>& b) {
        writeFile(go("a"), "go\n");
        a = phone("match-two.phone", "a");
        b = phone("match-two.phone", "b");
        ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
        writeFile(go("b"), "go\n");
        ASSERT_NO_FATAL_FAILURE(awaitLog("b", kMatchRuns, *b));
    }
    // The phone's game is killed, and started again `after` later with the same data folder.
    std::unique_ptr<Process> killAndRestart(std::unique_ptr<Process>& running,
                                            const std::string& who, const std::string& script,
                                            seconds after) {
        std::this_thread::sleep_for(someTurn());
        running->kill();
        std::filesystem::rename(
            log(who), dir.path() / (who + "-before-kill-" + std::to_string(kills_++) + ".txt"));
        std::this_thread::sleep_for(after);
        return phone(script, who);
    }
    long long stored(const std::string& who) {
        return storedCoins(server.dataDir()).at(saved("name-" + who));
    }
    int kills_ = 0;
};

TEST_F(Rejoin, AKilledPhoneRestartedTenSecondsLaterPlaysItsMatchToTheEnd) {
    std::unique_ptr<Process> a;
    std::unique_ptr<Process> b;
    ASSERT_NO_FATAL_FAILURE(startTwoSeatMatch(a, b));
    auto back = killAndRestart(b, "b", "rejoin-two.phone", seconds(10));
    const auto resultB = back->wait(seconds(270));
    const auto resultA = a->wait(seconds(120));
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output << readFile(log("b"));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    EXPECT_NE(readFile(log("b")).find("Rejoining "), std::string::npos);
    EXPECT_NE(readFile(log("a")).find("Reconnecting: "), std::string::npos);
    EXPECT_NE(readFile(log("a")).find("Back: "), std::string::npos);
    // The same finishing order on both phones; each account's coins moved by the fee once and
    // by the prize of its place once, on the phones and on the server.
    EXPECT_EQ(saved("first-a"), saved("first-b"));
    EXPECT_EQ(saved("second-a"), saved("second-b"));
    const std::set<std::string> names{saved("name-a"), saved("name-b")};
    EXPECT_EQ(names, (std::set<std::string>{saved("first-a"), saved("second-a")}));
    for (const std::string who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const bool won = saved("name-" + who) == saved("first-a");
        const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
        EXPECT_EQ(std::stoll(saved("result-" + who)), expected - kStartCoins);
        EXPECT_EQ(saved("coins-" + who), menuCoins(expected));
        EXPECT_EQ(stored(who), expected);
    }
}

TEST_F(Rejoin, AMatchThatEndedWhileThePhoneWasAwayIsToldAndPaidOnce) {
    writeFile(go("a"), "go\n");
    auto a = phone("leave-on-signal.phone", "a");
    auto b = phone("match-two.phone", "b");
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    ASSERT_NO_FATAL_FAILURE(awaitLog("b", kMatchRuns, *b));
    b->kill();
    std::filesystem::rename(log("b"), dir.path() / "b-before-kill.txt");
    // A leaves while B is away: B, alone in play, wins.
    writeFile(dir.path() / "leave-a.txt", "leave\n");
    const auto resultA = a->wait(seconds(120));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    const long long won = kStartCoins - kFee + 2 * kFee;
    const auto resultB = phone("rejoin-ended.phone", "b")->wait(seconds(120));
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output << readFile(log("b"));
    EXPECT_EQ(saved("ended-b"), "Your match ended while you were away: 1st place, +1000");
    EXPECT_EQ(saved("coins-b"), menuCoins(won));
    EXPECT_EQ(stored("b"), won);
    // Started once more: the match is told no more, and its prize is not paid again.
    std::filesystem::rename(log("b"), dir.path() / "b-told.txt");
    const auto again = phone("rejoin-too-late.phone", "b")->wait(seconds(120));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(saved("coins-b"), menuCoins(won));
    EXPECT_EQ(stored("b"), won);
    EXPECT_EQ(stored("a"), kStartCoins - kFee);
}

class RejoinTooLate : public Rejoin {
protected:
    RejoinTooLate() : Rejoin("4") {}
};

TEST_F(RejoinTooLate, APhoneAwayPastThePlayerTtlIsALeaverAndTheOtherWins) {
    std::unique_ptr<Process> a;
    std::unique_ptr<Process> b;
    ASSERT_NO_FATAL_FAILURE(startTwoSeatMatch(a, b));
    auto late = killAndRestart(b, "b", "rejoin-too-late.phone", seconds(8));
    const auto resultA = a->wait(seconds(120));
    const auto resultB = late->wait(seconds(120));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output << readFile(log("b"));
    EXPECT_EQ(saved("outcome-a"), "You won");
    EXPECT_EQ(saved("second-a"), saved("name-b") + " left the match");
    EXPECT_EQ(stored("a"), kStartCoins - kFee + 2 * kFee);
    EXPECT_EQ(stored("b"), kStartCoins - kFee);
    EXPECT_EQ(saved("coins-b"), menuCoins(kStartCoins - kFee));
    EXPECT_NE(readFile(log("b")).find("No match to rejoin"), std::string::npos);
}

TEST_F(Rejoin, AFourSeatMatchOfTwoPhonesAndTwoBotsTakesOnePhoneBackTwice) {
    writeFile(go("a"), "go\n");
    auto a = phone("match-quick-four.phone", "a");
    auto b = phone("match-quick-four.phone", "b");
    ASSERT_NO_FATAL_FAILURE(awaitLog("a", "OnCreatedRoom", *a));
    writeFile(go("b"), "go\n");
    ASSERT_NO_FATAL_FAILURE(awaitLog("b", kMatchRuns, *b));
    auto back = killAndRestart(b, "b", "rejoin-quick-four.phone", seconds(3));
    ASSERT_NO_FATAL_FAILURE(awaitLog("b", "Rejoining ", *back));
    auto again = killAndRestart(back, "b", "rejoin-quick-four.phone", seconds(3));
    const auto resultB = again->wait(seconds(270));
    const auto resultA = a->wait(seconds(120));
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output << readFile(log("b"));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    // The two players' places agree on both phones (the bots' names are each phone's own).
    const std::string nameA = saved("name-a");
    const std::string nameB = saved("name-b");
    for (const auto* place : {"first", "second", "third", "fourth"}) {
        const std::string onA = saved(std::string(place) + "-a");
        const std::string onB = saved(std::string(place) + "-b");
        if (onA == nameA || onA == nameB) {
            EXPECT_EQ(onA, onB) << place;
        }
    }
    EXPECT_EQ(stored("a"), kStartCoins - kFee + quickFourPrize(saved("outcome-a"), kFee));
    EXPECT_EQ(stored("b"), kStartCoins - kFee + quickFourPrize(saved("outcome-b"), kFee));
}

}  // namespace
}  // namespace ludo::e2e
