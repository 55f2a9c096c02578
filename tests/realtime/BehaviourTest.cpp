// Room behaviour as the game sees it, through both realtime clients: the WebSocket client
// against a real server on 127.0.0.1, and the loopback client over the same room logic.

#include <gtest/gtest.h>

#include <thread>

#include "TestServer.h"
#include "net/RealtimeLoopbackClient.h"
#include "net/RealtimeWsClient.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"

namespace ludo::test {
namespace {

using platform::EventContent;
using platform::Properties;
using platform::RealtimePlayer;
using platform::RoomInfo;
using platform::RoomOptions;

// The type is part of the text, so an integer 0 and the text "0" become different lines, "int:0"
// and "text:0", and an event that loses its type in transport fails the comparison.
std::string describe(const EventContent& content) {
    if (const auto* n = std::get_if<std::int32_t>(&content)) {
        return "int:" + std::to_string(*n);
    }
    if (const auto* t = std::get_if<std::string>(&content)) {
        return "text:" + *t;
    }
    return "none";
}

// Every notification as a line, and the room list as the game's cache keeps it.
class Recorder : public platform::RealtimeListener {
public:
    std::vector<std::string> lines;
    std::vector<std::string> events;
    std::map<std::string, RoomInfo> cachedRooms;
    int roomListUpdates = 0;

    void OnConnectedToMaster() override { lines.push_back("master"); }
    void OnJoinedLobby() override { lines.push_back("joinedLobby"); }
    // The list is emptied because no updates come outside the lobby and the entries would go
    // stale.
    void OnLeftLobby() override {
        lines.push_back("leftLobby");
        cachedRooms.clear();
    }
    void OnRoomListUpdate(const std::vector<RoomInfo>& changed) override {
        ++roomListUpdates;
        for (const RoomInfo& room : changed) {
            // An update carries changes only, not the full list. A room that is closed, hidden or
            // removed is dropped, and any other one is added or replaced under its name.
            if (room.isOpen && room.isVisible && !room.removedFromList) {
                cachedRooms[room.name] = room;
            } else {
                cachedRooms.erase(room.name);
            }
        }
    }
    void OnJoinRandomFailed(int code, const std::string&) override {
        lines.push_back("joinRandomFailed:" + std::to_string(code));
    }
    void OnCreatedRoom() override { lines.push_back("createdRoom"); }
    void OnCreateRoomFailed(int code, const std::string&) override {
        lines.push_back("createRoomFailed:" + std::to_string(code));
    }
    void OnJoinRoomFailed(int code, const std::string&) override {
        lines.push_back("joinRoomFailed:" + std::to_string(code));
    }
    void OnJoinedRoom() override { lines.push_back("joinedRoom"); }
    void OnLeftRoom() override { lines.push_back("leftRoom"); }
    void OnPlayerEnteredRoom(const RealtimePlayer& p) override {
        lines.push_back("entered:" + p.userId);
    }
    void OnPlayerLeftRoom(const RealtimePlayer& p) override { lines.push_back("left:" + p.userId); }
    void OnMasterClientSwitched(const RealtimePlayer& p) override {
        lines.push_back("master:" + p.userId);
    }
    void OnDisconnected(const std::string& cause) override {
        lines.push_back("disconnected");
        disconnectCause = cause;
    }
    void OnEvent(int code, const EventContent& content, int sender) override {
        // Gives lines such as "51 text:1;0;3 from 1", where the last number is the sender's actor
        // number in the room.
        events.push_back(std::to_string(code) + " " + describe(content) + " from " +
                         std::to_string(sender));
    }

    bool saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string disconnectCause;
};

// One simulated device. The App owns the engine and the client, so both raw pointers are valid
// only as long as it lives.
struct Phone {
    std::string userId;
    platform::HeadlessEngine* engine = nullptr;
    platform::RealtimeClient* client = nullptr;
    std::unique_ptr<platform::App> app;
    Recorder recorder;

