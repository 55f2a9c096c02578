// joinRandomOrCreate over real WebSocket connections: requests sent at the same instant for one
// key meet, other keys never do, a full or closed room is never joined, and a bad request is
// refused whole.

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>

#include "TestServer.h"

namespace ludo::test {
namespace {

using nlohmann::json;

json searchFor(const std::string& key, int players) {
    return {{"op", "joinRandomOrCreate"},
            {"expected", {{"m", key}}},
            {"maxPlayers", 0},
            {"options",
             {{"maxPlayers", players},
              {"lobbyKeys", {"m"}},
              {"props", {{"m", key}, {"bt", "3,6,1;2.5,2.1"}, {"fp", 1}}}}}};
}

struct Seat {
    std::string key;
    std::unique_ptr<RawWsClient> client;
    std::string room;
    bool created = false;
    json props;
};

class JoinRandomOrCreate : public ::testing::Test {
protected:
    TestServer server;

    // One authenticated client per key, all in the lobby before anyone searches.
    std::vector<Seat> seats(const std::vector<std::string>& keys) {
        std::vector<Seat> out;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Seat seat{keys[i], server.authenticated("P" + std::to_string(i)), {}, false, {}};
            seat.client->send(json{{"op", "joinLobby"}});
            EXPECT_TRUE(seat.client->waitFor("joinedLobby"));
            out.push_back(std::move(seat));
        }
        return out;
    }
    // Every seat sends its search in one burst, then each reads where it ended.
    void searchAtOnce(std::vector<Seat>& all, int players) {
        std::vector<std::string> texts;
        for (const Seat& seat : all) {
            texts.push_back(searchFor(seat.key, players).dump());
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i].client->send(texts[i]);
        }
        for (Seat& seat : all) {
            readOutcome(seat);
        }
    }
    static void readOutcome(Seat& seat) {
        while (auto message = seat.client->next(5)) {
            const std::string op = message->value("op", "");
            if (op == "createdRoom") {
                seat.created = true;
            } else if (op == "joinedRoom") {
                seat.room = (*message)["room"]["name"];
                seat.props = (*message)["room"]["props"];
                return;
            } else if (op == "joinRandomOrCreateFailed") {
                ADD_FAILURE() << "refused: " << message->dump();
                return;
            }
        }
        ADD_FAILURE() << "no room for a seat of " << seat.key;
    }
    // Room name -> the seats in it.
    static std::map<std::string, std::vector<const Seat*>> byRoom(const std::vector<Seat>& all) {
        std::map<std::string, std::vector<const Seat*>> rooms;
        for (const Seat& seat : all) {
            rooms[seat.room].push_back(&seat);
        }
        return rooms;
    }
};

TEST_F(JoinRandomOrCreate, TheWelcomeOffersIt) {
    auto client = std::make_unique<RawWsClient>(server.port());
    client->send(server.hello("P1", server.token("P1")));
    auto welcome = client->waitFor("welcome");
    ASSERT_TRUE(welcome);
    EXPECT_EQ((*welcome)["features"],
              json::array({"joinRandomOrCreate", "rejoinRoom", "serverDice"}));
}

TEST_F(JoinRandomOrCreate, TwoSearchesAtTheSameInstantMeetOneCreatingTheOtherJoining) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string key = "ClassicTwoPlayer" + std::to_string(500 + round);
        auto pair = seats({key, key});
        searchAtOnce(pair, 2);
        EXPECT_EQ(pair[0].room, pair[1].room);
        EXPECT_NE(pair[0].created, pair[1].created);
        EXPECT_EQ(pair[0].props, pair[1].props);
        // The bots' schedule is the server's: 100 dice and 100 delays, not the creator's.
        const std::string schedule = pair[0].props["bt"];
        EXPECT_NE(schedule, "3,6,1;2.5,2.1");
        EXPECT_EQ(std::count(schedule.begin(), schedule.end(), ','), 198);
    }
}

