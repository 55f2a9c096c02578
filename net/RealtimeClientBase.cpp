/*
 * Turns the game's calls into JSON texts for the transport, and the texts that come back into
 * listener calls, while keeping a local view of the connection, lobby and room. A subclass
 * supplies the transport: connect() opens it and sends a hello, receive() picks a branch by each
 * message's "op", and transportClosed() ends the session. State goes from Disconnected to
 * Connecting in connect(), to Ready on "welcome", and back in resetSession(). Requests return
 * nothing; their outcome arrives later as a message. State is updated before listeners are told,
 * so they can query the client or send requests from inside a callback.
 */
#include "RealtimeClientBase.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "realtime/Protocol.h"
#include "realtime/RoomService.h"

namespace ludo::platform::net {

using nlohmann::json;

namespace {

// The game reads the service's failures by these numbers.
static_assert(realtime::failureNumber("no_match") == RealtimeFailure::NoMatch);
// A mismatch stops the build, since receive() passes failureNumber()'s result straight on to the
// listeners.
static_assert(realtime::failureNumber("name_taken") == RealtimeFailure::NameTaken);
static_assert(realtime::failureNumber("not_found") == RealtimeFailure::NotFound);
static_assert(realtime::failureNumber("full") == RealtimeFailure::Full);
static_assert(realtime::failureNumber("closed") == RealtimeFailure::Closed);
static_assert(realtime::failureNumber("in_room") == RealtimeFailure::InRoom);
static_assert(realtime::failureNumber("server_full") == RealtimeFailure::ServerFull);
static_assert(realtime::failureNumber("bad_request") == RealtimeFailure::Other);

// Names the scheduled call so that onPause() and resetSession() can cancel it without touching
// this object's other scheduled work.
constexpr const char* kBackgroundTimer = "RealtimeKeepAliveInBackground";

// A whole number that fits 32 bits; a fraction or a larger number is none (converting one
// would be undefined).
std::optional<std::int32_t> int32Of(const json& value) {
    // Unsigned comes first because is_number_integer() is true for unsigned values too, and
    // 18446744073709551615 read as int64 would turn into -1.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? std::optional<std::int32_t>(static_cast<std::int32_t>(v))
                   : std::nullopt;
    }
    // The parser stores non-negative numbers as unsigned, so parsed values that get here are
    // negative: -2147483648 fits, -2147483649 does not.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() &&
                       v <= std::numeric_limits<std::int32_t>::max()
                   ? std::optional<std::int32_t>(static_cast<std::int32_t>(v))
                   : std::nullopt;
    }
    // 3.0 ends here as well: it is stored as floating point, even though its value is whole.
    return std::nullopt;
}

// What goes on the wire. Texts the game hands over are not checked for UTF-8 on the way in;
// a broken one is sent with replacement characters instead of ending the program.
std::string wireText(const json& message) {
    // No indent, and non-ASCII text stays as UTF-8. The default error handler would throw on a
    // broken byte.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

json propertiesToJson(const Properties& properties) {
    // Starting from an object makes empty properties go out as {} and not as null.
    json out = json::object();
    for (const auto& [name, value] : properties) {
        const std::string& key = name;  // clang 14 cannot capture a structured binding
        // The value keeps its type on the wire: the number 3 is sent as 3, the text "3" as "3".
        std::visit([&](const auto& v) { out[key] = v; }, value);
    }
    return out;
}

json roomOptionsToJson(const RoomOptions& options) {
    return {{"maxPlayers", options.maxPlayers},
            {"open", options.isOpen},
            {"visible", options.isVisible},
            {"lobbyKeys", options.lobbyKeys},
            {"props", propertiesToJson(options.properties)}};
}

// Keeps texts and 32-bit numbers, turns booleans into 1 or 0, and drops the rest.
// {"a":true,"b":2.5,"c":7} gives a=1 and c=7.
Properties propertiesFromJson(const json& in) {
    Properties out;
    if (!in.is_object()) {
        return out;
    }
    for (const auto& [key, value] : in.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (auto number = int32Of(value)) {
            out[key] = *number;
        } else if (value.is_boolean()) {
            out[key] = static_cast<std::int32_t>(value.get<bool>() ? 1 : 0);
        }
    }
    return out;
}

// Reads one member leniently: if it is missing, null or of the wrong type, the caller gets the
// fallback and no exception.
template <typename T>
T field(const json& in, const char* key, T fallback) {
    // find() on something other than an object gives end(), so a list entry of another type simply
    // yields the fallbacks.
    auto it = in.find(key);
    if (it == in.end() || it->is_null()) {
        return fallback;
    }
    // get<int>() would silently convert 2.7 or 5000000000, so integers take the checked path
    // instead.
    if constexpr (std::is_same_v<T, int>) {
        return int32Of(*it).value_or(fallback);
    }
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        return fallback;
    }
}

