// Two ludo-server nodes on one PostgreSQL database from end to end, with headless phones
// (`ludo-sim phone`) as separate processes: a phone signed in on one node comes back signed in
// on the other with what it did there; friends on different nodes see each other's presence and
// a challenge, and since a room stays on the node that hosts it, a challenge into a room of the
// other node ends with the game's failed-to-join window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

#include "E2eProcesses.h"
#include "TempPostgres.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;
using std::chrono::seconds;

// A node drops a silent chat connection after this long (ludo-server's default heartbeat
// timeout); a friend who quits is "Offline" by then at the latest.
constexpr auto kHeartbeatTimeout = seconds(20);

class Nodes : public ::testing::Test {
protected:
    void SetUp() override {
        test::TempPostgres* postgres = test::TempPostgres::shared();
        if (postgres == nullptr) {
            GTEST_SKIP() << test::TempPostgres::why();
        }
        const std::vector<std::string> store{"--store", postgres->freshDatabaseUrl()};
        nodeA = std::make_unique<ServerProcess>(dir.path() / "node-a", 0, store);
        nodeB = std::make_unique<ServerProcess>(dir.path() / "node-b", 0, store);
    }

    // `out` is where the script writes its files: the test's folder unless given.
    std::unique_ptr<Process> start(const ServerProcess& node, const std::string& script,
                                   const std::string& device, std::vector<std::string> vars = {},
                                   std::filesystem::path out = {}) {
        vars.insert(vars.begin(), "out=" + (out.empty() ? dir.path() : out).string());
        return startPhone(node.address(), scriptPath(script), dir.path() / device,
                          scriptVars(vars));
    }
    ProcessResult run(const ServerProcess& node, const std::string& script,
                      const std::string& device, std::vector<std::string> vars = {},
                      std::filesystem::path out = {}) {
        return start(node, script, device, std::move(vars), std::move(out))->wait();
    }
    std::string identifierOf(const std::string& device) const {
        return json::parse(readFile(dir.path() / device / "phone-1" / "preferences.json"))
            .value("unique_identifier", "");
    }

    // The device's guest account signed in on `node` over the API: its player id and a session
    // of its own, as the game would have there.
    std::pair<std::string, std::string> signIn(const ServerProcess& node,
                                               const std::string& device) const {
        const auto [status, body] = postApi(
            node.port(), "login/custom-id",
            json{{"titleId", "5E1A7"}, {"customId", identifierOf(device)}, {"createAccount", false}}
                .dump());
        EXPECT_EQ(status, 200) << body;
        const json reply = json::parse(body, nullptr, false);
        return {reply.value("playerId", ""), reply.value("sessionTicket", "")};
    }
    std::string storedCoins(const ServerProcess& node, const std::string& device) const {
        const auto [player, ticket] = signIn(node, device);
        const auto [status, body] =
            postApi(node.port(), "user-data/read",
                    json{{"playerId", player}, {"keys", {"Coins"}}}.dump(), ticket);
        EXPECT_EQ(status, 200) << body;
        return json::parse(body)["data"]["Coins"].value("value", std::string{});
    }
    std::string logOf(const std::string& device) const {
        return readFile(dir.path() / device / "phone-1" / "log.txt");
    }

    TempDir dir;
    std::unique_ptr<ServerProcess> nodeA;
    std::unique_ptr<ServerProcess> nodeB;
};

