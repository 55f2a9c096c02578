// Headless phones (`ludo-sim phone`) against a real ludo-server through the fault proxy, each a
// separate process: a whole match over a slow network that stalls, the chat connection cut
// again and again, the server killed mid-match, a phone's connection cut. The driver reads what
// the phones showed and what the server stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "FaultProcesses.h"
#include "RawWsClient.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using test::RawWsClient;

constexpr long long kStartCoins = 5000;
constexpr long long kFee = 500;
constexpr const char* kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
// The chat statuses the game sets: offline, and online in the menu.
constexpr int kOffline = 0;
constexpr int kOnline = 2;

std::string faultScript(const std::string& name) {
    return std::string(LUDO_FAULT_SCRIPTS) + "/" + name;
}

std::string e2eScript(const std::string& name) {
    return std::string(LUDO_E2E_SCRIPTS) + "/" + name;
}

class PhoneFault : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>(dir.path() / "server");

    std::unique_ptr<Process> phone(const std::string& address, const std::string& script,
                                   const std::string& who, std::vector<std::string> vars = {}) {
        vars.push_back("out=" + dir.path().string());
        vars.push_back("who=" + who);
        return startPhone(address, script, dir.path() / who, scriptVars(vars));
    }
    std::filesystem::path log(const std::string& who) const {
        return dir.path() / who / "phone-1" / "log.txt";
    }
    std::string saved(const std::string& name) const {
        return firstLine(readFile(dir.path() / (name + ".txt")));
    }
    std::filesystem::path go(const std::string& who) const { return dir.path() / ("go-" + who); }
    // Waits for a file a phone saves; a phone that stopped first fails at once, with its output.
    void awaitFile(const std::string& name, Process& running) {
        const auto file = dir.path() / (name + ".txt");
        eventually([&] { return std::filesystem::exists(file) || !running.running(); },
                   seconds(240));
        ASSERT_TRUE(std::filesystem::exists(file)) << "no " << name << "\n"
                                                   << running.wait(seconds(1)).output;
    }
    // Two phones in one Two Players room: A creates it, B searches once it exists.
    std::pair<std::unique_ptr<Process>, std::unique_ptr<Process>> twoPhonesMeet(
        const std::string& address, const std::string& script) {
        writeFile(go("a"), "go\n");
        auto a = phone(address, script, "a", {"go=" + go("a").string()});
        auto b = phone(address, script, "b", {"go=" + go("b").string()});
        EXPECT_TRUE(waitForFile(log("a"), seconds(240), "OnCreatedRoom"))
            << a->wait(seconds(1)).output;
        writeFile(go("b"), "go\n");
        return {std::move(a), std::move(b)};
    }
    bool bothCharged() {
        const auto stored = storedCoins(server->dataDir());
        for (const auto* who : {"name-a", "name-b"}) {
            const auto it = stored.find(saved(who));
            if (it == stored.end() || it->second != kStartCoins - kFee) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PhoneFault, AMatchThroughASlowJitteryNetworkThatStallsEndsAlikeOnBothPhonesAndPays) {
    FaultProxyProcess proxy(dir.path(), server->port(), {"--latency", "150", "--jitter", "50"});
    auto [a, b] = twoPhonesMeet(proxy.address(), faultScript("match-slow.phone"));
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-match-a", *a));
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-match-b", *b));
    // Both realtime connections hold everything for two seconds, mid-match.
    EXPECT_EQ(proxy.command("stall path=/realtime 2000").rfind("ok", 0), 0u);
    const auto resultA = a->wait(seconds(300));
    const auto resultB = b->wait(seconds(120));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    EXPECT_NE(proxy.log().find("action=stall"), std::string::npos) << proxy.log();

    // Both boards agree on the finishing order, and it names the two players.
    EXPECT_EQ(saved("first-a"), saved("first-b"));
    EXPECT_EQ(saved("second-a"), saved("second-b"));
    EXPECT_EQ((std::set<std::string>{saved("name-a"), saved("name-b")}),
              (std::set<std::string>{saved("first-a"), saved("second-a")}));
    // The winner takes both fees; each phone's results, its menu and the server say so.
    const auto stored = storedCoins(server->dataDir());
    long long total = 0;
    for (const auto* who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const std::string name = saved(std::string("name-") + who);
        const bool won = name == saved("first-a");
        const long long expected = kStartCoins - kFee + (won ? 2 * kFee : 0);
        EXPECT_EQ(std::stoll(saved(std::string("result-") + who)), expected - kStartCoins);
        EXPECT_EQ(saved(std::string("coins-") + who), menuCoins(expected));
        ASSERT_EQ(stored.count(name), 1u);
        EXPECT_EQ(stored.at(name), expected);
        total += stored.at(name);
    }
    EXPECT_EQ(total, 2 * kStartCoins);  // the fees went to the winner, nothing else moved
}

TEST_F(PhoneFault, AFourSeatMatchOfTwoPhonesAndTwoBotsThroughASlowJitteryNetworkEndsAlike) {
    FaultProxyProcess proxy(dir.path(), server->port(), {"--latency", "150", "--jitter", "50"});
    auto [a, b] = twoPhonesMeet(proxy.address(), e2eScript("match-quick-four.phone"));
    const auto resultA = a->wait(seconds(360));
    const auto resultB = b->wait(seconds(120));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;

    // Bots are named anew on each phone, so the phones must agree on where the two players
    // finished and that the other two places went to bots.
    const std::set<std::string> humans{saved("name-a"), saved("name-b")};
    const auto order = [&](const std::string& who) {
        std::vector<std::string> places;
        for (const auto* place : {"first", "second", "third", "fourth"}) {
            const std::string name = saved(std::string(place) + "-" + who);
            EXPECT_FALSE(name.empty()) << place << " on " << who;
            places.push_back(humans.count(name) ? name : "(bot)");
        }
        return places;
    };
    const auto orderA = order("a");
    EXPECT_EQ(orderA, order("b"));
    EXPECT_EQ(std::count(orderA.begin(), orderA.end(), "(bot)"), 2);

    const auto stored = storedCoins(server->dataDir());
    for (const auto* who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const std::string name = saved(std::string("name-") + who);
        const long long expected =
            kStartCoins - kFee + quickFourPrize(saved(std::string("outcome-") + who), kFee);
        EXPECT_EQ(saved(std::string("coins-") + who), menuCoins(expected));
        ASSERT_EQ(stored.count(name), 1u);
        EXPECT_EQ(stored.at(name), expected);
    }
}

// Chat frames of a watcher following `user`'s presence: the statuses it was sent, in order.
class PresenceWatcher {
public:
    PresenceWatcher(std::uint16_t port, const Guest& watcher, const std::string& user)
        : user_(user), ws_(port, "/chat") {
        const auto token = callApi(port, "auth-token", {{"appId", kChatApp}}, watcher.ticket);
        if (token.status != 200) {
            throw std::runtime_error("no chat token: " + token.body.dump());
        }
        ws_.send(json{
            {"op", "auth"},
            {"userId", watcher.playerId},
            {"appId", kChatApp},
            {"appVersion", "1.4"},
            {"authType", "custom"},
            {"authParameters", {{"username", watcher.playerId}, {"Token", token.body["token"]}}}}
                     .dump());
        if (!ws_.waitFor("connected", 60)) {
            throw std::runtime_error("the watcher's chat did not connect");
        }
        ws_.send(json{{"op", "addFriends"}, {"users", {user}}}.dump());
    }
    // Waits for a status of the user equal to `status`.
    bool sees(int status, double secondsLimit) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(secondsLimit));
        while (std::chrono::steady_clock::now() < until) {
            const auto frame = ws_.waitFor("status", 1);
            if (frame && (*frame)["user"] == user_ && (*frame)["status"] == status) {
                return true;
            }
        }
        return false;
    }

    // The user's statuses received so far, in order.
    std::vector<int> received() {
        std::vector<int> statuses;
        while (const auto frame = ws_.next(0.5)) {
            if ((*frame)["op"] == "status" && (*frame)["user"] == user_) {
                statuses.push_back((*frame)["status"]);
            }
        }
        return statuses;
    }

