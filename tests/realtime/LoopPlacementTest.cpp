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

// The numbers of the events with one tag, in arrival order, the others skipped, until `expected`
// of them came or the time is up.
std::vector<int> eventsTagged(RawWsClient& client, const std::string& tag, std::size_t expected) {
    std::vector<int> numbers;
    while (numbers.size() < expected) {
        const auto message = client.waitFor("event", 5);
        if (!message) {
            break;
        }
        const std::string content = (*message)["content"].get<std::string>();
        if (content.rfind(tag + ":", 0) == 0) {
            numbers.push_back(std::stoi(content.substr(tag.size() + 1)));
        }
    }
    return numbers;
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

// A room of eight: its players were scattered over the two threads when they connected, and
// whoever joins moves to the thread of those already in. Everyone then raises at once: every
// event reaches every other player once, in the order it was raised.
TEST(RoomLoops, JoinersMoveToTheRoomsThreadAndEveryEventArrivesOnceInOrder) {
    TestServer server;  // two I/O threads
    auto master = server.authenticated("loops-master");
    master->send(json{{"op", "createRoom"}, {"name", "loops"}, {"options", {{"maxPlayers", 8}}}});
    ASSERT_TRUE(master->waitFor("joinedRoom"));

    constexpr int kJoiners = 7;
    constexpr int kEvents = 20;
    std::vector<std::unique_ptr<RawWsClient>> joiners;
    for (int j = 0; j < kJoiners; ++j) {
        joiners.push_back(server.authenticated("loops-joiner-" + std::to_string(j)));
        joiners[j]->send(json{{"op", "joinRoom"}, {"name", "loops"}});
        ASSERT_TRUE(joiners[j]->waitFor("joinedRoom"));
    }
    ASSERT_TRUE(eventually([&] { return movedConnections(server) >= 1.0; }));

    for (int n = 1; n <= kEvents; ++n) {
        master->send(raise("m", n));
        for (int j = 0; j < kJoiners; ++j) {
            joiners[j]->send(raise("j" + std::to_string(j), n));
        }
    }
    const auto atMaster = eventsByTag(*master, kJoiners * kEvents);
    for (int j = 0; j < kJoiners; ++j) {
        EXPECT_EQ(atMaster.at("j" + std::to_string(j)), oneTo(kEvents)) << "joiner " << j;
    }
    EXPECT_EQ(atMaster.count("m"), 0u);  // never back to the sender
    for (int j = 0; j < kJoiners; ++j) {
        const auto atJoiner = eventsByTag(*joiners[j], kJoiners * kEvents);
        EXPECT_EQ(atJoiner.at("m"), oneTo(kEvents)) << "joiner " << j;
        for (int other = 0; other < kJoiners; ++other) {
            if (other != j) {
                EXPECT_EQ(atJoiner.at("j" + std::to_string(other)), oneTo(kEvents))
                    << "joiner " << j << " from " << other;
            }
        }
    }
}

// Joiners whose join and first events travel in one write: the events read after the join are
// served on the room's thread, in order, none lost; and the room's events reach them after.
TEST(RoomLoops, EventsSentWithTheJoinAreServedInOrderAcrossTheMove) {
    TestServer server;
    auto master = server.authenticated("loops-host");
    master->send(json{{"op", "createRoom"}, {"name", "burst"}, {"options", {{"maxPlayers", 8}}}});
    ASSERT_TRUE(master->waitFor("joinedRoom"));

    constexpr int kGuests = 7;
    constexpr int kEvents = 15;
    std::vector<std::unique_ptr<RawWsClient>> guests;
    for (int g = 0; g < kGuests; ++g) {
        guests.push_back(server.authenticated("loops-guest-" + std::to_string(g)));
    }
    for (int g = 0; g < kGuests; ++g) {
        guests[g]->send(json{{"op", "joinRoom"}, {"name", "burst"}});
        for (int n = 1; n <= kEvents; ++n) {
            guests[g]->send(raise("g" + std::to_string(g), n));
        }
    }
    const auto atMaster = eventsByTag(*master, kGuests * kEvents);
    for (int g = 0; g < kGuests; ++g) {
        // Read before or after the guest's move, each event is relayed once, in order.
        const auto it = atMaster.find("g" + std::to_string(g));
        ASSERT_NE(it, atMaster.end()) << "guest " << g;
        EXPECT_EQ(it->second, oneTo(kEvents)) << "guest " << g;
    }
    EXPECT_TRUE(eventually([&] { return movedConnections(server) >= 1.0; }));
    for (int n = 1; n <= kEvents; ++n) {
        master->send(raise("h", n));
    }
    for (int g = 0; g < kGuests; ++g) {
        EXPECT_EQ(eventsTagged(*guests[g], "h", kEvents), oneTo(kEvents)) << "guest " << g;
    }
}

}  // namespace
}  // namespace ludo::test
