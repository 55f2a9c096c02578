// The game's realtime client reading what the room service sends. The client connects, then
// each input line is delivered as one received message; a line "!" is the connection dropping
// (the client reconnects at the next line), "?" makes the game call every operation, "p" pauses
// and resumes the app. Whatever arrives, the client never throws, its view of the room stays
// whole (the local player is in the room it reports), and everything it sends is a JSON object
// with an op.

#include <memory>

#include "FuzzSupport.h"
#include "net/RealtimeClientBase.h"
#include "nlohmann/json.hpp"
#include "platform/headless/HeadlessEngine.h"

namespace {

using ludo::fuzz::require;
using namespace ludo::platform;

class ScriptedClient final : public net::RealtimeClientBase {
public:
    using RealtimeClientBase::RealtimeClientBase;
    using RealtimeClientBase::receive;
    using RealtimeClientBase::transportClosed;
    void sendOutgoingCommands() override {}

protected:
    void openTransport() override { ++opened; }
    void transmit(std::string text) override {
        const auto message = nlohmann::json::parse(text, nullptr, false);
        require(message.is_object() && message.contains("op") && message["op"].is_string(),
                "every request is an object with an op");
    }
    void closeTransport() override {}

public:
    int opened = 0;
};

struct Listener final : RealtimeListener {
    explicit Listener(RealtimeClient& c) : client(c) {}
    void OnJoinedRoom() override { require(client.inRoom(), "a joined room is current"); }
    void OnLeftRoom() override { require(!client.inRoom(), "a left room is gone"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { listed += rooms.size(); }
    void OnEvent(int, const EventContent&, int) override { ++events; }
    RealtimeClient& client;
    std::size_t listed = 0;
    int events = 0;
};

void callEverything(RealtimeClient& client) {
    client.setNickName("Ann");
    client.joinLobby();
    client.joinRandomRoom({{"m", std::string("ClassicTwoPlayer500")}}, 2);
    RoomOptions options;
    options.maxPlayers = 4;
    options.lobbyKeys = {"m", "v"};
    options.properties = {{"m", std::string("QuickFourPlayer100")}, {"fp", 1}};
    client.createRoom(std::nullopt, options);
    client.createRoom(std::string("12345678"), options);
    client.joinRoom("12345678");
    client.setRoomOpen(false);
    client.setRoomVisible(false);
    client.raiseEvent(172, std::int32_t{1}, true);
    client.raiseEvent(50, std::string("6;0"), false);
    client.raiseEvent(174, std::monostate{}, true);
    client.leaveRoom(false);
    client.leaveLobby();
    client.isMasterClient();
    client.localPlayer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessEngine engine;
    ScriptedClient client(engine);
    Listener listener(client);
    client.addListener(&listener);
    const AuthValues auth{"U1", {{"username", "U1"}, {"Token", "token"}}};
    client.connect(auth, "realtime-app");
    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        if (!client.isConnected()) {
            client.connect(auth, "realtime-app");
        }
        if (line == "!") {
            client.transportClosed("connection lost");
        } else if (line == "?") {
            callEverything(client);
        } else if (line == "p") {
            engine.setPaused(true);
            engine.scheduler().advance(0.1);
            engine.setPaused(false);
        } else {
            client.receive(std::string(line));
        }
        if (auto room = client.currentRoom()) {
            for (const RealtimePlayer& player : room->players) {
                require(!player.isLocal || client.localPlayer().has_value(),
                        "the local player is known");
            }
        }
        engine.scheduler().advance(1.0 / 60);
    }
    client.disconnect();
    engine.scheduler().advance(1.0 / 60);
    client.removeListener(&listener);
    return 0;
}
