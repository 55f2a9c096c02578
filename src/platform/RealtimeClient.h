#pragma once
// Client of the realtime room service: lobby, matchmaking, rooms and room events.
// Every notification arrives on the App's main thread through the scheduler, never inside the
// call that caused it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rules/FairDice.h"

namespace ludo::platform {

// Room property values: the game uses 32-bit integers and texts.
using PropertyValue = std::variant<std::int32_t, std::string>;
using Properties = std::map<std::string, PropertyValue>;

// The failure codes the join and create notifications carry.
namespace RealtimeFailure {
inline constexpr int NoMatch = 1;
inline constexpr int NameTaken = 2;
inline constexpr int NotFound = 3;  // no room of that name (any more)
inline constexpr int Full = 4;
inline constexpr int Closed = 5;
inline constexpr int InRoom = 6;
inline constexpr int ServerFull = 7;
inline constexpr int Other = 9;
}  // namespace RealtimeFailure

// Event content: nothing, a 32-bit integer or a text.
using EventContent = std::variant<std::monostate, std::int32_t, std::string>;

struct AuthValues {
    std::string userId;
    std::map<std::string, std::string> parameters;  // "username", "Token"
};

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    std::vector<std::string> lobbyKeys;  // properties listed in the lobby
    Properties properties;
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    int playerCount = 0;
    int maxPlayers = 0;
    Properties properties;  // lobby-listed ones only
};

struct RealtimePlayer {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;
    bool isMasterClient = false;
    bool isLocal = false;
};

struct RoomState {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties properties;
    std::vector<RealtimePlayer> players;  // by actor number
    int masterActorNumber = 0;
};

class RealtimeListener {
public:
    virtual ~RealtimeListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*changed*/) {}
    virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const RealtimePlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(const RealtimePlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const RealtimePlayer& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void OnDisconnected(const std::string& /*cause*/) {}
    virtual void OnEvent(int /*code*/, const EventContent& /*content*/, int /*senderActor*/) {}
    // The server draws the match's dice: SHA-256 of its secret seed when the match starts, the
    // seed with every roll when it ends.
    virtual void OnDiceCommitment(const std::string& /*commitmentHex*/) {}
    virtual void OnDiceReveal(const rules::DiceProof& /*proof*/) {}
    // Back in the running match that kept our seat: the room is current, `match` is the
    // referee's snapshot as JSON text (docs/protocol.md).
    virtual void OnRejoinedRoom(const std::string& /*match*/) {}
    // No match keeps a seat for us (code as for the join failures).
    virtual void OnRejoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    // A player of the running match dropped and his seat is kept, or he came back to it.
    virtual void OnPlayerInactive(const RealtimePlayer& /*player*/) {}
    virtual void OnPlayerBack(const RealtimePlayer& /*player*/) {}
};

class RealtimeClient {
public:
    virtual ~RealtimeClient() = default;

    // Listeners are not owned; a listener removes itself before it is destroyed.
    virtual void addListener(RealtimeListener* listener) = 0;
    virtual void removeListener(RealtimeListener* listener) = 0;

    virtual void connect(const AuthValues& auth, const std::string& appId) = 0;
    virtual void disconnect() = 0;
    virtual void setNickName(const std::string& nickName) = 0;
    virtual void joinLobby() = 0;
    virtual void leaveLobby() = 0;
    // expectedMaxPlayers 0: any.
    virtual void joinRandomRoom(const Properties& expected, int expectedMaxPlayers = 0) = 0;
    // Whether the service joins-or-creates in one step (the connected server lists it).
    virtual bool offersJoinRandomOrCreate() const = 0;
    // One step on the service: joins a room as joinRandomRoom would, or else creates `options`'s
    // room (unnamed), so two phones searching at once meet. Told as OnJoinedRoom, preceded by
    // OnCreatedRoom when the room was made; a refusal is OnCreateRoomFailed. Only when offered.
    virtual void joinRandomOrCreateRoom(const Properties& expected, int expectedMaxPlayers,
                                        const RoomOptions& options) = 0;
    // No name: the service picks one.
    virtual void createRoom(const std::optional<std::string>& name, const RoomOptions& options) = 0;
    virtual void joinRoom(const std::string& name) = 0;
    virtual void leaveRoom(bool becomeInactive = false) = 0;
    virtual void setRoomOpen(bool open) = 0;
    virtual void setRoomVisible(bool visible) = 0;
    virtual void raiseEvent(int code, const EventContent& content, bool reliable) = 0;
    // Whether the server draws the dice of the current room's match (it sent the match's
    // commitment): a roll is then raised as "0;seat" and its value comes back as the room's
    // DiceRoll, to the roller too.
    virtual bool serverDrawsDice() const { return false; }
    // Whether the service keeps the seats of running matches (the connected server lists it);
    // a client without it never answers rejoinRoom.
    virtual bool offersRejoinRoom() const { return false; }
    // Asks for the seat a running match keeps for this user: OnRejoinedRoom or
    // OnRejoinRoomFailed. Only when offered.
    virtual void rejoinRoom() {}

    // Seconds the connection survives while the app is in the background.
    virtual void setKeepAliveInBackground(double seconds) = 0;
    virtual double keepAliveInBackground() const = 0;
    // Sends everything queued at once (before the app pauses).
    virtual void sendOutgoingCommands() = 0;

    virtual bool isConnected() const = 0;
    virtual bool isConnectedAndReady() const = 0;  // on the master server, or in a room
    virtual bool inLobby() const = 0;
    virtual bool inRoom() const = 0;
    virtual std::optional<RoomState> currentRoom() const = 0;
    virtual std::optional<RealtimePlayer> localPlayer() const = 0;
    virtual bool isMasterClient() const = 0;
    virtual std::string nickName() const = 0;
};

}  // namespace ludo::platform
