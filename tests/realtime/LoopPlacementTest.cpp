// The server's I/O threads each serve their own connections: a player who joins a room moves to
// the thread of the players already in it. Real server, real WebSocket clients.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"

namespace ludo::test {
namespace {

using nlohmann::json;

json raise(const std::string& tag, int number) {
    return {{"op", "raise"},
            {"code", 120},
            {"reliable", true},
            {"content", tag + ":" + std::to_string(number)}};
}

// The numbers of the events from each tag a client received, in arrival order, until it has
// `expected` events or the time is up.
std::map<std::string, std::vector<int>> eventsByTag(RawWsClient& client, std::size_t expected) {
    std::map<std::string, std::vector<int>> byTag;
    std::size_t seen = 0;
    while (seen < expected) {
        const auto message = client.waitFor("event", 5);
        if (!message) {
            break;
        }
        const std::string content = (*message)["content"].get<std::string>();
        const auto colon = content.find(':');
        byTag[content.substr(0, colon)].push_back(std::stoi(content.substr(colon + 1)));
        ++seen;
    }
    return byTag;
}

std::vector<int> oneTo(int last) {
    std::vector<int> numbers;
    for (int i = 1; i <= last; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

// The move follows the join reply: poll for it, bounded.
bool eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

double movedConnections(TestServer& server) {
    const std::string text = server.metrics();
    const std::string name = "ludo_connections_moved_total ";
    const auto at = text.find("\n" + name);
    return at == std::string::npos ? 0 : std::stod(text.substr(at + 1 + name.size()));
}

// Each joiner sends its join and, in the same breath, events: some are read before its move and
// some after it, on the other thread. Every event still reaches every other player once, in the
// order it was raised, and the players dealt to the other thread were moved to the room's.
TEST(RoomLoops, JoinersMoveToTheRoomsThreadAndEveryEventArrivesOnceInOrder) {
    TestServer server;  // two I/O threads; connections are dealt to them in turn
    auto master = server.authenticated("loops-master");
    master->send(json{{"op", "createRoom"}, {"name", "loops"}, {"options", {{"maxPlayers", 4}}}});
    ASSERT_TRUE(master->waitFor("joinedRoom"));

    constexpr int kEvents = 25;
    std::vector<std::unique_ptr<RawWsClient>> joiners;
    for (int j = 0; j < 3; ++j) {
        joiners.push_back(server.authenticated("loops-joiner-" + std::to_string(j)));
    }
    for (int j = 0; j < 3; ++j) {
        joiners[j]->send(json{{"op", "joinRoom"}, {"name", "loops"}});
        ASSERT_TRUE(joiners[j]->waitFor("joinedRoom"));
    }
    ASSERT_TRUE(eventually([&] { return movedConnections(server) >= 1.0; }));

    // Everyone raises at once, right after the moves.
    for (int n = 1; n <= kEvents; ++n) {
        master->send(raise("m", n));
        for (int j = 0; j < 3; ++j) {
            joiners[j]->send(raise("j" + std::to_string(j), n));
        }
    }
    const auto atMaster = eventsByTag(*master, 3 * kEvents);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(atMaster.at("j" + std::to_string(j)), oneTo(kEvents)) << "joiner " << j;
    }
    EXPECT_EQ(atMaster.count("m"), 0u);  // never back to the sender
    for (int j = 0; j < 3; ++j) {
        const auto atJoiner = eventsByTag(*joiners[j], 3 * kEvents);
        EXPECT_EQ(atJoiner.at("m"), oneTo(kEvents)) << "joiner " << j;
        for (int other = 0; other < 3; ++other) {
            if (other != j) {
                EXPECT_EQ(atJoiner.at("j" + std::to_string(other)), oneTo(kEvents))
                    << "joiner " << j << " from " << other;
            }
        }
    }
}

// A joiner whose join and first events travel in one write: the events read after the join are
// served on the room's thread, in order, none lost.
TEST(RoomLoops, EventsSentWithTheJoinAreServedInOrderAcrossTheMove) {
    TestServer server;
    auto master = server.authenticated("loops-host");
    auto joiner = server.authenticated("loops-guest");  // dealt to the other thread
    master->send(json{{"op", "createRoom"}, {"name", "burst"}, {"options", {{"maxPlayers", 2}}}});
    ASSERT_TRUE(master->waitFor("joinedRoom"));

    constexpr int kEvents = 40;
    joiner->send(json{{"op", "joinRoom"}, {"name", "burst"}});
    for (int n = 1; n <= kEvents; ++n) {
        joiner->send(raise("g", n));
    }
    EXPECT_EQ(eventsByTag(*master, kEvents).at("g"), oneTo(kEvents));
    EXPECT_TRUE(eventually([&] { return movedConnections(server) == 1.0; }));
    // And back the other way, once it has moved.
    for (int n = 1; n <= kEvents; ++n) {
        master->send(raise("h", n));
    }
    EXPECT_EQ(eventsByTag(*joiner, kEvents).at("h"), oneTo(kEvents));
}

}  // namespace
}  // namespace ludo::test
