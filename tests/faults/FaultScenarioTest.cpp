// Network faults between players and a real ludo-server, each a separate process: the fault
// proxy in front of the server, WebSocket clients of the room protocol and headless phones
// behind it.

#include <gtest/gtest.h>

#include "FaultProcesses.h"
#include "RawWsClient.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;
using test::RawWsClient;

constexpr double kWait = 60;  // seconds: generous, for a loaded machine

std::string faultScript(const std::string& name) {
    return std::string(LUDO_FAULT_SCRIPTS) + "/" + name;
}

json hello(const std::string& userId, const std::string& token) {
    return {{"op", "hello"},
            {"v", 1},
            {"appId", "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90"},
            {"userId", userId},
            {"params", {{"username", userId}, {"Token", token}}}};
}

// A guest's realtime connection on `port` (the server's or the proxy's), in room `room`.
struct Player {
    Guest guest;
    std::unique_ptr<RawWsClient> ws;
    int actor = 0;
};

Player inRoom(std::uint16_t serverPort, std::uint16_t viaPort, const std::string& name,
              const std::string& room, bool create) {
    Player player;
    player.guest = guestLogin(serverPort, name);
    player.ws = std::make_unique<RawWsClient>(viaPort);
    player.ws->send(hello(player.guest.playerId, realtimeToken(serverPort, player.guest)));
    if (!player.ws->waitFor("welcome", kWait)) {
        throw std::runtime_error("no welcome for " + name);
    }
    player.ws->send(
        create ? json{{"op", "createRoom"}, {"name", room}, {"options", {{"maxPlayers", 4}}}}
               : json{{"op", "joinRoom"}, {"name", room}});
    const auto joined = player.ws->waitFor("joinedRoom", kWait);
    if (!joined) {
        throw std::runtime_error(name + " did not get into " + room);
    }
    player.actor = (*joined)["room"]["actor"];
    return player;
}

// The actor of the next playerLeft `player` sees.
std::optional<int> nextLeaver(Player& player) {
    const auto left = player.ws->waitFor("playerLeft", kWait);
    return left ? std::optional<int>((*left)["actor"].get<int>()) : std::nullopt;
}

class FaultScenario : public ::testing::Test {
protected:
    explicit FaultScenario(std::vector<std::string> serverArgs = {})
        : server(dir.path() / "server", 0, std::move(serverArgs)) {}
    TempDir dir;
    ServerProcess server;
};

// Everyone else stays and plays on: an event still goes round among them.
void expectRoomPlaysOn(Player& from, Player& to) {
    from.ws->send(json{{"op", "raise"}, {"code", 7}, {"content", 42}});
    const auto event = to.ws->waitFor("event", kWait);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["content"], 42);
}

TEST_F(FaultScenario, ACutConnectionLeavesTheRoomAtOnceAndTheOthersPlayOn) {
    for (const char* how : {"rst", "fin"}) {
        SCOPED_TRACE(how);
        FaultProxyProcess proxy(dir.path(), server.port());
        const std::string room = std::string("cut-") + how;
        Player a = inRoom(server.port(), server.port(), std::string("A-") + how, room, true);
        Player b = inRoom(server.port(), proxy.port(), std::string("B-") + how, room, false);
        Player c = inRoom(server.port(), server.port(), std::string("C-") + how, room, false);
        EXPECT_EQ(proxy.command(std::string("cut path=/realtime ") + how), "ok 1");
        EXPECT_EQ(nextLeaver(a), b.actor);
        EXPECT_EQ(nextLeaver(c), b.actor);
        EXPECT_TRUE(b.ws->waitClosed(kWait));  // the cut player's side knows at once
        expectRoomPlaysOn(a, c);
    }
}

class HalfOpenScenario : public FaultScenario {
protected:
    HalfOpenScenario() : FaultScenario({"--heartbeat-timeout", "5"}) {}
};

TEST_F(HalfOpenScenario, TheServerDropsASilentlyDeadConnectionAfterItsHeartbeatTimeout) {
    FaultProxyProcess proxy(dir.path(), server.port());
    Player a = inRoom(server.port(), server.port(), "A", "half-open", true);
    Player b = inRoom(server.port(), proxy.port(), "B", "half-open", false);
    Player c = inRoom(server.port(), server.port(), "C", "half-open", false);
    EXPECT_EQ(proxy.command("half-open path=/realtime"), "ok 1");
    // Everyone goes on talking; B's pings reach nobody, and nothing comes back to say so.
    std::atomic<bool> talking{true};
    std::thread pinger([&] {
        for (int t = 0; talking; ++t) {
            for (Player* p : {&a, &b, &c}) {
                p->ws->send(json{{"op", "ping"}, {"t", t}});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto leaver = nextLeaver(a);
    talking = false;
    pinger.join();
    EXPECT_EQ(leaver, b.actor);
    EXPECT_EQ(nextLeaver(c), b.actor);
    EXPECT_FALSE(b.ws->waitClosed(0.2));  // the close never crossed the dead link
    EXPECT_NE(server.log().find("heartbeat timeout"), std::string::npos) << server.log();
    EXPECT_TRUE(eventually(
        [&] { return proxy.command("list").find("half-open,server-closed") != std::string::npos; },
        std::chrono::seconds(30)))
        << proxy.command("list");
    expectRoomPlaysOn(a, c);
}

TEST_F(FaultScenario, PhonesReachTheMenuThroughASlowJitteryNetwork) {
    FaultProxyProcess proxy(dir.path(), server.port(), {"--latency", "150", "--jitter", "50"});
    const auto out = dir.path() / "out";
    const auto result =
        runPhone(proxy.address(), faultScript("slow-network.phone"), dir.path() / "phones",
                 {"--phones", "2", "--var", "out=" + out.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("2 phones passed"), std::string::npos) << result.output;
    EXPECT_NE(proxy.log().find("accepted conn="), std::string::npos);  // it did go through
}

}  // namespace
}  // namespace ludo::e2e
