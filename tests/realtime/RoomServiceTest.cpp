// The room logic on its own, in virtual time: what the WebSocket layer cannot show (it refuses
// invalid UTF-8 itself) and the details of lobby entries and timeouts.

#include <gtest/gtest.h>

#include "core/AuthToken.h"
#include "realtime/LoopbackHub.h"

namespace ludo::test {
namespace {

using nlohmann::json;

constexpr const char* kSecret = "room-service-test-secret-0123456789";
constexpr const char* kApp = "app-under-test";

struct Peer {
    realtime::SessionId id = 0;
    std::vector<json> received;
    std::string closedWith;

    std::vector<json> withOp(const std::string& op) const {
        std::vector<json> out;
        for (const json& m : received) {
            if (m.value("op", "") == op) {
                out.push_back(m);
            }
        }
        return out;
    }
};

class RoomServiceTest : public ::testing::Test {
protected:
    RoomServiceTest() : hub_(options()) {}

    static realtime::RoomServiceOptions options() {
        realtime::RoomServiceOptions o;
        o.secret = kSecret;
        o.appId = kApp;
        o.limits.heartbeatTimeoutSeconds = 10;
        o.unixNow = [] { return std::int64_t{1000}; };
        return o;
    }

    Peer& connect() {
        auto peer = std::make_unique<Peer>();
        Peer* raw = peer.get();
        raw->id = hub_.connect(
            {[raw](const std::string& text) { raw->received.push_back(json::parse(text)); },
             [raw](const std::string& reason) { raw->closedWith = reason; }});
        peers_.push_back(std::move(peer));
        return *raw;
    }

    Peer& authenticated(const std::string& user) {
        Peer& peer = connect();
        send(peer, {{"op", "hello"},
                    {"v", 1},
                    {"appId", kApp},
                    {"userId", user},
                    {"params",
                     {{"username", user},
                      {"Token", server::mintAuthToken(kSecret, {user, kApp, 2000})}}}});
        EXPECT_EQ(peer.withOp("welcome").size(), 1u);
        return peer;
    }

    void send(Peer& peer, const json& message) { hub_.send(peer.id, message.dump()); }