    // The recorder is declared after the App and so is destroyed before it. Removing the listener
    // here keeps the client from holding a pointer to a dead recorder while the App shuts down.
    ~Phone() {
        if (app) {
            app->run([&] { client->removeListener(&recorder); });
        }
    }
    void run(const std::function<void(platform::RealtimeClient&)>& fn) {
        app->run([&] { fn(*client); });
    }
};

enum class Transport { WebSocket, Loopback };

std::string transportName(const ::testing::TestParamInfo<Transport>& param) {
    return param.param == Transport::WebSocket ? "WebSocket" : "Loopback";
}

// Runs each test once per transport. All phones of a test share one virtual clock and one room
// service, either a real server or a loopback hub, so they can meet in the same rooms.
class RealtimeBehaviour : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        if (GetParam() == Transport::WebSocket) {
            server::ServerConfig config;
            // A short interval lets lobby changes arrive quickly enough for the bounded waits in
            // the tests.
            config.realtime.lobbyUpdateIntervalSeconds = 0.01;
            server_ = std::make_unique<TestServer>(config);
            secret_ = server_->server().secret();
        } else {
            secret_ = "a-test-secret-known-only-to-this-process";
            hub_ = platform::net::RealtimeLoopbackClient::makeHub(secret_, appId_);
        }
    }
    void TearDown() override {
        // Phones go first, so the clients shut down while the server they are connected to still
        // exists.
        phones_.clear();
        server_.reset();
    }

    Phone& phone(const std::string& userId) {
        auto phone = std::make_unique<Phone>();
        phone->userId = userId;
        auto engine =
            std::make_unique<platform::HeadlessEngine>(platform::HeadlessEngine::Options{}, clock_);
        // The raw engine and client pointers have to be taken before their owners are moved into
        // the App below.
        phone->engine = engine.get();
        platform::Services services;
        if (GetParam() == Transport::WebSocket) {
            platform::net::RealtimeWsClient::Options options;
            options.port = server_->port();
            services.realtime = std::make_unique<platform::net::RealtimeWsClient>(*engine, options);
        } else {
            // Every loopback phone is given the same hub, which is what lets separate clients see
            // one another.
            services.realtime =
                std::make_unique<platform::net::RealtimeLoopbackClient>(*engine, hub_, 0.01);
        }
        phone->client = services.realtime.get();
        phone->app = std::make_unique<platform::App>(std::move(engine), std::move(services));
        phone->run([&](auto& client) { client.addListener(&phone->recorder); });
        phones_.push_back(std::move(phone));
        // The vector holds pointers, so this reference, and the recorder address given to the
        // client, stay valid when more phones are added.
        return *phones_.back();
    }