// A member of the shape the protocol gives it, or an empty one: a message of another shape must
// not stop the client.
json objectField(const json& in, const char* key) {
    auto it = in.is_object() ? in.find(key) : in.end();
    return it != in.end() && it->is_object() ? *it : json::object();
}

// The result is a copy, so a range-for can walk it directly: the loop keeps the temporary alive.
json arrayField(const json& in, const char* key) {
    auto it = in.is_object() ? in.find(key) : in.end();
    return it != in.end() && it->is_array() ? *it : json::array();
}

// A welcome without a feature list offers nothing. Entries are tested for being strings first,
// because get_ref() throws on another type.
bool listsFeature(const json& welcome, std::string_view feature) {
    const json features = arrayField(welcome, "features");
    return std::any_of(features.begin(), features.end(), [&](const json& entry) {
        return entry.is_string() && entry.get_ref<const std::string&>() == feature;
    });
}

// Missing members leave a room that looks closed, hidden and empty, so an incomplete entry never
// appears joinable.
RoomInfo roomInfoFromJson(const json& in) {
    RoomInfo info;
    info.name = field<std::string>(in, "name", "");
    info.isOpen = field<bool>(in, "open", false);
    info.isVisible = field<bool>(in, "visible", false);
    info.removedFromList = field<bool>(in, "removed", false);
    info.playerCount = field<int>(in, "playerCount", 0);
    info.maxPlayers = field<int>(in, "maxPlayers", 0);
    info.properties = propertiesFromJson(objectField(in, "props"));
    return info;
}

}  // namespace

RealtimeClientBase::RealtimeClientBase(Engine& engine) : engine_(engine) {
    engine_.addPauseListener(this, [this](bool paused) { onPause(paused); });
}

// The engine and the scheduler hold callbacks that capture this object, so both must let go of it
// here. closeTransport() cannot be called at this point, because the subclass part is already
// destroyed; a subclass ends its connection in its own destructor.
RealtimeClientBase::~RealtimeClientBase() {
    engine_.removePauseListeners(this);
    engine_.scheduler().cancelAll(this);
}