private:
    std::string user_;
    RawWsClient ws_;
};

TEST_F(PhoneFault, AChatConnectionCutAgainAndAgainComesBackWithBackoffAndPresenceReturns) {
    FaultProxyProcess proxy(dir.path(), server->port());
    auto running = phone(proxy.address(), faultScript("chat-cut.phone"), "p");
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-menu", *running));
    // The phone's guest account, signed in by the driver too, befriends a watcher: the watcher
    // then follows the phone's presence.
    const json prefs = json::parse(readFile(dir.path() / "p" / "phone-1" / "preferences.json"));
    ASSERT_TRUE(prefs.contains("unique_identifier")) << prefs.dump();
    const std::string customId = prefs["unique_identifier"];
    const Guest me = guestLogin(server->port(), customId);
    const Guest watcher = guestLogin(server->port(), "presence-watcher");
    ASSERT_EQ(
        callApi(server->port(), "friends/add", {{"friendPlayerId", watcher.playerId}}, me.ticket)
            .status,
        200);
    PresenceWatcher presence(server->port(), watcher, me.playerId);
    ASSERT_TRUE(presence.sees(kOnline, 60));

    // 25 s of cutting every chat connection the moment it is seen.
    std::set<std::string> cut;
    const auto until = std::chrono::steady_clock::now() + seconds(25);
    while (std::chrono::steady_clock::now() < until) {
        const std::string reply = proxy.command("cut path=/chat rst");
        if (reply.rfind("ok ", 0) == 0) {
            std::istringstream numbers(reply.substr(3));
            for (std::string n; numbers >> n;) {
                cut.insert(n);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Backoff of 1, 2, 4, 8, 16 s (halved at most by jitter): a handful, never a tight loop.
    EXPECT_GE(cut.size(), 3u) << proxy.log();
    EXPECT_LE(cut.size(), 9u) << proxy.log();
    const std::vector<int> during = presence.received();
    EXPECT_NE(std::find(during.begin(), during.end(), kOffline), during.end());  // seen offline

    // Left alone, the chat comes back within the capped delay, and so does the presence.
    if (during.empty() || during.back() != kOnline) {
        EXPECT_TRUE(presence.sees(kOnline, 90));
    }
    writeFile(dir.path() / "done.txt", "done\n");
    const auto result = running->wait(seconds(120));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFile(log("p")).find("Chat reconnect in"), std::string::npos);
}

TEST_F(PhoneFault, AServerKilledMidMatchSendsPhonesToTheLoginWhichSignInAgainAndKeepTheCoins) {
    auto [a, b] = twoPhonesMeet(server->address(), faultScript("server-killed-match.phone"));
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-match-a", *a));
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-match-b", *b));
    // Both fees are stored before the server dies: the match is under way.
    ASSERT_TRUE(eventually([&] { return bothCharged(); }, seconds(60)));
    const std::uint16_t port = server->port();
    server->kill();
    const HeldPort held(port);  // no other test's server takes it while this one is down

    for (const auto* who : {"a", "b"}) {
        ASSERT_NO_FATAL_FAILURE(awaitFile(std::string("lost-") + who, who[0] == 'a' ? *a : *b));
        EXPECT_EQ(saved(std::string("lost-") + who),
                  "The server cannot be reached. The game keeps trying and signs you in again as "
                  "soon as it is back.");
    }
    server = std::make_unique<ServerProcess>(dir.path() / "server", port);
    const auto resultA = a->wait(seconds(240));
    const auto resultB = b->wait(seconds(120));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    for (const auto* who : {"a", "b"}) {
        SCOPED_TRACE(who);
        const std::string text = readFile(log(who));
        EXPECT_NE(text.find("Disconnected from roomlink"), std::string::npos);
        EXPECT_NE(text.find("Signing in again in"), std::string::npos);
        // The same account, and the coins the server kept: the fee, charged once, nothing back.
        EXPECT_EQ(saved(std::string("back-") + who), saved(std::string("name-") + who));
        EXPECT_EQ(saved(std::string("coins-") + who), menuCoins(kStartCoins - kFee));
    }
    EXPECT_TRUE(bothCharged()) << "stored coins changed after the restart";
}

TEST_F(PhoneFault, APhoneWhoseConnectionIsCutSaysSoAndSignsInAgainByItself) {
    FaultProxyProcess proxy(dir.path(), server->port());
    auto running = phone(proxy.address(), faultScript("realtime-cut.phone"), "p");
    ASSERT_NO_FATAL_FAILURE(awaitFile("in-menu", *running));
    ASSERT_TRUE(eventually(
        [&] { return proxy.command("list").find("/realtime open") != std::string::npos; },
        seconds(60)))
        << proxy.command("list");
    // A slow network from now on: the window stays long enough to be read.
    EXPECT_EQ(proxy.command("latency 300 0").rfind("ok", 0), 0u);
    EXPECT_EQ(proxy.command("cut path=/realtime rst").rfind("ok", 0), 0u);
    const auto result = running->wait(seconds(240));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(saved("lost"), "The connection to the server was lost. Signing you in again...");
    EXPECT_EQ(saved("back-in-menu"), saved("in-menu"));  // the same account
    const std::string text = readFile(log("p"));
    EXPECT_NE(text.find("Disconnected from roomlink"), std::string::npos) << text;
}

}  // namespace
}  // namespace ludo::e2e