    // Expiry is counted from the wall clock, not the virtual one. A lifetime of -5 gives a token
    // that ran out five seconds ago.
    std::string token(const std::string& userId, std::int64_t lifetime = 3600) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return server::mintAuthToken(secret_, {userId, appId_, now + lifetime});
    }

    // Connected, on the master server and in the lobby.
    Phone& inLobby(const std::string& userId) {
        Phone& p = phone(userId);
        // All three calls are made in the same frame, without waiting for the connection; the
        // client has to carry them out in turn once it is connected.
        p.run([&](auto& client) {
            client.connect({userId, {{"username", userId}, {"Token", token(userId)}}}, appId_);
            client.setNickName(userId);
            client.joinLobby();
        });
        // EXPECT is used because the function returns a reference, so a phone that failed to reach
        // the lobby is still handed back and later checks fail as well.
        EXPECT_TRUE(until([&] { return p.recorder.saw("joinedLobby"); })) << userId;
        return p;
    }

    // Runs frames on the shared clock until `done` or a bounded wait.
    bool until(const std::function<bool()>& done, double seconds = 5) {
        // The limit is in real time, even though frames advance virtual time. A condition that
        // never comes true therefore ends the wait instead of hanging the run.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            clock_->advance(clock_->frameSeconds());
            if (GetParam() == Transport::WebSocket) {
                // The WebSocket transport needs real time for its traffic, so the loop pauses
                // between frames. The loopback needs no such pause.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        }
        return true;
    }
    // Lets `seconds` of virtual time pass (to show that something does not happen).
    void settle(double seconds = 0.3) {
        // The cast rounds down and one frame is added, so at least the requested time passes. If a
        // frame were 0.125 seconds, 0.3 would give 2 + 1 = 3 frames, or 0.375 seconds.
        const int frames = static_cast<int>(seconds / clock_->frameSeconds()) + 1;
        for (int i = 0; i < frames; ++i) {
            clock_->advance(clock_->frameSeconds());
            if (GetParam() == Transport::WebSocket) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    // Only "m" and "v" are listed for the lobby. "bt" and "fp" are room properties that a phone
    // sees after joining.
    static RoomOptions randomRoom(const std::string& key, int players) {
        RoomOptions options;
        options.maxPlayers = players;
        options.lobbyKeys = {"m", "v"};
        options.properties = {{"m", key}, {"bt", std::string("3,6,1;2.5,2.1")}, {"fp", 1}};
        return options;
    }

    // Matchmaking as the game does it: join a random room by key, or create one.
    void matchmake(Phone& p, const std::string& key, int players) {
        // Remembers where the new lines begin, so an answer to an earlier search is not taken for
        // this one.
        const auto before = p.recorder.lines.size();
        p.run([&](auto& client) { client.joinRandomRoom({{"m", key}}, 0); });
        ASSERT_TRUE(until([&] {
            for (auto i = before; i < p.recorder.lines.size(); ++i) {
                if (p.recorder.lines[i] == "joinedRoom" ||
                    p.recorder.lines[i].rfind("joinRandomFailed", 0) == 0) {
                    return true;
                }
            }
            return false;
        }));
        // This looks through the phone's whole history, so the helper suits a phone that has not
        // been in a room before; an older "joinedRoom" would make it skip creating one.
        if (!p.recorder.saw("joinedRoom")) {
            p.run([&](auto& client) { client.createRoom(std::nullopt, randomRoom(key, players)); });
        }
        ASSERT_TRUE(until([&] { return p.recorder.saw("joinedRoom"); }));
    }

    // Needs the phone to be in a room, since value() throws when there is none.
    std::string roomName(Phone& p) { return p.client->currentRoom().value().name; }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::unique_ptr<TestServer> server_;
    std::shared_ptr<realtime::LoopbackHub> hub_;
    std::string secret_;
    // Tokens and connections must name the same application id as the service, so both use the
    // server configuration's default.
    std::string appId_ = server::ServerConfig{}.realtimeAppId;
    std::vector<std::unique_ptr<Phone>> phones_;
};

TEST_P(RealtimeBehaviour, SameSelectionMeetsInOneRoomAndAnotherFeeDoesNot) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& c = inLobby("CCCCCCCCCCCCCCC3");
    matchmake(a, "ClassicTwoPlayer500", 2);
    // The first search finds nothing and reports code 1, which sends the helper on to create the
    // room.
    EXPECT_TRUE(a.recorder.saw("joinRandomFailed:1"));
    EXPECT_TRUE(a.recorder.saw("createdRoom"));
    matchmake(b, "ClassicTwoPlayer500", 2);
    // The second phone must enter by its search alone; a creation here would mean that the keys
    // did not match.
    EXPECT_FALSE(b.recorder.saw("createdRoom"));
    EXPECT_EQ(roomName(a), roomName(b));
    matchmake(c, "ClassicTwoPlayer2000", 2);
    EXPECT_TRUE(c.recorder.saw("createdRoom"));
    EXPECT_NE(roomName(c), roomName(a));

    // What each phone sees of the shared room.
    ASSERT_TRUE(until([&] { return a.recorder.saw("entered:BBBBBBBBBBBBBBB2"); }));
    const auto room = b.client->currentRoom().value();
    EXPECT_EQ(std::get<std::string>(room.properties.at("bt")), "3,6,1;2.5,2.1");
    EXPECT_EQ(std::get<std::int32_t>(room.properties.at("fp")), 1);
    // Players are listed in the order they joined, so the creator is at index 0 and the local
    // joiner at index 1.
    ASSERT_EQ(room.players.size(), 2u);
    EXPECT_EQ(room.players[0].nickName, "AAAAAAAAAAAAAAA1");
    EXPECT_TRUE(room.players[0].isMasterClient);
    EXPECT_TRUE(room.players[1].isLocal);
    EXPECT_TRUE(a.client->isMasterClient());
    EXPECT_FALSE(b.client->isMasterClient());
}

TEST_P(RealtimeBehaviour, SearchesSentInTheSameFrameMeetWhenTheServiceJoinsOrCreatesInOneStep) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& c = inLobby("CCCCCCCCCCCCCCC3");
    // The combined call is what makes searches in the same frame meet. With separate steps both
    // phones could fail to find a room and then each create one.
    for (Phone* p : {&a, &b, &c}) {
        EXPECT_TRUE(p->client->offersJoinRandomOrCreate()) << p->userId;
    }
    a.run([&](auto& client) {
        client.joinRandomOrCreateRoom({{"m", std::string("ClassicTwoPlayer500")}}, 0,
                                      randomRoom("ClassicTwoPlayer500", 2));
    });
    b.run([&](auto& client) {
        client.joinRandomOrCreateRoom({{"m", std::string("ClassicTwoPlayer500")}}, 0,
                                      randomRoom("ClassicTwoPlayer500", 2));
    });
    c.run([&](auto& client) {
        client.joinRandomOrCreateRoom({{"m", std::string("ClassicTwoPlayer2000")}}, 0,
                                      randomRoom("ClassicTwoPlayer2000", 2));
    });
    ASSERT_TRUE(until([&] {
        return a.recorder.saw("joinedRoom") && b.recorder.saw("joinedRoom") &&
               c.recorder.saw("joinedRoom");
    }));
    EXPECT_EQ(roomName(a), roomName(b));
    // Both flags are booleans, so being unequal means that exactly one of the two phones created
    // the room. Which one is left open.
    EXPECT_NE(a.recorder.saw("createdRoom"), b.recorder.saw("createdRoom"));
    EXPECT_TRUE(c.recorder.saw("createdRoom"));
    EXPECT_NE(roomName(c), roomName(a));
    Phone& joiner = a.recorder.saw("createdRoom") ? b : a;
    // Read from the joiner's side, so the creator's bot text must have come through the service
    // and not from the joiner's own options, which merely hold the same value.
    const auto room = joiner.client->currentRoom().value();
    EXPECT_EQ(room.players.size(), 2u);
    EXPECT_FALSE(room.isOpen) << "full";
    EXPECT_EQ(std::get<std::string>(room.properties.at("bt")), "3,6,1;2.5,2.1");

    // A refusal is told as a failed creation, never as a random join's failure.
    c.run([&](auto& client) {
        client.joinRandomOrCreateRoom({{"m", std::string("ClassicTwoPlayer2000")}}, 0,
                                      randomRoom("ClassicTwoPlayer2000", 2));
    });
    ASSERT_TRUE(until([&] { return c.recorder.saw("createRoomFailed:6"); }));  // in a room
    // Checked after the refusal has arrived, so a random-join failure sent in its place or ahead
    // of it would already be in the list.
    EXPECT_FALSE(c.recorder.saw("joinRandomFailed:9"));
}