TEST_F(JoinRandomOrCreate, ManySearchesAtOnceFillRoomsOfTheirKeyOnlyAndEachRoomIsMadeOnce) {
    // 12 two-seat searches of one key, 9 four-seat of another, 5 of a third, interleaved.
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) {
        keys.push_back("ClassicTwoPlayer500");
        if (i < 9) {
            keys.push_back("QuickFourPlayer1000");
        }
        if (i < 5) {
            keys.push_back("MasterTwoPlayer500");
        }
    }
    auto all = seats(keys);
    std::vector<std::string> texts;
    for (const Seat& seat : all) {
        texts.push_back(
            searchFor(seat.key, seat.key.find("Four") != std::string::npos ? 4 : 2).dump());
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].client->send(texts[i]);
    }
    for (Seat& seat : all) {
        readOutcome(seat);
    }
    std::map<std::string, std::multiset<std::size_t>> roomSizesByKey;
    for (const auto& [room, inside] : byRoom(all)) {
        SCOPED_TRACE(room);
        std::set<std::string> keysInside;
        int creators = 0;
        for (const Seat* seat : inside) {
            keysInside.insert(seat->key);
            creators += seat->created ? 1 : 0;
            EXPECT_EQ(seat->props["m"], seat->key);
        }
        EXPECT_EQ(keysInside.size(), 1U) << "different keys met";
        EXPECT_EQ(creators, 1);
        roomSizesByKey[*keysInside.begin()].insert(inside.size());
    }
    // Full rooms but the last of each key: nobody was left alone while a seat stood free.
    EXPECT_EQ(roomSizesByKey["ClassicTwoPlayer500"],
              (std::multiset<std::size_t>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(roomSizesByKey["QuickFourPlayer1000"], (std::multiset<std::size_t>{1, 4, 4}));
    EXPECT_EQ(roomSizesByKey["MasterTwoPlayer500"], (std::multiset<std::size_t>{1, 2, 2}));
    // The operator's counts: one creation per room, a join for every other seat.
    const std::string metrics = server.metrics();
    EXPECT_NE(metrics.find("ludo_realtime_searches_created_total 12"), std::string::npos);
    EXPECT_NE(metrics.find("ludo_realtime_searches_joined_total 14"), std::string::npos);
}

TEST_F(JoinRandomOrCreate, AFullAClosedOrAHiddenRoomIsNeverJoined) {
    auto all = seats({"K", "K", "K", "C", "C", "H", "H"});
    // A full two-seat room of K.
    all[0].client->send(searchFor("K", 2));
    readOutcome(all[0]);
    all[1].client->send(searchFor("K", 2));
    readOutcome(all[1]);
    ASSERT_EQ(all[0].room, all[1].room);
    all[2].client->send(searchFor("K", 2));
    readOutcome(all[2]);
    EXPECT_TRUE(all[2].created);
    EXPECT_NE(all[2].room, all[0].room);

    // A room of C that its master closed, one of H that its master hid (the bots are coming).
    for (auto [index, flag] : {std::pair{3, "open"}, std::pair{5, "visible"}}) {
        SCOPED_TRACE(flag);
        Seat& first = all[index];
        Seat& second = all[index + 1];
        first.client->send(searchFor(first.key, 4));
        readOutcome(first);
        first.client->send(json{{"op", "setRoomFlags"}, {flag, false}, {"id", 1}});
        first.client->send(json{{"op", "ping"}, {"id", 2}});  // answered after the flags
        ASSERT_TRUE(first.client->waitFor("pong"));
        second.client->send(searchFor(second.key, 4));
        readOutcome(second);
        EXPECT_TRUE(second.created);
        EXPECT_NE(second.room, first.room);
    }

    // A room emptied meanwhile is gone: the next search makes a new one rather than failing.
    all[2].client->send(json{{"op", "leaveRoom"}});
    ASSERT_TRUE(all[2].client->waitFor("leftRoom"));
    const std::string gone = all[2].room;
    all[2].client->send(searchFor("K", 2));
    readOutcome(all[2]);
    EXPECT_TRUE(all[2].created);
    EXPECT_NE(all[2].room, gone);
}

TEST_F(JoinRandomOrCreate, TheCreatedRoomCarriesTheSearchSoTheNextSearchFindsIt) {
    auto all = seats({"K", "K"});
    // Options that leave the key and the size out: they are taken from the search.
    const json bare = {{"op", "joinRandomOrCreate"},
                       {"expected", {{"m", "K"}}},
                       {"maxPlayers", 2},
                       {"options", {{"props", {{"fp", 0}}}}}};
    all[0].client->send(bare);
    readOutcome(all[0]);
    EXPECT_TRUE(all[0].created);
    // A random match's room also gets the server's bot schedule.
    json props = all[0].props;
    EXPECT_FALSE(props.value("bt", "").empty());
    props.erase("bt");
    EXPECT_EQ(props, (json{{"m", "K"}, {"fp", 0}}));
    all[1].client->send(bare);
    readOutcome(all[1]);
    EXPECT_FALSE(all[1].created);
    EXPECT_EQ(all[1].room, all[0].room);
}

TEST_F(JoinRandomOrCreate, ABadRequestIsRefusedWholeEvenWhenARoomWouldMatch) {
    auto all = seats({"K", "K"});
    all[0].client->send(searchFor("K", 4));
    readOutcome(all[0]);
    RawWsClient& asker = *all[1].client;
    struct Case {
        const char* name;
        json request;
        const char* code;
    };
    json contradicting = searchFor("K", 4);
    contradicting["options"]["props"]["m"] = "L";
    json otherSize = searchFor("K", 4);
    otherSize["maxPlayers"] = 2;
    json listValue = searchFor("K", 4);
    listValue["options"]["props"]["bt"] = json::array({1, 2});
    json tooBig = searchFor("K", 4);
    tooBig["options"]["maxPlayers"] = 99;
    json listOptions = searchFor("K", 4);
    listOptions["options"] = json::array({1});
    json listExpected = searchFor("K", 4);
    listExpected["expected"] = json::array({"m"});
    json textSize = searchFor("K", 4);
    textSize["maxPlayers"] = "4";
    const std::vector<Case> cases = {
        {"props that contradict the search", contradicting, "bad_request"},
        {"a size that contradicts the search", otherSize, "bad_request"},
        {"a property of a wrong type", listValue, "bad_property"},
        {"too many players", tooBig, "bad_max_players"},
        {"options as a list", listOptions, "bad_request"},
        {"expected as a list", listExpected, "bad_request"},
        {"maxPlayers as a string", textSize, "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json request = c.request;
        request["id"] = "r1";
        asker.send(request);
        auto reply = asker.waitForAny({"joinRandomOrCreateFailed", "joinedRoom"});
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["op"], "joinRandomOrCreateFailed");
        EXPECT_EQ((*reply)["code"], c.code);
        EXPECT_EQ((*reply)["id"], "r1");
    }
    // The good request still joins; asked again from inside the room it is out of order.
    asker.send(searchFor("K", 4));
    readOutcome(all[1]);
    EXPECT_EQ(all[1].room, all[0].room);
    asker.send(searchFor("K", 4));
    auto again = asker.waitFor("joinRandomOrCreateFailed");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["code"], "in_room");
}