    realtime::LoopbackHub hub_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(RoomServiceTest, InvalidUtf8IsRefusedWithAnError) {
    Peer& peer = authenticated("U1");
    hub_.send(peer.id, "{\"op\":\"setNickname\",\"nickname\":\"\xF0\x28\x8C\x28\"}");
    hub_.send(peer.id, "{\"op\":\"ping\",\"x\":\"\xED\xA0\x80\"}");  // a lone surrogate
    const auto errors = peer.withOp("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["code"], "invalid_utf8");
    EXPECT_EQ(errors[1]["code"], "invalid_utf8");
    EXPECT_TRUE(peer.closedWith.empty());
}

TEST_F(RoomServiceTest, SilentAndUnauthenticatedSessionsTimeOut) {
    Peer& talker = authenticated("T1");
    Peer& quiet = authenticated("Q1");
    Peer& stranger = connect();
    send(quiet, {{"op", "createRoom"}, {"name", "r"}});
    send(talker, {{"op", "joinRoom"}, {"name", "r"}});
    for (double t = 1; t <= 12; t += 1) {
        hub_.advanceTo(t);
        send(talker, {{"op", "ping"}});
        send(stranger, {{"op", "ping"}});  // pings alone never authenticate
    }
    EXPECT_EQ(quiet.closedWith, "heartbeat timeout");
    EXPECT_EQ(stranger.closedWith, "authentication timeout");
    EXPECT_TRUE(talker.closedWith.empty());
    const auto left = talker.withOp("playerLeft");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["actor"], 1);
    ASSERT_EQ(talker.withOp("masterChanged").size(), 1u);
    EXPECT_EQ(talker.withOp("masterChanged")[0]["master"], 2);
}

TEST_F(RoomServiceTest, LobbyEntriesCarryFlagsAndARemovedRoomIsSaidOnce) {
    Peer& watcher = authenticated("W1");
    Peer& owner = authenticated("O1");
    send(watcher, {{"op", "joinLobby"}});
    send(owner,
         {{"op", "createRoom"},
          {"name", "12345678"},
          {"options",
           {{"maxPlayers", 2}, {"lobbyKeys", {"pc"}}, {"props", {{"pc", 500}, {"x", "hidden"}}}}}});
    hub_.advanceTo(0.5);
    send(owner, {{"op", "leaveRoom"}});
    hub_.advanceTo(1.0);
    hub_.advanceTo(1.5);
    const auto lists = watcher.withOp("roomList");
    ASSERT_EQ(lists.size(), 3u);  // the initial list, the new room, its removal
    EXPECT_TRUE(lists[0]["rooms"].empty());
    const json created = lists[1]["rooms"].at(0);
    EXPECT_EQ(created["name"], "12345678");
    EXPECT_EQ(created["open"], true);
    EXPECT_EQ(created["removed"], false);
    EXPECT_EQ(created["props"], json({{"pc", 500}}));
    EXPECT_EQ(lists[2]["rooms"].at(0)["removed"], true);
    EXPECT_EQ(hub_.stats().rooms, 0u);
}

TEST_F(RoomServiceTest, AFullRoomIsClosedAndStaysClosedWhileFull) {
    Peer& watcher = authenticated("W1");
    Peer& a = authenticated("A1");
    Peer& b = authenticated("B1");
    send(watcher, {{"op", "joinLobby"}});
    send(a, {{"op", "createRoom"}, {"name", "duo"}, {"options", {{"maxPlayers", 2}}}});
    send(b, {{"op", "joinRoom"}, {"name", "duo"}});
    EXPECT_EQ(b.withOp("joinedRoom").at(0)["room"]["open"], false);
    send(b, {{"op", "setRoomFlags"}, {"open", true}});
    hub_.advanceTo(1);
    const auto lists = watcher.withOp("roomList");
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back()["rooms"].at(0)["open"], false);
}

// Every room has a kept name, its own name and 20 random letters, told to its members only. A
// room the lobby lists is joined by either name; a hidden one by its kept name alone, and its
// own name is answered as a missing room would be, so guessing codes finds only listed rooms.
// One that takes nobody anyway (started, full) says why.
TEST_F(RoomServiceTest, AHiddenRoomIsJoinedByItsKeptNameOnly) {
    Peer& watcher = authenticated("W1");
    send(watcher, {{"op", "joinLobby"}});
    Peer& hider = authenticated("H1");
    Peer& lister = authenticated("L1");
    send(hider, {{"op", "createRoom"},
                 {"name", "12345678"},
                 {"options", {{"maxPlayers", 4}, {"visible", false}}}});
    send(lister, {{"op", "createRoom"}, {"name", "87654321"}, {"options", {{"maxPlayers", 4}}}});
    Peer& starter = authenticated("S1");  // a hidden room that takes nobody says why
    send(starter, {{"op", "createRoom"},
                   {"name", "22222222"},
                   {"options", {{"maxPlayers", 4}, {"visible", false}}}});
    send(starter, {{"op", "raise"}, {"code", 171}});
    hub_.advanceTo(0.5);
    const std::string hidden = hider.withOp("createdRoom").at(0).value("roomName", "");
    const std::string listed = lister.withOp("createdRoom").at(0).value("roomName", "");
    for (const auto& [kept, own] : {std::pair{hidden, "12345678~"}, {listed, "87654321~"}}) {
        EXPECT_EQ(kept.rfind(own, 0), 0u) << kept;
        EXPECT_EQ(kept.size(), std::string(own).size() + 20) << kept;
    }
    EXPECT_NE(hidden.substr(9), listed.substr(9));  // random, not derived from the name

    const struct {
        std::string name;
        const char* expected;  // joinedRoom, or the joinRoomFailed code
    } cases[] = {
        {"12345678", "not_found"},  // hidden: its code joins nothing
        {hidden.substr(0, hidden.size() - 1) + (hidden.back() == 'a' ? "b" : "a"), "not_found"},
        {hidden, "joinedRoom"},
        {"87654321", "joinedRoom"},  // listed: its code still joins
        {"22222222", "closed"},      // started
        {listed, "joinedRoom"},
    };
    int n = 0;
    for (const auto& c : cases) {
        Peer& joiner = authenticated("J" + std::to_string(++n));
        send(joiner, {{"op", "joinRoom"}, {"name", c.name}});
        const auto joined = joiner.withOp("joinedRoom");
        const auto failed = joiner.withOp("joinRoomFailed");
        const std::string got = !joined.empty()   ? "joinedRoom"
                                : !failed.empty() ? failed[0].value("code", "")
                                                  : "nothing";
        EXPECT_EQ(got, c.expected) << c.name;
        if (!joined.empty()) {
            const json& room = joined[0]["room"];
            EXPECT_EQ(room["roomName"], room["name"] == "12345678" ? hidden : listed);
        }
    }
    hub_.advanceTo(1.0);
    // The lobby shows the listed room under its own name and never a kept name.
    for (const json& list : watcher.withOp("roomList")) {
        for (const json& entry : list["rooms"]) {
            EXPECT_EQ(entry["name"], "87654321");
            EXPECT_FALSE(entry.contains("roomName"));
        }
    }
}

}  // namespace
}  // namespace ludo::test