TEST_P(RealtimeBehaviour, ARoomThatBecomesFullIsClosedAndLeavesTheLobbyList) {
    Phone& watcher = inLobby("WWWWWWWWWWWWWWW0");
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& late = inLobby("LLLLLLLLLLLLLLL3");
    matchmake(a, "QuickTwoPlayer500", 2);
    const std::string name = roomName(a);
    // The watcher must first have seen the room, otherwise its absence further down would prove
    // nothing.
    ASSERT_TRUE(until([&] { return watcher.recorder.cachedRooms.count(name) == 1; }));
    EXPECT_EQ(std::get<std::string>(watcher.recorder.cachedRooms[name].properties.at("m")),
              "QuickTwoPlayer500");
    EXPECT_EQ(watcher.recorder.cachedRooms[name].properties.count("bt"), 0u);  // not lobby-listed

    matchmake(b, "QuickTwoPlayer500", 2);
    EXPECT_EQ(roomName(b), name);
    // Nobody closed the room by hand; reaching its limit of two players did it.
    EXPECT_FALSE(b.client->currentRoom()->isOpen);
    ASSERT_TRUE(until([&] { return watcher.recorder.cachedRooms.count(name) == 0; }));

    late.run([&](auto& client) { client.joinRoom(name); });
    // A full room answers 4 although it is closed as well, while a name that does not exist
    // answers 3. The game can tell the two apart by the code.
    ASSERT_TRUE(until([&] { return late.recorder.saw("joinRoomFailed:4"); }));
    late.run([&](auto& client) { client.joinRoom("no-such-room"); });
    ASSERT_TRUE(until([&] { return late.recorder.saw("joinRoomFailed:3"); }));
}

