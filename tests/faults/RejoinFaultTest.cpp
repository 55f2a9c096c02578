// A phone whose connection is held by the fault proxy for 30 s in a running match: the server
// drops it and keeps its seat, its turns pass by the server's timer, and the phone, signed in
// again by itself, comes back to its seat; both phones play to the end alike and are paid once.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "FaultProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

constexpr int kStartCoins = 5000;
constexpr int kFee = 500;

std::string rejoinScript(const std::string& name) {
    return std::string(LUDO_FAULT_SCRIPTS) + "/" + name;
}

// The test and the phones exchange state through files in dir: the test writes go- files, and the
// phones leave their logs and saved values there. The server's data lies inside dir too, so dir
// must stay declared before server: members are built in this order and destroyed in reverse.
class RejoinFault : public ::testing::Test {
protected:
    TempDir dir;
    ServerProcess server{dir.path() / "server", 0, {"--match-time-scale", "20", "--player-ttl", "120"}};

    // Both phones share one out directory, so the who suffix is what keeps files such as coins-a
    // and coins-b apart.
    std::unique_ptr<Process> phone(const std::string& address, const std::string& script,
                                   const std::string& who) {
        return startPhone(address, script, dir.path() / who,
                          scriptVars({"out=" + dir.path().string(), "who=" + who,
                                      "go=" + (dir.path() / ("go-" + who)).string()}));
    }
    std::filesystem::path log(const std::string& who) const {
        return dir.path() / who / "phone-1" / "log.txt";
    }
    std::string saved(const std::string& name) const {
        return firstLine(readFile(dir.path() / (name + ".txt")));
    }
};

TEST_F(RejoinFault, APhoneCutOffForThirtySecondsComesBackToItsSeatAndBothFinishAlike) {
    // Phone b alone goes through the proxy; a connects directly, so the stall on /realtime leaves
    // a's connection running.
    FaultProxyProcess proxy(dir.path(), server.port());
    // Written before a starts, whereas go-b waits until a's log shows OnCreatedRoom, so that b has
    // a room to find.
    writeFile(dir.path() / "go-a", "go\n");
    auto a = phone(server.address(), scriptPath("match-two.phone"), "a");
    auto b = phone(proxy.address(), rejoinScript("rejoin-through-cut.phone"), "b");
    ASSERT_TRUE(waitForFile(log("a"), seconds(180), "OnCreatedRoom")) << a->wait(seconds(1)).output;
    writeFile(dir.path() / "go-b", "go\n");
    ASSERT_TRUE(waitForFile(dir.path() / "in-match-b.txt", seconds(180)))
        << b->wait(seconds(1)).output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(proxy.command("stall path=/realtime 30000").rfind("ok", 0), 0u)
        << proxy.command("list");
    const auto resultB = b->wait(seconds(300));
    const auto resultA = a->wait(seconds(120));
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output << readFile(log("b"));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    // Matching results alone would also fit a stall that nobody noticed; these log lines show that
    // the connection was really lost and resumed.
    EXPECT_NE(readFile(log("b")).find("Rejoining "), std::string::npos);
    EXPECT_NE(readFile(log("a")).find("Reconnecting: "), std::string::npos);
    EXPECT_EQ(saved("first-a"), saved("first-b"));
    EXPECT_EQ(saved("second-a"), saved("second-b"));
    // Compared as sets because either phone may win.
    const std::set<std::string> names{saved("name-a"), saved("name-b")};
    EXPECT_EQ(names, (std::set<std::string>{saved("first-a"), saved("second-a")}));
    const auto stored = storedCoins(server.dataDir());
    for (const std::string who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const bool won = saved("name-" + who) == saved("first-a");
        // The winner ends at 5000 - 500 + 1000 = 5500 and its result file holds 500; the loser
        // ends at 4500 with -500. A prize paid twice would give 6500 and fail.
        const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
        EXPECT_EQ(std::stoll(saved("result-" + who)), expected - kStartCoins);
        EXPECT_EQ(saved("coins-" + who), menuCoins(expected));
        EXPECT_EQ(stored.at(saved("name-" + who)), expected);
    }
}

}  // namespace
}  // namespace ludo::e2e