TEST_F(Nodes, APhoneSignedInOnOneNodeComesBackSignedInOnTheOtherWithWhatItDidThere) {
    const auto first = run(*nodeA, "guest-new.phone", "device");
    ASSERT_EQ(first.exitCode, 0) << first.output << nodeA->log();
    const std::string name = firstLine(readFile(dir.path() / "guest-name-1.txt"));
    const std::string identifier = identifierOf("device");
    ASSERT_FALSE(identifier.empty());

    // The kept login, the same name and the same coins, from the other node.
    const auto again = run(*nodeB, "guest-returning.phone", "device", {"name=" + name});
    ASSERT_EQ(again.exitCode, 0) << again.output << nodeB->log();
    EXPECT_EQ(identifierOf("device"), identifier);
    EXPECT_EQ(nodeB->log().find("new account"), std::string::npos) << nodeB->log();

    // Coins bought on A are what B holds and shows.
    const auto bought = run(*nodeA, "menu-buy.phone", "device",
                            {"pack=1", "product=ludo_1000_coins", "answer=confirm", "coins=6 000"});
    ASSERT_EQ(bought.exitCode, 0) << bought.output << nodeA->log();
    EXPECT_EQ(storedCoins(*nodeB, "device"), "6000");
    const auto shown = run(*nodeB, "menu-coins.phone", "device", {"coins=6 000"});
    EXPECT_EQ(shown.exitCode, 0) << shown.output << nodeB->log();
    EXPECT_EQ(identifierOf("device"), identifier);
}

TEST_F(Nodes, FriendsOnTwoNodesSeePresenceAndAChallengeIntoARoomOfTheOtherNodeIsRefusedClearly) {
    // Each phone's first run makes its guest on its own node.
    auto firstA = start(*nodeA, "guest-new.phone", "a", {}, dir.path() / "a");
    const auto firstB = run(*nodeB, "guest-new.phone", "b", {}, dir.path() / "b");
    ASSERT_EQ(firstB.exitCode, 0) << firstB.output;
    const auto firstAResult = firstA->wait();
    ASSERT_EQ(firstAResult.exitCode, 0) << firstAResult.output;
    const std::string aname = firstLine(readFile(dir.path() / "a" / "guest-name-1.txt"));
    const std::string bname = firstLine(readFile(dir.path() / "b" / "guest-name-1.txt"));

    // They befriend each other as the game does when a request is accepted: each adds the other
    // with his own session, on his own node.
    const auto [aId, aTicket] = signIn(*nodeA, "a");
    const auto [bId, bTicket] = signIn(*nodeB, "b");
    const auto addedB =
        postApi(nodeA->port(), "friends/add", json{{"friendPlayerId", bId}}.dump(), aTicket);
    ASSERT_EQ(addedB.first, 200) << addedB.second;
    const auto addedA =
        postApi(nodeB->port(), "friends/add", json{{"friendPlayerId", aId}}.dump(), bTicket);
    ASSERT_EQ(addedA.first, 200) << addedA.second;

    const auto out = dir.path();
    auto a = start(*nodeA, "nodes-challenger.phone", "a", {"bname=" + bname});
    auto b = start(*nodeB, "nodes-challenged.phone", "b", {"aname=" + aname});
    const ProcessResult bResult = b->wait(seconds(420));
    ASSERT_EQ(bResult.exitCode, 0) << bResult.output << "\nA so far:\n"
                                   << a->wait(seconds(1)).output << nodeB->log();
    const auto quit = std::chrono::steady_clock::now();
    writeFile(out / "b-quit.txt", "quit\n");
    const ProcessResult aResult = a->wait(seconds(180));
    ASSERT_EQ(aResult.exitCode, 0) << aResult.output << nodeA->log();
    EXPECT_LE(std::chrono::steady_clock::now() - quit, kHeartbeatTimeout + seconds(10));
    EXPECT_EQ(firstLine(readFile(out / "a-saw-online.txt")), "Online");
    EXPECT_EQ(firstLine(readFile(out / "a-saw-offline.txt")), "Offline");

    // B asked his own node for A's room, which lives on A's node only, and was told no.
    const std::string code = firstLine(readFile(out / "challenge-code.txt"));
    ASSERT_TRUE(isRoomCode(code)) << code;
    const std::string bLog = logOf("b");
    const auto joined = bLog.find("Join room: " + code);
    ASSERT_NE(joined, std::string::npos) << bLog;
    EXPECT_NE(bLog.find("Failed to join room", joined), std::string::npos) << bLog;
    EXPECT_EQ(logOf("a").find("New player joined"), std::string::npos);
}

}  // namespace
}  // namespace ludo::e2e