TEST_P(RealtimeBehaviour, EventsReachTheOthersInOrderAndNeverTheSender) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& c = inLobby("CCCCCCCCCCCCCCC3");
    // They join one after another, so the phones get actor numbers 1, 2 and 3, which the expected
    // lines below rely on.
    for (Phone* p : {&a, &b, &c}) {
        matchmake(*p, "MasterFourPlayer2000000", 4);
    }
    ASSERT_TRUE(until([&] { return a.recorder.saw("entered:CCCCCCCCCCCCCCC3"); }));
    std::vector<std::string> expected;
    a.run([&](auto& client) {
        for (int i = 0; i < 30; ++i) {
            // The text ends in i % 6 + 1, so it runs through 1 to 6 five times. Thirty similar
            // events in one frame make a swapped or lost one visible.
            client.raiseEvent(51, std::string("1;0;") + std::to_string(i % 6 + 1), true);
            expected.push_back("51 text:1;0;" + std::to_string(i % 6 + 1) + " from 1");
        }
        // This one differs from the others in its last argument, and it must still arrive in its
        // place in the sequence.
        client.raiseEvent(50, std::string("6;0"), false);
        client.raiseEvent(172, std::int32_t{0}, true);
        client.raiseEvent(171, EventContent{}, true);
    });
    expected.push_back("50 text:6;0 from 1");
    expected.push_back("172 int:0 from 1");
    expected.push_back("171 none from 1");
    ASSERT_TRUE(until([&] {
        // Waits for at least the expected number, and the full comparison afterwards also fails on
        // duplicates or extra events.
        return b.recorder.events.size() >= expected.size() &&
               c.recorder.events.size() >= expected.size();
    }));
    EXPECT_EQ(b.recorder.events, expected);
    EXPECT_EQ(c.recorder.events, expected);
    // Gives a wrongly echoed event time to reach the sender before his list is checked for being
    // empty.
    settle();
    EXPECT_TRUE(a.recorder.events.empty());

    // Another sender's events carry his own actor number.
    b.run([&](auto& client) { client.raiseEvent(178, std::string("BBBBBBBBBBBBBBB2"), true); });
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    EXPECT_EQ(a.recorder.events.back(), "178 text:BBBBBBBBBBBBBBB2 from 2");
}

TEST_P(RealtimeBehaviour, ALateJoinerReceivesNoEarlierEvents) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& late = inLobby("LLLLLLLLLLLLLLL3");
    matchmake(a, "ClassicFourPlayer500", 4);
    matchmake(b, "ClassicFourPlayer500", 4);
    a.run([&](auto& client) {
        client.raiseEvent(173, EventContent{}, true);
        client.raiseEvent(174, EventContent{}, true);
    });
    // The earlier events must have been delivered before the third player joins; otherwise they
    // might reach him as new ones.
    ASSERT_TRUE(until([&] { return b.recorder.events.size() == 2; }));
    matchmake(late, "ClassicFourPlayer500", 4);
    EXPECT_EQ(roomName(late), roomName(a));
    a.run([&](auto& client) { client.raiseEvent(179, std::int32_t{0}, true); });
    ASSERT_TRUE(until([&] { return !late.recorder.events.empty(); }));
    settle();
    // The whole list is compared, so a replayed 173 or 174 would fail the test even if it came
    // after the new event.
    EXPECT_EQ(late.recorder.events, std::vector<std::string>{"179 int:0 from 1"});
}