// Adding the same listener twice has no effect, so it hears each notification once. The pointer is
// not owned: remove the listener before destroying it.
void RealtimeClientBase::addListener(RealtimeListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void RealtimeClientBase::removeListener(RealtimeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename F>
void RealtimeClientBase::notify(F&& call) {
    // A listener may remove itself or others while being notified.
    const auto snapshot = listeners_;
    for (RealtimeListener* listener : snapshot) {
        // If A's callback removes B, B is still in the snapshot but is skipped here. A listener
        // added during the round first hears the next one.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            call(*listener);
        }
    }
}

// fn runs before this returns, so callers may capture locals by reference. Without an owner, as
// before the first connect(), it runs under whichever App is current.
void RealtimeClientBase::inOwner(const std::function<void()>& fn) {
    if (owner_ != nullptr && App::current() != owner_) {
        App::Scope scope(owner_);
        fn();
    } else {
        fn();
    }
}

// Does nothing unless the client is disconnected, so a second call while connecting keeps the
// first attempt.
void RealtimeClientBase::connect(const AuthValues& auth, const std::string& appId) {
    if (state_ != State::Disconnected) {
        return;
    }
    owner_ = App::current();
    // Must come before openTransport(): request(), receive() and transportClosed() ignore
    // everything while the state is Disconnected.
    state_ = State::Connecting;
    userId_ = auth.userId;
    // The user id stands in until a nickname is set, and it then stays as the nickname for later
    // connections too.
    if (nickName_.empty()) {
        nickName_ = auth.userId;
    }
    // A reason left over from an earlier refused login would otherwise hide why this connection
    // ended.
    closeReason_.clear();
    json params = json::object();
    for (const auto& [key, value] : auth.parameters) {
        params[key] = value;
    }
    openTransport();
    transmit(wireText(json{{"op", "hello"},
                           {"v", realtime::kProtocolVersion},
                           {"appId", appId},
                           {"userId", auth.userId},
                           {"params", std::move(params)}}));
    // The hello has no nickname member, so one that differs from the user id follows it at once.
    // With user id "u7" and nickname "Ann" two texts are sent; with the default nickname only the
    // hello is.
    if (nickName_ != auth.userId) {
        request(wireText(json{{"op", "setNickname"}, {"nickname", nickName_}}));
    }
}

void RealtimeClientBase::disconnect() {
    if (state_ == State::Disconnected) {
        return;
    }
    closeTransport();
    // From here on transportClosed() returns early, so a close that the transport still reports
    // does not tell the listeners a second time.
    resetSession();
    // Reported later on the main thread, never inside the call.
    inOwner([this] {
        engine_.scheduler().invoke(this, "RealtimeDisconnected", 0, [this] {
            notify([](RealtimeListener& l) { l.OnDisconnected("disconnected by the client"); });
        });
    });
}

// Drops the text silently when disconnected. While connecting it is passed on, and the transport
// queues it until the connection is up.
void RealtimeClientBase::request(const std::string& text) {
    if (state_ == State::Disconnected) {
        return;
    }
    transmit(text);
}

// Works offline too: the name is kept and the next connect() sends it. In a room, the player list
// shows the old name until "playerUpdated" arrives.
void RealtimeClientBase::setNickName(const std::string& nickName) {
    nickName_ = nickName;
    request(wireText(json{{"op", "setNickname"}, {"nickname", nickName}}));
}

void RealtimeClientBase::joinLobby() {
    // Only asks: inLobby_ changes when the server answers "joinedLobby". The text is fixed, so it
    // needs no UTF-8 repair.
    request(R"({"op":"joinLobby"})");
}

void RealtimeClientBase::leaveLobby() {
    request(R"({"op":"leaveLobby"})");
}

void RealtimeClientBase::joinRandomRoom(const Properties& expected, int expectedMaxPlayers) {
    request(wireText(json{{"op", "joinRandom"},
                          {"expected", propertiesToJson(expected)},
                          {"maxPlayers", expectedMaxPlayers}}));
}

// Sent whether or not the server listed the feature; offersJoinRandomOrCreate() tells the caller
// that beforehand. A failure is reported through OnCreateRoomFailed().
void RealtimeClientBase::joinRandomOrCreateRoom(const Properties& expected, int expectedMaxPlayers,
                                                const RoomOptions& options) {
    request(wireText(json{{"op", "joinRandomOrCreate"},
                          {"expected", propertiesToJson(expected)},
                          {"maxPlayers", expectedMaxPlayers},
                          {"options", roomOptionsToJson(options)}}));
}

void RealtimeClientBase::createRoom(const std::optional<std::string>& name,
                                    const RoomOptions& options) {
    json message = {{"op", "createRoom"}, {"options", roomOptionsToJson(options)}};
    // Without a name the member is left out altogether, which is not the same as sending an empty
    // one.
    if (name) {
        message["name"] = *name;
    }
    request(wireText(message));
}

void RealtimeClientBase::joinRoom(const std::string& name) {
    request(wireText(json{{"op", "joinRoom"}, {"name", name}}));
}

// The room stays current until "leftRoom" arrives, so inRoom() is still true right after this
// call.
void RealtimeClientBase::leaveRoom(bool becomeInactive) {
    if (!room_) {
        return;
    }
    request(wireText(json{{"op", "leaveRoom"}, {"becomeInactive", becomeInactive}}));
}

void RealtimeClientBase::setRoomOpen(bool open) {
    if (!room_) {
        return;
    }
    // Changed locally at once, because receive() updates these flags only when it takes over a
    // whole room state. The message carries just the flag that was set.
    room_->isOpen = open;
    request(wireText(json{{"op", "setRoomFlags"}, {"open", open}}));
}

void RealtimeClientBase::setRoomVisible(bool visible) {
    if (!room_) {
        return;
    }
    room_->isVisible = visible;
    request(wireText(json{{"op", "setRoomFlags"}, {"visible", visible}}));
}

void RealtimeClientBase::raiseEvent(int code, const EventContent& content, bool reliable) {
    // Outside a room an event has no receivers: nothing is sent.
    if (!room_) {
        return;
    }
    json message = {{"op", "raise"}, {"code", code}, {"reliable", reliable}};
    // Content that is neither a number nor a text adds no "content" member, and receive() leaves
    // its EventContent as constructed in that case.
    if (const auto* number = std::get_if<std::int32_t>(&content)) {
        message["content"] = *number;
    } else if (const auto* text = std::get_if<std::string>(&content)) {
        message["content"] = *text;
    }
    request(wireText(message));
}

bool RealtimeClientBase::isConnectedAndReady() const {
    return state_ == State::Ready;
}

// Prefers the room's own entry, which has the actor number and master flag. Otherwise it builds a
// player from the stored name and id; there is none only while disconnected.
std::optional<RealtimePlayer> RealtimeClientBase::localPlayer() const {
    if (room_) {
        for (const RealtimePlayer& player : room_->players) {
            if (player.isLocal) {
                return player;
            }
        }
    }
    if (state_ == State::Disconnected) {
        return std::nullopt;
    }
    RealtimePlayer self;
    self.nickName = nickName_;
    self.userId = userId_;
    self.isLocal = true;
    return self;
}

bool RealtimeClientBase::isMasterClient() const {
    // Actor 0 means no actor. Without that test, a room state lacking both "actor" and "master"
    // would read as 0 == 0 and make this client the master.
    return room_ && localActor_ != 0 && room_->masterActorNumber == localActor_;
}

// raw must point to a json value, passed as void so that the header needs no JSON type.
// localActor_ and room_ must already be up to date, since the local and master flags are worked
// out from them.
RealtimePlayer RealtimeClientBase::playerFromJson(const void* raw) const {
    const json& in = *static_cast<const json*>(raw);
    RealtimePlayer player;
    player.actorNumber = field<int>(in, "actor", 0);
    player.userId = field<std::string>(in, "userId", "");
    player.nickName = field<std::string>(in, "nickname", "");
    player.isLocal = player.actorNumber == localActor_;
    player.isMasterClient = room_ && room_->masterActorNumber == player.actorNumber;
    return player;
}

void RealtimeClientBase::receive(const std::string& text) {
    // With exceptions off, broken text gives a discarded value, which is not an object and is
    // refused below.
    const json message = json::parse(text, nullptr, false);
    if (state_ == State::Disconnected) {
        return;
    }
    if (!message.is_object()) {
        engine_.log().write("Realtime message refused: not a JSON object (" +
                            std::to_string(text.size()) + " bytes)");
        return;
    }
    // An "op" that matches no branch is ignored without a log entry, as are the room messages
    // tested with room_ when no room is current.
    const std::string op = field<std::string>(message, "op", "");
    if (op == "event") {
        EventContent content;
        if (auto it = message.find("content"); it != message.end()) {
            // Content of another shape, such as an object or a fraction, is left out, but the
            // event is still delivered.
            if (it->is_string()) {
                content = it->get<std::string>();
            } else if (auto number = int32Of(*it)) {
                content = *number;
            }
        }
        const int code = field<int>(message, "code", 0);
        const int sender = field<int>(message, "sender", 0);
        notify([&](RealtimeListener& l) { l.OnEvent(code, content, sender); });
    } else if (op == "welcome") {
        // Set before the notification, like the feature flags, so a listener may check them and
        // join a room from OnConnectedToMaster().
        state_ = State::Ready;
        offersJoinRandomOrCreate_ = listsFeature(message, "joinRandomOrCreate");
        offersRejoinRoom_ = listsFeature(message, "rejoinRoom");
        notify([](RealtimeListener& l) { l.OnConnectedToMaster(); });
    } else if (op == "authFailed" || op == "error") {
        // An "error" is only logged and the session goes on. If no reason is given, the op itself
        // serves as one.
        const std::string reason = field<std::string>(message, "reason", op);
        engine_.log().write("Realtime " + op + ": " + field<std::string>(message, "code", "") +
                            " " + reason);
        if (op == "authFailed") {
            closeReason_ = reason;  // the disconnect that follows reports it
        }
    } else if (op == "diceCommitment" && room_) {
        const std::string commitment = field<std::string>(message, "commitment", "");
        // takeRoom() clears this flag, so the commitment has to come after the room's state.
        serverDrawsDice_ = true;
        notify([&](RealtimeListener& l) { l.OnDiceCommitment(commitment); });
    } else if (op == "diceReveal" && room_) {
        std::string error;
        if (const auto proof = referee::proofFromJson(message, &error)) {
            notify([&](RealtimeListener& l) { l.OnDiceReveal(*proof); });
        } else {
            engine_.log().write("Realtime diceReveal refused: " + error);
        }
    } else if (op == "joinedLobby") {
        inLobby_ = true;
        notify([](RealtimeListener& l) { l.OnJoinedLobby(); });
    } else if (op == "leftLobby") {
        inLobby_ = false;
        notify([](RealtimeListener& l) { l.OnLeftLobby(); });
    } else if (op == "roomList") {
        std::vector<RoomInfo> rooms;
        for (const json& entry : arrayField(message, "rooms")) {
            rooms.push_back(roomInfoFromJson(entry));
        }
        notify([&](RealtimeListener& l) { l.OnRoomListUpdate(rooms); });
    } else if (op == "createdRoom") {
        createdRoomPending_ = true;
    } else if (op == "rejoinedRoom") {
        const json room = objectField(message, "room");
        // Replaces the whole room before the listeners hear of it.
        takeRoom(&room);
        // Handed on as JSON text, "{}" if the message has no match. A plain dump() is enough, as
        // the parser has already refused broken UTF-8.
        const std::string match = objectField(message, "match").dump();
        notify([&](RealtimeListener& l) { l.OnRejoinedRoom(match); });
    } else if (op == "rejoinRoomFailed") {
        const std::string code = field<std::string>(message, "code", "");
        const int number = realtime::failureNumber(code);
        const std::string reason = field<std::string>(message, "reason", code);
        notify([&](RealtimeListener& l) { l.OnRejoinRoomFailed(number, reason); });
    } else if ((op == "playerInactive" || op == "playerBack") && room_) {
        notifyAboutPlayer(field<int>(message, "actor", 0), op == "playerBack");
    } else if (op == "joinedRoom") {
        const json room = objectField(message, "room");
        takeRoom(&room);
        // Reads and clears the flag in one step, so OnCreatedRoom() is told once, ahead of
        // OnJoinedRoom().
        if (std::exchange(createdRoomPending_, false)) {
            notify([](RealtimeListener& l) { l.OnCreatedRoom(); });
        }
        notify([](RealtimeListener& l) { l.OnJoinedRoom(); });
    } else if (op == "playerEntered" && room_) {
        const json entry = objectField(message, "player");
        // Listeners get this local copy, which stays valid even if a callback drops the room or
        // changes its players.
        RealtimePlayer player = playerFromJson(&entry);
        room_->players.push_back(player);
        notify([&](RealtimeListener& l) { l.OnPlayerEnteredRoom(player); });
    } else if (op == "playerLeft" && room_) {
        const int actor = field<int>(message, "actor", 0);
        auto& players = room_->players;
        auto it = std::find_if(players.begin(), players.end(),
                               [&](const RealtimePlayer& p) { return p.actorNumber == actor; });
        if (it != players.end()) {
            // Copied first because erase() invalidates the iterator. Listeners then see a room
            // without the player; an unknown actor number is ignored.
            RealtimePlayer player = *it;
            players.erase(it);
            notify([&](RealtimeListener& l) { l.OnPlayerLeftRoom(player); });
        }
    } else if (op == "masterChanged" && room_) {
        room_->masterActorNumber = field<int>(message, "master", 0);
        // Stays as constructed if the new number matches nobody in the list. The loop refreshes
        // every player's flag, so the former master loses it.
        RealtimePlayer master;
        for (RealtimePlayer& player : room_->players) {
            player.isMasterClient = player.actorNumber == room_->masterActorNumber;
            if (player.isMasterClient) {
                master = player;
            }
        }
        notify([&](RealtimeListener& l) { l.OnMasterClientSwitched(master); });
    } else if (op == "playerUpdated" && room_) {
        const int actor = field<int>(message, "actor", 0);
        // No listener is told of this; the new name shows up the next time the room is read. A
        // message without a nickname keeps the old one.
        for (RealtimePlayer& player : room_->players) {
            if (player.actorNumber == actor) {
                player.nickName = field<std::string>(message, "nickname", player.nickName);
            }
        }
    } else if (op == "leftRoom") {
        room_.reset();
        serverDrawsDice_ = false;
        localActor_ = 0;
        // A callback may disconnect here, which is why the state is tested before the next
        // notification.
        notify([](RealtimeListener& l) { l.OnLeftRoom(); });
        // Leaving a room puts the client back on the master server.
        if (state_ == State::Ready) {
            notify([](RealtimeListener& l) { l.OnConnectedToMaster(); });
        }
    } else if (op == "joinRandomFailed" || op == "createRoomFailed" || op == "joinRoomFailed" ||
               op == "joinRandomOrCreateFailed") {
        const std::string code = field<std::string>(message, "code", "");
        const int number = realtime::failureNumber(code);
        const std::string reason = field<std::string>(message, "reason", code);
        // Otherwise a later plain join could be announced as a created room.
        createdRoomPending_ = false;
        if (op == "joinRandomFailed") {
            notify([&](RealtimeListener& l) { l.OnJoinRandomFailed(number, reason); });
        } else if (op == "createRoomFailed" || op == "joinRandomOrCreateFailed") {
            notify([&](RealtimeListener& l) { l.OnCreateRoomFailed(number, reason); });
        } else {
            notify([&](RealtimeListener& l) { l.OnJoinRoomFailed(number, reason); });
        }
    }
}

void RealtimeClientBase::takeRoom(const void* raw) {
    const json& room = *static_cast<const json*>(raw);
    RoomState state;
    state.name = field<std::string>(room, "name", "");
    state.maxPlayers = field<int>(room, "maxPlayers", 0);
    state.isOpen = field<bool>(room, "open", false);
    state.isVisible = field<bool>(room, "visible", false);
    state.properties = propertiesFromJson(objectField(room, "props"));
    state.masterActorNumber = field<int>(room, "master", 0);
    localActor_ = field<int>(room, "actor", 0);
    // Stored before the players are read, because playerFromJson() compares each one with
    // localActor_ and the room's master. With actor 2 and master 1, player 1 gets the master flag
    // and player 2 the local one.
    room_ = state;
    serverDrawsDice_ = false;  // until the match's commitment says otherwise
    for (const json& entry : arrayField(room, "players")) {
        room_->players.push_back(playerFromJson(&entry));
    }
}

// Needs a current room, which receive() checks before calling. An actor number not in the list is
// ignored.
void RealtimeClientBase::notifyAboutPlayer(int actor, bool back) {
    const auto& players = room_->players;
    const auto it = std::find_if(players.begin(), players.end(), [actor](const RealtimePlayer& p) {
        return p.actorNumber == actor;
    });
    if (it == players.end()) {
        return;
    }
    const RealtimePlayer player = *it;
    if (back) {
        notify([&](RealtimeListener& l) { l.OnPlayerBack(player); });
    } else {
        notify([&](RealtimeListener& l) { l.OnPlayerInactive(player); });
    }
}

// Needs no current room, and the message names none: the server picks it and answers with
// "rejoinedRoom" or "rejoinRoomFailed".
void RealtimeClientBase::rejoinRoom() {
    request(wireText(json{{"op", "rejoinRoom"}}));
}

// Leaves the listeners, nickname and owner in place for the next connect().
void RealtimeClientBase::resetSession() {
    state_ = State::Disconnected;
    inLobby_ = false;
    offersJoinRandomOrCreate_ = false;
    serverDrawsDice_ = false;
    offersRejoinRoom_ = false;
    room_.reset();
    localActor_ = 0;
    engine_.scheduler().cancelInvoke(this, kBackgroundTimer);
}

void RealtimeClientBase::transportClosed(const std::string& reason) {
    if (state_ == State::Disconnected) {
        return;
    }
    // The reason from "authFailed" wins over the transport's own. It is copied because a listener
    // may call connect() from OnDisconnected(), which clears closeReason_.
    const std::string cause = closeReason_.empty() ? reason : closeReason_;
    resetSession();
    notify([&](RealtimeListener& l) { l.OnDisconnected(cause); });
}

void RealtimeClientBase::onPause(bool paused) {
    auto& scheduler = engine_.scheduler();
    // Resuming stops the countdown, and a repeated pause starts it again from the full time.
    scheduler.cancelInvoke(this, kBackgroundTimer);
    if (!paused || state_ == State::Disconnected) {
        return;
    }
    inOwner([&] {
        // The delay is fixed when the pause begins; a later setKeepAliveInBackground() applies
        // from the next pause.
        scheduler.invoke(this, kBackgroundTimer, keepAlive_, [this] {
            if (state_ != State::Disconnected) {
                closeTransport();
                transportClosed("the app stayed in the background too long");
            }
        });
    });
}

}  // namespace ludo::platform::net