TEST_F(JoinRandomOrCreate, OnlyACreationSpendsTheRoomAllowance) {
    server::ServerConfig config;
    config.realtime.roomCreationBurst = 2;
    config.realtime.roomCreationsPerSecond = 0.001;
    TestServer limited(config);
    auto maker = limited.authenticated("MAKER");
    auto joiner = limited.authenticated("JOINER");
    for (int i = 0; i < 2; ++i) {
        maker->send(searchFor("K" + std::to_string(i), 4));
        ASSERT_TRUE(maker->waitFor("joinedRoom"));
        maker->send(json{{"op", "leaveRoom"}});
        ASSERT_TRUE(maker->waitFor("leftRoom"));
    }
    // Spent: a search that would create is refused; one that finds a room is not.
    maker->send(searchFor("K9", 4));
    auto refused = maker->waitForAny({"joinRandomOrCreateFailed", "joinedRoom"});
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "rate_limited");
    joiner->send(searchFor("K9", 4));
    ASSERT_TRUE(joiner->waitFor("joinedRoom"));
    maker->send(searchFor("K9", 4));
    auto joined = maker->waitForAny({"joinRandomOrCreateFailed", "joinedRoom"});
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)["op"], "joinedRoom");
}

}  // namespace
}  // namespace ludo::test