TEST_P(RealtimeBehaviour, TheMasterClientPassesOnWhenHeLeaves) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    Phone& c = inLobby("CCCCCCCCCCCCCCC3");
    // The order of joining decides who is next: the first phone is the master and the second, with
    // actor number 2, takes over.
    for (Phone* p : {&a, &b, &c}) {
        matchmake(*p, "ClassicFourPlayer10000", 4);
    }
    ASSERT_TRUE(a.client->isMasterClient());
    a.run([&](auto& client) { client.leaveRoom(false); });
    ASSERT_TRUE(until([&] { return a.recorder.saw("leftRoom"); }));
    // Back on the master server after leaving.
    EXPECT_EQ(a.recorder.lines.back(), "master");
    EXPECT_FALSE(a.client->inRoom());
    for (Phone* p : {&b, &c}) {
        // The new master is told of his own promotion too, so both remaining phones wait for the
        // same line.
        ASSERT_TRUE(until([&] { return p->recorder.saw("master:BBBBBBBBBBBBBBB2"); }));
        EXPECT_TRUE(p->recorder.saw("left:AAAAAAAAAAAAAAA1"));
        // Actor numbers are not reassigned when someone leaves; the second player stays number 2.
        EXPECT_EQ(p->client->currentRoom()->masterActorNumber, 2);
    }
    EXPECT_TRUE(b.client->isMasterClient());
    EXPECT_FALSE(c.client->isMasterClient());

    // A disconnect hands it on as well.
    b.run([&](auto& client) { client.disconnect(); });
    ASSERT_TRUE(until([&] { return c.recorder.saw("master:CCCCCCCCCCCCCCC3"); }));
    EXPECT_TRUE(c.client->isMasterClient());
    ASSERT_TRUE(until([&] { return b.recorder.saw("disconnected"); }));
}

TEST_P(RealtimeBehaviour, LobbyListFollowsClosingAndRemovalAndStopsAfterLeaving) {
    Phone& watcher = inLobby("WWWWWWWWWWWWWWW0");
    Phone& other = inLobby("OOOOOOOOOOOOOOO9");
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    RoomOptions privateRoom;
    privateRoom.maxPlayers = 4;
    privateRoom.lobbyKeys = {"pc"};
    privateRoom.properties = {{"pc", 2000}};
    a.run([&](auto& client) { client.createRoom(std::string("04711234"), privateRoom); });
    ASSERT_TRUE(until([&] { return a.recorder.saw("joinedRoom"); }));
    // Creation and listing are separate steps: the creator is in the room first, and the watcher
    // hears of it with a lobby update.
    ASSERT_TRUE(until([&] { return watcher.recorder.cachedRooms.count("04711234") == 1; }));
    EXPECT_EQ(std::get<std::int32_t>(watcher.recorder.cachedRooms["04711234"].properties.at("pc")),
              2000);

    // The name is taken now.
    other.run([&](auto& client) { client.createRoom(std::string("04711234"), privateRoom); });
    // The watcher already lists the room, so the name is known to be in use when the second
    // creation is refused with code 2.
    ASSERT_TRUE(until([&] { return other.recorder.saw("createRoomFailed:2"); }));

    a.run([&](auto& client) {
        client.setRoomOpen(false);
        client.setRoomVisible(false);
    });
    ASSERT_TRUE(until([&] { return watcher.recorder.cachedRooms.count("04711234") == 0; }));
    other.run([&](auto& client) { client.joinRoom("04711234"); });
    // The room still exists and has free seats, so the refusal is code 5 for a closed room, not 4
    // for a full one or 3 for an unknown one.
    ASSERT_TRUE(until([&] { return other.recorder.saw("joinRoomFailed:5"); }));

    // Leaving the lobby ends the updates (and the game empties its list).
    watcher.run([&](auto& client) { client.leaveLobby(); });
    ASSERT_TRUE(until([&] { return watcher.recorder.saw("leftLobby"); }));
    EXPECT_FALSE(watcher.client->inLobby());
    // Taken before another room is created, so that one update sent after leaving the lobby would
    // change the count.
    const int updates = watcher.recorder.roomListUpdates;
    other.run([&](auto& client) { client.createRoom(std::nullopt, privateRoom); });
    ASSERT_TRUE(until([&] { return other.recorder.saw("joinedRoom"); }));
    // The default 0.3 seconds is far longer than the 0.01 second lobby interval, so an update that
    // was going to come would have come.
    settle();
    EXPECT_EQ(watcher.recorder.roomListUpdates, updates);
    EXPECT_TRUE(watcher.recorder.cachedRooms.empty());
}

TEST_P(RealtimeBehaviour, ARefusedTokenNeverReachesTheLobby) {
    Phone& p = phone("PPPPPPPPPPPPPPP1");
    p.run([&](auto& client) {
        // The token is genuine but ran out five seconds ago, so the refusal has to come from its
        // expiry, which the cause must mention.
        client.connect(
            {"PPPPPPPPPPPPPPP1",
             {{"username", "PPPPPPPPPPPPPPP1"}, {"Token", token("PPPPPPPPPPPPPPP1", -5)}}},
            appId_);
        // Asked for before the connection is accepted; the refusal has to discard this queued
        // request as well.
        client.joinLobby();
    });
    ASSERT_TRUE(until([&] { return p.recorder.saw("disconnected"); }));
    EXPECT_NE(p.recorder.disconnectCause.find("expired"), std::string::npos);
    EXPECT_FALSE(p.recorder.saw("master"));
    EXPECT_FALSE(p.recorder.saw("joinedLobby"));
    EXPECT_FALSE(p.client->isConnected());

    Phone& q = phone("QQQQQQQQQQQQQQQ2");
    q.run([&](auto& client) {
        // This token is still in date but was minted for the first user, so a token must match the
        // user id it is presented with.
        client.connect({"QQQQQQQQQQQQQQQ2",
                        {{"username", "QQQQQQQQQQQQQQQ2"}, {"Token", token("PPPPPPPPPPPPPPP1")}}},
                       appId_);
        client.joinLobby();
    });
    ASSERT_TRUE(until([&] { return q.recorder.saw("disconnected"); }));
    EXPECT_FALSE(q.recorder.saw("joinedLobby"));
}

TEST_P(RealtimeBehaviour, TheBackgroundKeepAliveEndsTheConnectionAfterItsTime) {
    Phone& a = inLobby("AAAAAAAAAAAAAAA1");
    Phone& b = inLobby("BBBBBBBBBBBBBBB2");
    matchmake(a, "ClassicTwoPlayer500", 2);
    matchmake(b, "ClassicTwoPlayer500", 2);

    // A short trip to the background within the time keeps the connection.
    a.run([&](auto& client) { client.setKeepAliveInBackground(1.0); });
    // Pauses one engine only. The shared clock goes on, so the other phone keeps running and
    // virtual time still counts against the limit.
    a.engine->setPaused(true);
    settle(0.3);
    a.engine->setPaused(false);
    // Together with the 0.3 seconds in the background this passes the 1.0 second limit, so a
    // countdown that was not cancelled on return would end the connection here.
    settle(1.0);
    EXPECT_TRUE(a.client->inRoom());

    a.run([&](auto& client) { client.setKeepAliveInBackground(0.2); });
    // With no return to the foreground, the 0.2 second limit runs out and the client drops the
    // connection itself.
    a.engine->setPaused(true);
    ASSERT_TRUE(until([&] { return a.recorder.saw("disconnected"); }));
    EXPECT_FALSE(a.client->isConnected());
    // The room must hear of it as well, so the remaining player sees the other one leave and is
    // not left waiting.
    ASSERT_TRUE(until([&] { return b.recorder.saw("left:AAAAAAAAAAAAAAA1"); }));
}

// Both transports run the same tests, so a difference in behaviour between the loopback and the
// real server shows as a failure under one name only.
INSTANTIATE_TEST_SUITE_P(Transports, RealtimeBehaviour,
                         ::testing::Values(Transport::WebSocket, Transport::Loopback),
                         transportName);

}  // namespace
}  // namespace ludo::test
