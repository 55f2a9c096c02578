/*
 * Serves the lobby, the rooms and the relaying of game events between phones, and sends what it
 * has to say through the Outbox. A connection is opened, proves its user with hello, and only then
 * reaches the room handlers through dispatch; receive charges each message to a rate limit first.
 * Sessions refer to their room by sequence number, so the room table, its two name indexes and the
 * sessions must change together. Handlers read the time from now_, which receive and tick set
 * beforehand. Room changes are only marked when they happen, and flushLobby later sends their
 * latest state to the lobby.
 */
#include "RoomService.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

#include "KeptRoomName.h"
#include "core/AuthToken.h"
#include "core/JsonText.h"
#include "realtime/RoomDice.h"

namespace ludo::realtime {

using nlohmann::json;

namespace {

// raise takes codes below this one, so 199 is the highest a phone can send.
constexpr int kFirstReservedCode = 200;
// The game's private-match start: from then on its room takes no stranger.
constexpr std::int64_t kBeginPrivateGameCode = 171;
// failedLately and sweepSilent share this limit: an entry is erased at the very age from which it
// no longer counts, so erasing it changes no answer.
constexpr double kRecentFailureSeconds = 60;

// Wall-clock seconds for checking tokens. The `now` values passed to the other methods are a
// separate clock and are not mixed with it.
std::int64_t systemUnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The phone gets this text as the code of authFailed, while the refused callback gets it with a
// prefix: an expired token is token_expired for the one and auth_token_expired for the other. The
// last return covers values outside the enum.
const char* tokenCode(server::TokenCheck check) {
    switch (check) {
        case server::TokenCheck::Ok:
            return "ok";
        case server::TokenCheck::Malformed:
            return "token_malformed";
        case server::TokenCheck::BadSignature:
            return "token_bad_signature";
        case server::TokenCheck::Expired:
            return "token_expired";
        case server::TokenCheck::WrongApp:
            return "token_wrong_app";
        case server::TokenCheck::WrongPlayer:
            return "token_wrong_player";
    }
    return "token_invalid";
}

// Unsigned values are tested first, since one above the signed 64-bit range would turn negative
// when read as int64. 2147483647 and -2147483648 pass, 2147483648 does not, and neither does 3.0,
// which JSON keeps as a floating-point number.
bool isInt32(const json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() &&
               v <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

}  // namespace

RoomService::RoomService(RoomServiceOptions options, Outbox& outbox)
    : options_(std::move(options)), outbox_(outbox) {
    if (!options_.unixNow) {
        options_.unixNow = systemUnixNow;
    }
    // The service-wide budget starts full, so the first failed joins are not taken for ones past
    // the limit.
    serviceFailedJoins_.tokens = options_.limits.failedJoinsPerMinute;
}

RoomService::~RoomService() = default;

// openedAt stays as set here and is the start of the time allowed for authentication, while
// lastSeen moves with each message. The message allowance starts full, so a phone may send a whole
// burst at once after connecting.
void RoomService::open(SessionId id, double now, const std::string& address) {
    Session& session = sessions_[id];
    session.address = address;
    session.openedAt = now;
    session.lastSeen = now;
    session.refilledAt = now;
    session.tokens = options_.limits.messageBurst;
}

// Uses no state of the service. A bad message is not answered here: it comes back with `refusal`
// set, and receive reports it after the rate limit has been charged, so broken messages cost as
// much as good ones.
RoomService::Message RoomService::parse(std::string_view text,
                                        const server::RealtimeSettings& limits) {
    Message message;
    auto refuse = [&](const char* code, std::string reason, std::string detail = {}) {
        message.refusal = code;
        message.reason = std::move(reason);
        message.detail = std::move(detail);
        return message;
    };
    // Size comes first, so an oversized frame is neither scanned for UTF-8 nor parsed.
    if (text.size() > limits.maxFrameBytes) {
        return refuse("frame_too_large",
                      "messages are limited to " + std::to_string(limits.maxFrameBytes) + " bytes",
                      std::to_string(text.size()) + " bytes");
    }
    if (!isValidUtf8(text)) {
        return refuse("invalid_utf8", "messages must be UTF-8 text");
    }
    message.body = server::parseClientJson(text);
    if (message.body.is_discarded()) {
        // Replaces the parser's discarded marker with a plain null, an ordinary value for whoever
        // handles the message next.
        message.body = json();
        return refuse("bad_json", "the message is not valid JSON");
    }
    // For a body that is no object, `op` is just the end iterator, and the test below stops before
    // looking at it.
    auto op = message.body.is_object() ? message.body.find("op") : message.body.end();
    if (!message.body.is_object() || op == message.body.end() || !op->is_string()) {
        return refuse("bad_request", "a message is a JSON object with a string \"op\"", "no op");
    }
    message.op = op->get<std::string>();
    if (auto tag = message.body.find("id"); tag != message.body.end()) {
        if (!tag->is_number_integer() &&
            !(tag->is_string() && tag->get_ref<const std::string&>().size() <= 64)) {
            return refuse("bad_request", "id is an integer or a string of at most 64 characters",
                          "bad id");
        }
        message.id = *tag;
    }
    return message;
}

void RoomService::receive(SessionId id, Message message, double now) {
    auto it = sessions_.find(id);
    // Messages can still arrive for a session that dropSession has already erased; they are
    // ignored.
    if (it == sessions_.end()) {
        return;
    }
    Session& session = it->second;
    // Set before the rate limit is applied, so a refused message still counts as a sign of life
    // for the heartbeat.
    session.lastSeen = now;
    now_ = now;
    // admit may have erased the session, which leaves the reference dangling. On false nothing
    // more may be done with it.
    if (!admit(id, session, now)) {
        return;
    }
    if (!message.refusal.empty()) {
        refuse(id, message.refusal, message.detail);
        sendError(id, nullptr, message.refusal, message.reason);
        return;
    }
    dispatch(id, session, message);
}

// Token bucket per connection. A client that keeps sending after the first refusal of a streak
// is flooding and is disconnected.
bool RoomService::admit(SessionId id, Session& session, double now) {
    const auto& limits = options_.limits;
    // With a burst of 20 and 10 messages a second, 0.5 tokens left and 0.25 s passed give 0.5 +
    // 2.5 = 3, and this message leaves 2. The minimum keeps a long silence from saving up more
    // than one burst.
    session.tokens = std::min(limits.messageBurst, session.tokens + (now - session.refilledAt) *
                                                                        limits.messagesPerSecond);
    session.refilledAt = now;
    if (session.tokens >= 1.0) {
        session.tokens -= 1.0;
        session.strikes = 0;
        return true;
    }
    ++session.strikes;
    // Only the first refusal of a streak is answered, so a flood does not produce a flood of
    // errors. The following ones are dropped without a word until there are more strikes than the
    // burst: with 20, the 21st ends the connection. One admitted message resets the count.
    if (session.strikes == 1) {
        refuse(id, "rate_limited", {});
        sendError(id, nullptr, "rate_limited",
                  "more than " + std::to_string(static_cast<long>(limits.messagesPerSecond)) +
                      " messages per second");
        return false;
    }
    if (static_cast<double>(session.strikes) > limits.messageBurst) {
        dropSession(id, "flood: message rate limit ignored", "flood");
    }
    return false;
}

// ping and hello are served before authentication. The operations in the table need it, so a new
// one gets the check just by being added there.
void RoomService::dispatch(SessionId id, Session& session, const Request& request) {
    const std::string& op = request.op;
    if (op == "ping") {
        json pong = {{"op", "pong"}};
        if (auto t = request.body.find("t"); t != request.body.end()) {
            if (!t->is_number()) {
                refuse(id, "bad_request", "ping");
                sendError(id, &request, "bad_request", "t is a number");
                return;
            }
            pong["t"] = *t;
        }
        request.tag(pong);
        send(id, pong);
        return;
    }
    if (op == "hello") {
        hello(id, session, request);
        return;
    }
    using Handler = void (RoomService::*)(SessionId, Session&, const Request&);
    // Built on the first call and shared by the instances. The keys view string literals, which
    // live as long as the program.
    static const std::map<std::string_view, Handler> kHandlers = {
        {"joinLobby", &RoomService::joinLobby},
        {"leaveLobby", &RoomService::leaveLobby},
        {"createRoom", &RoomService::createRoom},
        {"joinRoom", &RoomService::joinRoom},
        {"joinRandom", &RoomService::joinRandom},
        {"joinRandomOrCreate", &RoomService::joinRandomOrCreate},
        {"leaveRoom", &RoomService::leaveRoom},
        {"rejoinRoom", &RoomService::rejoinRoom},
        {"setRoomFlags", &RoomService::setRoomFlags},
        {"setNickname", &RoomService::setNickname},
        {"raise", &RoomService::raise},
    };
    auto handler = kHandlers.find(op);
    if (handler == kHandlers.end()) {
        // Only the frame limit bounds an unknown op, so the report gets its first 32 bytes at
        // most.
        refuse(id, "unknown_op", op.substr(0, 32));
        sendError(id, &request, "unknown_op", "no such operation");
        return;
    }
    if (!session.authenticated) {
        refuse(id, "not_authenticated", op);
        sendError(id, &request, "not_authenticated", "send hello first");
        return;
    }
    (this->*handler->second)(id, session, request);
}

// Checks run from version to application, user id, username, token and number of connections, and
// the first that fails ends the connection. A repeated hello is different: it gets an error, and
// the session goes on unchanged.
void RoomService::hello(SessionId id, Session& session, const Request& request) {
    if (session.authenticated) {
        refuse(id, "out_of_order", "hello");
        sendError(id, &request, "already_authenticated", "this connection is authenticated");
        return;
    }
    const json& body = request.body;
    // The reply must be sent before dropSession, which closes the connection. The empty refusal
    // passed there avoids a second report of the same failure. Afterwards `session` is gone, hence
    // the return after each call.
    auto fail = [&](const std::string& code, const std::string& reason) {
        refuse(id, "auth_" + code, reason);
        json reply = {{"op", "authFailed"}, {"code", code}, {"reason", reason}};
        request.tag(reply);
        send(id, reply);
        dropSession(id, "authentication failed: " + reason, {});
    };
    // contains has to come first: operator[] on a const object must not be used with a missing
    // key.
    if (!body.contains("v") || !body["v"].is_number_integer() ||
        body["v"].get<std::int64_t>() != kProtocolVersion) {
        fail("unsupported_version",
             "this server speaks protocol version " + std::to_string(kProtocolVersion));
        return;
    }
    // A missing field and one of another type both read as empty text, which then fails the checks
    // below and needs no error path of its own.
    auto text = [&](const json& from, const char* key) -> std::string {
        auto it = from.find(key);
        return it != from.end() && it->is_string() ? it->get<std::string>() : std::string{};
    };
    const std::string appId = text(body, "appId");
    const std::string userId = text(body, "userId");
    const json params =
        body.contains("params") && body["params"].is_object() ? body["params"] : json::object();
    const std::string username = text(params, "username");
    const std::string token = text(params, "Token");
    if (appId != options_.appId) {
        fail("wrong_app", "unknown application id");
        return;
    }
    if (userId.empty() || userId.size() > options_.limits.maxNameLength) {
        fail("bad_user", "the user id must hold 1 to " +
                             std::to_string(options_.limits.maxNameLength) + " characters");
        return;
    }
    if (username != userId) {
        fail("username_mismatch", "the username parameter must equal the user id");
        return;
    }
    const auto check =
        server::verifyAuthToken(options_.secret, token, userId, appId, options_.unixNow());
    if (check != server::TokenCheck::Ok) {
        fail(tokenCode(check), server::describe(check));
        return;
    }
    // One user holding many connections would crowd out everyone else under the server-wide cap.
    auto& held = connectionsPerUser_[userId];
    if (held >= options_.limits.maxConnectionsPerUser) {
        fail("too_many_connections", "this user already holds " +
                                         std::to_string(options_.limits.maxConnectionsPerUser) +
                                         " realtime connections");
        return;
    }
    // This count, session.authenticated and authenticated_ go up together, and closed takes both
    // counts down for authenticated sessions only. Raising one without the others would leave the
    // totals wrong for good.
    ++held;
    session.authenticated = true;
    outbox_.authenticated(id);
    session.userId = userId;
    // The user id serves as nickname until setNickname changes it. The referee finds a player's
    // seat by this nickname.
    session.nickname = userId;
    ++authenticated_;
    const auto& limits = options_.limits;
    // The phone learns here the limits that the service applies to it, among them the heartbeat
    // timeout after which sweepSilent closes a quiet connection.
    json welcome = {{"op", "welcome"},
                    {"v", kProtocolVersion},
                    {"userId", userId},
                    {"features", features()},
                    {"limits",
                     {{"frameBytes", limits.maxFrameBytes},
                      {"contentBytes", limits.maxContentBytes},
                      {"properties", limits.maxProperties},
                      {"propertyBytes", limits.maxPropertyBytes},
                      {"nameLength", limits.maxNameLength},
                      {"maxPlayers", limits.maxPlayersPerRoom},
                      {"messagesPerSecond", limits.messagesPerSecond},
                      {"messageBurst", limits.messageBurst},
                      {"heartbeatTimeout", limits.heartbeatTimeoutSeconds}}}};
    request.tag(welcome);
    send(id, welcome);
}

void RoomService::joinLobby(SessionId id, Session& session, const Request& request) {
    if (session.roomSeq != 0) {
        refuse(id, "out_of_order", "joinLobby in a room");
        sendError(id, &request, "in_room", "leave the room before joining the lobby");
        return;
    }
    // A second joinLobby is answered again with the full list but counted once, otherwise inLobby_
    // would stay above zero after the player had left.
    if (!session.inLobby) {
        session.inLobby = true;
        ++inLobby_;
    }
    json joined = {{"op", "joinedLobby"}};
    request.tag(joined);
    send(id, joined);
    // The full list goes out once on entry; from then on flushLobby sends changed rooms only.
    json rooms = json::array();
    for (const auto& [seq, room] : rooms_) {
        if (room->visible) {
            rooms.push_back(describeForLobby(*room));
        }
    }
    send(id, json{{"op", "roomList"}, {"rooms", std::move(rooms)}});
}

void RoomService::leaveLobby(SessionId id, Session& session, const Request& request) {
    if (session.inLobby) {
        session.inLobby = false;
        --inLobby_;
    }
    // Answered even when the session was not in the lobby, so repeating the request does no harm.
    json left = {{"op", "leftLobby"}};
    request.tag(left);
    send(id, left);
}

// Returns the first refusal, or nothing when the options hold. After a refusal the draft may be
// half filled, and the callers throw it away. Absent options leave the draft's defaults in place.
std::optional<RoomService::Refusal> RoomService::readRoomOptions(const json& body,
                                                                 RoomDraft& draft) const {
    const auto& limits = options_.limits;
    json options = json::object();
    if (auto it = body.find("options"); it != body.end() && !it->is_null()) {
        if (!it->is_object()) {
            return Refusal{"bad_request", "options must be an object"};
        }
        options = *it;
    }
    // The server's limit applies when maxPlayers is absent and also when it is 0. With a limit of
    // 4, 0 gives 4, 2 gives 2 and 5 is refused.
    draft.maxPlayers = static_cast<int>(limits.maxPlayersPerRoom);
    if (auto it = options.find("maxPlayers"); it != options.end()) {
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
            it->get<std::int64_t>() > static_cast<std::int64_t>(limits.maxPlayersPerRoom)) {
            return Refusal{"bad_max_players",
                           "maxPlayers must be 0 to " + std::to_string(limits.maxPlayersPerRoom)};
        }
        if (it->get<std::int64_t>() != 0) {
            draft.maxPlayers = static_cast<int>(it->get<std::int64_t>());
        }
    }
    if (auto it = options.find("props"); it != options.end()) {
        if (!it->is_object()) {
            return Refusal{"bad_request", "props must be an object"};
        }
        if (it->size() > limits.maxProperties) {
            return Refusal{"too_many_properties",
                           "at most " + std::to_string(limits.maxProperties) + " properties"};
        }
        for (const auto& [key, value] : it->items()) {
            if (key.empty() || key.size() > limits.maxNameLength) {
                return Refusal{
                    "name_too_long",
                    "property keys hold 1 to " + std::to_string(limits.maxNameLength) + " bytes"};
            }
            // Nested objects, arrays, fractions and null are refused, so the size check below has
            // only strings left to measure.
            const bool scalar = value.is_string() || value.is_boolean() || isInt32(value);
            if (!scalar) {
                return Refusal{"bad_property",
                               "property values are text, 32-bit integers or booleans"};
            }
            if (value.is_string() &&
                value.get_ref<const std::string&>().size() > limits.maxPropertyBytes) {
                return Refusal{"property_too_large", "property values are limited to " +
                                                         std::to_string(limits.maxPropertyBytes) +
                                                         " bytes"};
            }
        }
        // Taken over only once each key and value has passed.
        draft.props = *it;
    }
    if (auto it = options.find("lobbyKeys"); it != options.end()) {
        if (!it->is_array()) {
            return Refusal{"bad_request", "lobbyKeys must be an array of strings"};
        }
        if (it->size() > limits.maxProperties) {
            return Refusal{"too_many_properties",
                           "at most " + std::to_string(limits.maxProperties) + " lobby keys"};
        }
        for (const json& key : *it) {
            if (!key.is_string()) {
                return Refusal{"bad_request", "lobbyKeys must be an array of strings"};
            }
            if (key.get_ref<const std::string&>().empty() ||
                key.get_ref<const std::string&>().size() > limits.maxNameLength) {
                return Refusal{
                    "name_too_long",
                    "property keys hold 1 to " + std::to_string(limits.maxNameLength) + " bytes"};
            }
            // A key need not exist among the properties: describeForLobby leaves out the ones the
            // room does not have.
            draft.lobbyKeys.push_back(key.get<std::string>());
        }
    }
    // The pointers into the draft let one loop read both flags. An absent flag keeps the draft's
    // value.
    for (auto [key, out] : {std::pair{"open", &draft.open}, std::pair{"visible", &draft.visible}}) {
        if (auto it = options.find(key); it != options.end()) {
            if (!it->is_boolean()) {
                return Refusal{"bad_request", "open and visible are booleans"};
            }
            *out = it->get<bool>();
        }
    }
    return std::nullopt;
}

std::optional<RoomService::Refusal> RoomService::readSearch(const json& body,
                                                            Search& search) const {
    if (auto it = body.find("expected"); it != body.end() && !it->is_null()) {
        if (!it->is_object() || it->size() > options_.limits.maxProperties) {
            return Refusal{"bad_request", "expected must be an object of at most " +
                                              std::to_string(options_.limits.maxProperties) +
                                              " properties"};
        }
        // Values are not checked for type: findRandomRoom only compares them. When they are to
        // become properties of a new room, readRoomOptions checks them after
        // carrySearchIntoOptions has copied them.
        search.expected = *it;
    }
    if (auto it = body.find("maxPlayers"); it != body.end()) {
        // Beyond 2^63 the signed read is negative: refused with the rest.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
            return Refusal{"bad_request", "maxPlayers is a whole number, 0 for any"};
        }
        search.maxPlayers = it->get<std::int64_t>();
    }
    return std::nullopt;
}

RoomService::Room* RoomService::findRandomRoom(const Search& search) {
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in the lambda.
    for (auto& entry : rooms_) {
        // The first room that fits wins, in the order of rooms_. Full, closed and hidden rooms are
        // passed over, and a maxPlayers of 0 in the search accepts rooms of any size.
        Room& room = *entry.second;
        if (!room.open || !room.visible ||
            static_cast<int>(room.players.size()) >= room.maxPlayers ||
            (search.maxPlayers != 0 && room.maxPlayers != search.maxPlayers)) {
            continue;
        }
        // An empty `expected` fits any room, since all_of is true for no items. A property that
        // the room lacks counts as a mismatch.
        const bool matches = std::all_of(
            search.expected.items().begin(), search.expected.items().end(), [&](const auto& item) {
                auto prop = room.props.find(item.key());
                return prop != room.props.end() && *prop == item.value();
            });
        if (matches) {
            return &room;
        }
    }
    return nullptr;
}

RoomService::Room& RoomService::addRoom(RoomDraft draft) {
    auto room = std::make_unique<Room>();
    // roomOf reads a sequence number of 0 as "in no room", so the counter must not hand out 0.
    room->seq = nextRoomSeq_++;
    // freshRoomName reads the counter after it has moved on: the room with sequence number 5 is
    // named room-6.
    room->name = draft.name.empty() ? freshRoomName() : std::move(draft.name);
    room->maxPlayers = draft.maxPlayers;
    room->open = draft.open;
    room->visible = draft.visible;
    room->props = std::move(draft.props);
    // Made together with the room because they belong to its properties; startReferee later hands
    // these same dice to the match.
    if (drawsDice()) {
        room->dice = diceForNewRoom(room->props);
    }
    room->lobbyKeys = std::move(draft.lobbyKeys);
    room->keptName = makeKeptRoomName(room->name);
    // Taken before the pointer is moved into rooms_. The room itself stays where it is on the
    // heap, so the reference holds until forgetRoomIfEmpty erases it. That method also has to undo
    // both index entries made here.
    Room& ref = *room;
    roomsByName_[ref.name] = ref.seq;
    roomsByKeptName_[ref.keptName] = ref.seq;
    rooms_[ref.seq] = std::move(room);
    return ref;
}

void RoomService::leaveLobbyForRoom(SessionId id, Session& session) {
    if (session.inLobby) {
        session.inLobby = false;
        --inLobby_;
        // Goes out without the request's tag, because the phone asked for a room and not to leave
        // the lobby.
        send(id, json{{"op", "leftLobby"}});
    }
}

// The caller has checked the limits, the name and the options already. The phone receives
// leftLobby if it was in the lobby, then createdRoom, then joinedRoom from enterRoom, and both
// room replies are tagged with the same request.
void RoomService::createAndEnter(SessionId id, Session& session, RoomDraft draft,
                                 const Request& request) {
    Room& room = addRoom(std::move(draft));
    json created = {{"op", "createdRoom"}, {"name", room.name}, {"roomName", room.keptName}};
    request.tag(created);
    leaveLobbyForRoom(id, session);
    send(id, created);
    enterRoom(id, session, room, request);
}

std::string RoomService::creationsRefusedReason() const {
    return "more than " + std::to_string(static_cast<long>(options_.limits.roomCreationBurst)) +
           " rooms created in a short time";
}

std::string RoomService::serverFullReason() {
    return "the server holds its maximum number of rooms";
}

void RoomService::createRoom(SessionId id, Session& session, const Request& request) {
    const auto& limits = options_.limits;
    const json& body = request.body;
    auto failed = [&](const std::string& code, const std::string& reason) {
        refuse(id, code, "createRoom");
        sendFailure(id, request, "createRoomFailed", code, reason);
    };
    if (session.roomSeq != 0) {
        failed("in_room", "leave the room first");
        return;
    }
    // Charged before the name and the options are read, so a request refused further down still
    // uses up one creation.
    if (!allowRoomCreation(session.userId, now_)) {
        failed("rate_limited", creationsRefusedReason());
        return;
    }
    RoomDraft draft;
    if (auto it = body.find("name"); it != body.end() && !it->is_null()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            failed("bad_request", "name must be a non-empty string");
            return;
        }
        draft.name = it->get<std::string>();
        if (draft.name.size() > limits.maxNameLength) {
            failed("name_too_long",
                   "room names are limited to " + std::to_string(limits.maxNameLength) + " bytes");
            return;
        }
        // An ordinary outcome and no misuse, so it goes to the phone without a report to the
        // refused callback.
        if (roomsByName_.count(draft.name) != 0) {
            sendFailure(id, request, "createRoomFailed", "name_taken",
                        "a room with this name exists");
            return;
        }
    }
    if (auto refusal = readRoomOptions(body, draft)) {
        failed(refusal->code, refusal->reason);
        return;
    }
    if (rooms_.size() >= limits.maxRooms) {
        failed("server_full", serverFullReason());
        return;
    }
    createAndEnter(id, session, std::move(draft), request);
}

void RoomService::joinRoom(SessionId id, Session& session, const Request& request) {
    auto failed = [&](const std::string& code, const std::string& reason) {
        sendFailure(id, request, "joinRoomFailed", code, reason);
    };
    if (session.roomSeq != 0) {
        refuse(id, "out_of_order", "joinRoom in a room");
        failed("in_room", "leave the room first");
        return;
    }
    const json& body = request.body;
    if (!body.contains("name") || !body["name"].is_string()) {
        refuse(id, "bad_request", "joinRoom");
        failed("bad_request", "name must be a string");
        return;
    }
    const std::string& name = body["name"].get_ref<const std::string&>();
    // The text may be a kept name, for which a separate maximum applies, so the limit for plain
    // names is not used here.
    if (name.size() > maxKeptRoomNameLength(options_.limits.maxNameLength)) {
        refuse(id, "name_too_long", "joinRoom");
        failed("name_too_long", "room names are limited to " +
                                    std::to_string(options_.limits.maxNameLength) + " bytes");
        return;
    }
    // Asked before the lookup: a user past the limit gets the same answer whether or not the room
    // exists.
    if (!mayTryJoin(session)) {
        refuse(id, "join_guessing",
               "joinRoom after too many failed joins by " + session.userId + " from " +
                   session.address);
        failed("rate_limited", "too many joins of rooms that do not exist: try again later");
        return;
    }
    bool ownNameOnly = false;
    Room* found = roomNamed(name, ownNameOnly);
    if (found == nullptr) {
        // A missing name is charged as a failed join, while a room that is full or closed costs
        // nothing.
        failedJoin(id, session);
        failed("not_found", "no room with this name");
        return;
    }
    Room& room = *found;
    // Full is tested before closed because enterRoom closes a room when it fills up. The other way
    // round, a full room would be reported as closed.
    if (static_cast<int>(room.players.size()) >= room.maxPlayers) {
        failed("full", "the room is full");
        return;
    }
    if (room.started) {
        failed("closed", "the match has started");
        return;
    }
    if (!room.open) {
        failed("closed", "the room is closed");
        return;
    }
    // A hidden room is entered only by someone told its kept name: by its own name (a guessed
    // code or room-N) it is answered like a missing one and tells a guesser nothing. One that
    // takes nobody anyway says why, as the lobby's rooms do.
    if (ownNameOnly && !room.visible) {
        failedJoin(id, session);
        failed("not_found", "no room with this name");
        return;
    }
    leaveLobbyForRoom(id, session);
    enterRoom(id, session, room, request);
}

void RoomService::joinRandom(SessionId id, Session& session, const Request& request) {
    if (session.roomSeq != 0) {
        refuse(id, "out_of_order", "joinRandom in a room");
        sendFailure(id, request, "joinRandomFailed", "in_room", "leave the room first");
        return;
    }
    Search search;
    if (auto refusal = readSearch(request.body, search)) {
        refuse(id, refusal->code, "joinRandom");
        sendFailure(id, request, "joinRandomFailed", refusal->code, refusal->reason);
        return;
    }
    // Unlike a join by name, a search that finds nothing uses up no failed-join allowance, and it
    // is not reported as a refusal.
    if (Room* room = findRandomRoom(search)) {
        leaveLobbyForRoom(id, session);
        enterRoom(id, session, *room, request);
        return;
    }
    sendFailure(id, request, "joinRandomFailed", "no_match", "no open room matches");
}

// The search and the creation in one step of the room logic: of two requests for the same key,
// whichever is served second finds the room the first one made.
void RoomService::joinRandomOrCreate(SessionId id, Session& session, const Request& request) {
    auto failed = [&](const std::string& code, const std::string& reason) {
        refuse(id, code, "joinRandomOrCreate");
        sendFailure(id, request, "joinRandomOrCreateFailed", code, reason);
    };
    if (session.roomSeq != 0) {
        failed("in_room", "leave the room first");
        return;
    }
    Search search;
    if (auto refusal = readSearch(request.body, search)) {
        failed(refusal->code, refusal->reason);
        return;
    }
    // A copy, because the search is merged into its options while the request itself stays as it
    // was received.
    json body = request.body;
    if (auto refusal = carrySearchIntoOptions(search, body)) {
        failed(refusal->code, refusal->reason);
        return;
    }
    RoomDraft draft;
    // The options are checked before the search, so bad ones are refused even when a room to join
    // exists. The answer does not depend on which rooms happen to be open.
    if (auto refusal = readRoomOptions(body, draft)) {
        failed(refusal->code, refusal->reason);
        return;
    }
    if (Room* room = findRandomRoom(search)) {
        ++searchesJoined_;
        leaveLobbyForRoom(id, session);
        enterRoom(id, session, *room, request);
        return;
    }
    // Charged only when a room really has to be made; joining an existing one costs nothing.
    if (!allowRoomCreation(session.userId, now_)) {
        failed("rate_limited", creationsRefusedReason());
        return;
    }
    if (rooms_.size() >= options_.limits.maxRooms) {
        failed("server_full", serverFullReason());
        return;
    }
    ++searchesCreated_;
    createAndEnter(id, session, std::move(draft), request);
}

// The room made when none matches must match the same search, or the next phone of the same key
// would make a room of its own: the expected properties and player count are carried into its
// options, and options that say otherwise are refused.
std::optional<RoomService::Refusal> RoomService::carrySearchIntoOptions(const Search& search,
                                                                        json& body) {
    // operator[] adds a null for a missing key, so absent options and an explicit null are treated
    // alike, as an empty object.
    json& options = body["options"];
    if (options.is_null()) {
        options = json::object();
    }
    if (!options.is_object()) {
        return Refusal{"bad_request", "options must be an object"};
    }
    if (search.maxPlayers != 0) {
        auto it = options.find("maxPlayers");
        // 0 means "not set" here as it does in readRoomOptions. A search for 4 turns 0 into 4 and
        // leaves 4 alone, but refuses 2.
        const bool unset = it == options.end() || (it->is_number_integer() && *it == 0);
        if (unset) {
            options["maxPlayers"] = search.maxPlayers;
        } else if (!it->is_number_integer() || *it != search.maxPlayers) {
            return Refusal{"bad_request", "options.maxPlayers differs from maxPlayers"};
        }
    }
    json& props = options["props"];
    if (props.is_null()) {
        props = json::object();
    }
    if (!props.is_object()) {
        return Refusal{"bad_request", "props must be an object"};
    }
    for (const auto& [key, value] : search.expected.items()) {
        // A property missing from the options takes the searched value, an equal one stays, and a
        // different one is refused. The key is cut to 64 bytes in the reply.
        if (auto it = props.find(key); it == props.end()) {
            props[key] = value;
        } else if (*it != value) {
            return Refusal{"bad_request", "options.props." + key.substr(0, 64) +
                                              " differs from the expected value"};
        }
    }
    return std::nullopt;
}

// Callers have made sure that the session is in no room and that a place is free; neither is
// checked again. Actor numbers count up within the room and are not given out a second time when a
// player leaves.
void RoomService::enterRoom(SessionId id, Session& session, Room& room, const Request& request) {
    Player player{room.nextActor++, id, session.userId, session.nickname};
    const json entered = {
        {"op", "playerEntered"},
        {"player",
         {{"actor", player.actor}, {"userId", player.userId}, {"nickname", player.nickname}}}};
    const std::string enteredText = entered.dump();
    // Sent before the newcomer is added, so only the others hear of the arrival. The newcomer gets
    // the whole list of players in joinedRoom.
    sendToRoom(room, enteredText);
    room.players.push_back(player);
    // 0 means that the room has no master yet, which makes the first player to enter the master.
    if (room.master == 0) {
        room.master = player.actor;
    }
    // A room that becomes full takes no one else, whoever leaves later.
    if (static_cast<int>(room.players.size()) >= room.maxPlayers) {
        room.open = false;
    }
    session.roomSeq = room.seq;
    session.actor = player.actor;
    ++playersInRooms_;
    // Described after the player was added and the open flag settled, so the newcomer sees itself
    // and the room as it now is.
    json joined = {{"op", "joinedRoom"}, {"room", describeRoom(room, player.actor)}};
    request.tag(joined);
    send(id, joined);
    markChanged(room);
}

void RoomService::leaveRoom(SessionId id, Session& session, const Request& request) {
    if (session.roomSeq == 0) {
        refuse(id, "out_of_order", "leaveRoom outside a room");
        sendError(id, &request, "not_in_room", "join a room first");
        return;
    }
    bool inactive = false;
    // The flag changes nothing on the server. It is only passed on to the other players in
    // playerLeft.
    if (auto it = request.body.find("becomeInactive"); it != request.body.end()) {
        if (!it->is_boolean()) {
            refuse(id, "bad_request", "leaveRoom");
            sendError(id, &request, "bad_request", "becomeInactive is a boolean");
            return;
        }
        inactive = it->get<bool>();
    }
    // A leave is a leave even with becomeInactive: the game sends it when its player leaves a
    // match on purpose. A phone in the background keeps its seat by the lost connection.
    removeFromRoom(id, session, inactive);
    json left = {{"op", "leftRoom"}};
    request.tag(left);
    send(id, left);
}

void RoomService::removeFromRoom(SessionId id, Session& session, bool inactive) {
    // The room has to be looked up before roomSeq is cleared, since roomOf finds it by that
    // number. The actor number is saved for the same reason: the messages below still need it.
    Room* room = roomOf(session);
    session.roomSeq = 0;
    const int actor = session.actor;
    session.actor = 0;
    if (room == nullptr) {
        return;
    }
    --playersInRooms_;
    // The referee hears of the departure while the player is still in the list. If that ends the
    // match, the dice reveal goes to the one leaving as well.
    if (room->referee) {
        room->referee->left(session.nickname, now_);
        revealDiceIfOver(*room);
        settleEndIfOver(*room);
    }
    auto& players = room->players;
    // An entry marked away is a kept seat and stays, even if it carries this session's id.
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&](const Player& p) { return p.session == id && !p.away; }),
                  players.end());
    if (players.empty()) {
        // This destroys the room, so nothing after it may use `room`. There is nobody left to tell
        // either.
        forgetRoomIfEmpty(*room);
        return;
    }
    sendToRoom(*room, json{{"op", "playerLeft"}, {"actor", actor}, {"inactive", inactive}}.dump());
    // Done after the erase, when the list no longer holds the player who is leaving.
    if (room->master == actor) {
        handMasterOn(*room);
    }
    markChanged(*room);
}

void RoomService::forgetRoomIfEmpty(Room& room) {
    if (!room.players.empty()) {
        return;
    }
    // A room the lobby knows must be described as removed right now, as it will be gone at the
    // next flush. For a room the lobby was not told about, dropping the pending change is enough.
    if (room.listed) {
        lobbyChanges_[room.seq] =
            json{{"name", room.name},      {"open", room.open}, {"visible", room.visible},
                 {"removed", true},        {"playerCount", 0},  {"maxPlayers", room.maxPlayers},
                 {"props", json::object()}};
    } else {
        lobbyChanges_.erase(room.seq);
    }
    // The names are read from the room itself, so rooms_, which owns it, comes last.
    roomsByName_.erase(room.name);
    roomsByKeptName_.erase(room.keptName);
    rooms_.erase(room.seq);
}

void RoomService::setRoomFlags(SessionId id, Session& session, const Request& request) {
    Room* room = roomOf(session);
    if (room == nullptr) {
        refuse(id, "out_of_order", "setRoomFlags outside a room");
        sendError(id, &request, "not_in_room", "join a room first");
        return;
    }
    if (room->master != session.actor) {
        refuse(id, "not_master", "setRoomFlags by actor " + std::to_string(session.actor));
        sendError(id, &request, "not_master", "only the room's master changes its flags");
        return;
    }
    const json& body = request.body;
    // Both flags are checked before either is applied, so a bad "visible" does not leave "open"
    // half done. Success has no reply of its own; the change is marked for the lobby.
    for (const char* key : {"open", "visible"}) {
        if (auto it = body.find(key); it != body.end() && !it->is_boolean()) {
            refuse(id, "bad_request", "setRoomFlags");
            sendError(id, &request, "bad_request", "open and visible are booleans");
            return;
        }
    }
    if (auto it = body.find("open"); it != body.end()) {
        // Full rooms stay closed: opening one again would let a player past maxPlayers.
        // A match closed by its master has started: it never takes a stranger again.
        room->started = room->started || !it->get<bool>();
        room->open = it->get<bool>() && !room->started &&
                     static_cast<int>(room->players.size()) < room->maxPlayers;
    }
    if (auto it = body.find("visible"); it != body.end()) {
        room->visible = it->get<bool>();
    }
    markChanged(*room);
}

void RoomService::setNickname(SessionId id, Session& session, const Request& request) {
    const json& body = request.body;
    if (!body.contains("nickname") || !body["nickname"].is_string()) {
        refuse(id, "bad_request", "setNickname");
        sendError(id, &request, "bad_request", "nickname must be a string");
        return;
    }
    const std::string& nickname = body["nickname"].get_ref<const std::string&>();
    if (nickname.size() > options_.limits.maxNameLength) {
        refuse(id, "name_too_long", "setNickname");
        sendError(
            id, &request, "name_too_long",
            "nicknames are limited to " + std::to_string(options_.limits.maxNameLength) + " bytes");
        return;
    }
    // The name is kept twice, in the session and in the room's player entry, and both must agree:
    // startReferee seats players by the entry, while refereeLets finds the sender's seat by the
    // session. Outside a room only the session is changed, and enterRoom copies the name later.
    session.nickname = nickname;
    Room* room = roomOf(session);
    if (room == nullptr) {
        return;
    }
    const std::string text =
        json{{"op", "playerUpdated"}, {"actor", session.actor}, {"nickname", nickname}}.dump();
    for (Player& player : room->players) {
        if (player.session == id) {
            player.nickname = nickname;
        } else if (!player.away) {
            outbox_.send(player.session, text, false);
        }
    }
}

// Checks the event, lets the referee judge it, and only then relays it to the others. A refusal on
// the way leaves without relaying anything. Events count as reliable unless the phone says
// otherwise.
void RoomService::raise(SessionId id, Session& session, const Request& request) {
    Room* room = roomOf(session);
    if (room == nullptr) {
        refuse(id, "out_of_order", "raise outside a room");
        sendError(id, &request, "not_in_room", "events are raised in a room");
        return;
    }
    const json& body = request.body;
    auto code = body.find("code");
    // A code of another type is a bad request, while a whole number outside 0 to 199 is a bad
    // code. A missing code gets the second answer too.
    if (code != body.end() && !code->is_number_integer()) {
        refuse(id, "bad_request", "raise");
        sendError(id, &request, "bad_request", "code is a whole number");
        return;
    }
    if (code == body.end() || code->get<std::int64_t>() < 0 ||
        code->get<std::int64_t>() >= kFirstReservedCode) {
        refuse(id, "bad_code", {});
        sendError(id, &request, "bad_code", "event codes are 0 to 199");
        return;
    }
    auto content = body.find("content");
    const bool hasContent = content != body.end() && !content->is_null();
    if (hasContent) {
        if (content->is_string()) {
            if (content->get_ref<const std::string&>().size() > options_.limits.maxContentBytes) {
                refuse(id, "content_too_large", {});
                sendError(id, &request, "content_too_large",
                          "event contents are limited to " +
                              std::to_string(options_.limits.maxContentBytes) + " bytes");
                return;
            }
        } else if (!isInt32(*content)) {
            refuse(id, "bad_content", {});
            sendError(id, &request, "bad_content",
                      "content is absent, a 32-bit integer or a string");
            return;
        }
    }
    bool reliable = true;
    if (auto it = body.find("reliable"); it != body.end()) {
        if (!it->is_boolean()) {
            refuse(id, "bad_request", "raise");
            sendError(id, &request, "bad_request", "reliable is a boolean");
            return;
        }
        reliable = it->get<bool>();
    }
    // A copy, since the referee may replace a request for a roll with the drawn one. The text
    // relayed below must be built from this copy and not from the body.
    json relayed = hasContent ? *content : json();
    // Set by refereeLets when the server drew the value. The sender asked without knowing it and
    // so must get the event too.
    bool toSender = false;
    if (!refereeLets(id, session, *room, static_cast<int>(code->get<std::int64_t>()), relayed,
                     request, toSender)) {
        return;
    }
    // A roll the server drew is the only copy of its value: never shed.
    reliable = reliable || toSender;
    std::string text = "{\"op\":\"event\",\"code\":" + std::to_string(code->get<std::int64_t>()) +
                       ",\"sender\":" + std::to_string(session.actor);
    // Without content the key is left out altogether; an explicit null from the phone is treated
    // the same way.
    if (hasContent) {
        text += ",\"content\":" + relayed.dump();
    }
    text += '}';
    const std::int64_t eventCode = code->get<std::int64_t>();
    // Only the master's start closes the room here. The same code from another player is relayed
    // but does not change who may join.
    if (session.actor == room->master && eventCode == kBeginPrivateGameCode) {
        room->started = true;
        room->open = false;
        markChanged(*room);
    }
    ++eventsRaised_;
    for (const Player& other : room->players) {
        // In a room of four with nobody away, an ordinary event adds 1 to the raised count and 3
        // to the delivered one; a drawn roll adds 4, as it also returns to its sender.
        if ((other.session != id || toSender) && !other.away) {
            outbox_.send(other.session, text, !reliable);
            ++eventsDelivered_;
        }
    }
    // Comes after the relay, so the move that ended the match is sent before the seed is.
    revealDiceIfOver(*room);
}

// True means that raise goes on and relays the event. `content` and `toSender` are changed only by
// a roll that the server drew.
bool RoomService::refereeLets(SessionId id, const Session& session, Room& room, int code,
                              json& content, const Request& request, bool& toSender) {
    if (options_.limits.referee == server::RefereeMode::Off) {
        return true;
    }
    if (!room.referee) {
        // The start event itself creates the referee and is relayed unjudged. Without a referee,
        // other events pass as they are.
        if (RoomReferee::isStartEvent(code)) {
            startReferee(room);
        }
        return true;
    }
    const referee::Verdict verdict =
        room.referee->judge(session.nickname, code, content, now_, toSender);
    if (verdict.accepted()) {
        settleEndIfOver(room);
        return true;
    }
    // Called in each mode that judges, also when the event is then let through.
    if (options_.refereeRefused) {
        options_.refereeRefused(id, room.name, session.nickname, code, verdict);
    }
    // Outside Enforce a refusal is only reported and the event is relayed all the same.
    if (options_.limits.referee != server::RefereeMode::Enforce) {
        return true;
    }
    // Carries the event's code and content back, so the phone can tell which of its events was
    // turned down.
    json reply = {{"op", "error"},
                  {"code", "illegal_move"},
                  {"reason", verdict.detail},
                  {"refusal", referee::toString(verdict.refusal)},
                  {"event", code},
                  {"ref", request.op}};
    if (!content.is_null()) {
        reply["content"] = content;
    }
    request.tag(reply);
    send(id, reply);
    return false;
}

bool RoomService::drawsDice() const {
    // Server dice need the referee, because a roll is drawn while it is being judged. With the
    // referee off, the phones draw for themselves.
    return options_.serverDrawsDice && options_.limits.referee != server::RefereeMode::Off;
}

// Phones have to know whether the server draws, as they must then raise a roll with value 0, so
// the feature is announced under the same condition that addRoom and startReferee use.
json RoomService::features() const {
    json features = kFeatures;
    if (drawsDice()) {
        features.push_back(kServerDiceFeature);
    }
    return features;
}

void RoomService::startReferee(Room& room) {
    std::vector<std::string> humans;
    std::map<std::string, std::string> accounts;
    for (const Player& player : room.players) {
        // The order does not matter, since forMatch sorts the names into seats. `accounts` leads
        // from the nickname back to the user id for the match log.
        humans.push_back(player.nickname);
        accounts[player.nickname] = player.userId;
    }
    std::optional<referee::MatchDice> dice = std::move(room.dice);
    // Moving from an optional leaves it engaged with a moved-from value. Without the reset, the
    // room would still seem to hold dice.
    room.dice.reset();
    if (!dice && drawsDice()) {
        dice.emplace();
    }
    const auto& limits = options_.limits;
    room.referee = RoomReferee::forMatch(
        room.props, std::move(humans), now_, std::move(dice),
        {limits.turnSeconds, limits.matchTimeScale, referee::TurnTiming{}.latencySeconds});
    // The properties make no match: the room goes on without a referee, its events are relayed
    // unjudged, and a later start event tries again.
    if (!room.referee) {
        return;
    }
    matchRooms_.push_back(room.seq);
    settleStart(room);
    if (options_.matchLog) {
        room.referee->keepIn(options_.matchLog, room.name, room.props, accounts, now_);
    }
    if (options_.refereeStarted) {
        options_.refereeStarted(room.name, room.referee->seatIds());
    }
    if (room.referee->dice() == nullptr) {
        return;
    }
    // refereeLets runs before raise relays anything, so the commitment goes out ahead of the start
    // event and of the first roll.
    const json commitment = commitmentMessage(*room.referee->dice());
    for (const Player& player : room.players) {
        send(player.session, commitment);
    }
}

void RoomService::revealDiceIfOver(Room& room) {
    // revealDue answers true a single time, so calling this after each event and each departure
    // still sends one reveal. It also vouches that the dice dereferenced below exist.
    if (!room.referee || !room.referee->revealDue()) {
        return;
    }
    const json reveal = revealMessage(*room.referee->dice());
    for (const Player& player : room.players) {
        send(player.session, reveal);
    }
}

// Runs when a connection ends, whether by itself or through dropSession. An unknown id is ignored,
// so a second call for the same connection does nothing.
void RoomService::closed(SessionId id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) {
        return;
    }
    Session& session = it->second;
    // keepSeat is asked first, and only if it declines does the player leave the room.
    // connectionClosing_ is set just for that call, so it tells this departure from a requested
    // leaveRoom.
    if (session.roomSeq != 0 && !keepSeat(id, session)) {
        connectionClosing_ = true;
        removeFromRoom(id, session, false);
        connectionClosing_ = false;
    }
    if (session.inLobby) {
        --inLobby_;
    }
    if (session.authenticated) {
        --authenticated_;
        // The entry goes when its count reaches zero, so the table holds connected users only.
        if (auto held = connectionsPerUser_.find(session.userId);
            held != connectionsPerUser_.end() && --held->second == 0) {
            connectionsPerUser_.erase(held);
        }
    }
    // Last, because `session` refers into this entry.
    sessions_.erase(it);
}

// An empty `refusal` means that the caller has reported the matter already. The session is gone on
// return, so callers must not touch their reference to it.
void RoomService::dropSession(SessionId id, const std::string& reason, const std::string& refusal) {
    if (!refusal.empty()) {
        refuse(id, refusal, reason);
    }
    closed(id);
    outbox_.close(id, reason);
}

void RoomService::tick(double now) {
    now_ = now;
    // Turns and kept seats come before flushLobby, so room changes they mark go out in this tick
    // and do not wait for the next.
    playOverdueTurns(now);
    expireKeptSeats(now);
    flushLobby();
    const double timeout = options_.limits.heartbeatTimeoutSeconds;
    // Sweeps at most once a second, and more often for short timeouts: 30 s gives an interval of 1
    // s, 2 s gives 0.5 s.
    if (now - lastSweep_ >= std::min(1.0, timeout / 4)) {
        lastSweep_ = now;
        sweepSilent(now);
    }
}

bool RoomService::allowRoomCreation(const std::string& userId, double now) {
    const auto& limits = options_.limits;
    // Kept per user and not per connection, so reconnecting brings no new allowance.
    auto [it, fresh] = roomAllowances_.try_emplace(userId);
    Allowance& allowance = it->second;
    if (fresh) {
        allowance.tokens = limits.roomCreationBurst;
    } else {
        // With a burst of 5 and 0.1 creations a second, an empty allowance holds 2 after 20 s, and
        // one creation leaves 1. A refused attempt stores the refill but takes nothing.
        allowance.tokens = std::min(
            limits.roomCreationBurst,
            allowance.tokens + (now - allowance.refilledAt) * limits.roomCreationsPerSecond);
    }
    allowance.refilledAt = now;
    if (allowance.tokens < 1.0) {
        return false;
    }
    allowance.tokens -= 1.0;
    return true;
}

// perMinute is both the capacity and the refill of one minute: at 30, an empty allowance holds 5
// after 10 s and is full after 60 s. Nothing is stored, so reading it does not change the
// allowance.
double RoomService::refilledTokens(const Allowance& allowance, double perMinute, double now) {
    return std::min(perMinute, allowance.tokens + (now - allowance.refilledAt) * perMinute / 60);
}

// The two are looked up differently: `a` needs a connected session in the room, while `b` is found
// in the list of players and may be away.
bool RoomService::usersShareRoom(const std::string& a, const std::string& b) const {
    for (const auto& [id, session] : sessions_) {
        if (session.roomSeq == 0 || session.userId != a) {
            continue;
        }
        const auto room = rooms_.find(session.roomSeq);
        if (room != rooms_.end() &&
            std::any_of(room->second->players.begin(), room->second->players.end(),
                        [&b](const Player& player) { return player.userId == b; })) {
            return true;
        }
    }
    return false;
}

std::vector<SessionId> RoomService::roommatesOf(SessionId session) const {
    std::vector<SessionId> others;
    const auto it = sessions_.find(session);
    if (it == sessions_.end() || it->second.roomSeq == 0) {
        return others;
    }
    if (const auto room = rooms_.find(it->second.roomSeq); room != rooms_.end()) {
        for (const Player& player : room->second->players) {
            // Entries with session 0 have no connection to name and are left out, as is the
            // caller's own.
            if (player.session != session && player.session != 0) {
                others.push_back(player.session);
            }
        }
    }
    return others;
}

// Only looks; failedJoin does the spending. The user and the address each need one whole try left.
// A spent service-wide budget stops just the addresses that have failed lately.
bool RoomService::mayTryJoin(const Session& session) const {
    const auto& limits = options_.limits;
    auto left = [this](const auto& table, const std::string& key, double perMinute) {
        auto it = table.find(key);
        // No entry means no failures on record, which counts as a full allowance. This is what
        // lets sweepSilent erase refilled entries.
        return it == table.end() ? perMinute : refilledTokens(it->second, perMinute, now_);
    };
    return left(failedJoinsByUser_, session.userId, limits.failedJoinsPerUserPerMinute) >= 1.0 &&
           left(failedJoinsByAddress_, session.address, limits.failedJoinsPerAddressPerMinute) >=
               1.0 &&
           !(serviceBudgetSpent(now_) && failedLately(session.address));
}

bool RoomService::serviceBudgetSpent(double now) const {
    return refilledTokens(serviceFailedJoins_, options_.limits.failedJoinsPerMinute, now) < 1.0;
}

bool RoomService::failedLately(const std::string& address) const {
    auto it = lastFailedJoinByAddress_.find(address);
    return it != lastFailedJoinByAddress_.end() && now_ - it->second < kRecentFailureSeconds;
}

void RoomService::failedJoin(SessionId id, const Session& session) {
    const auto& limits = options_.limits;
    auto spend = [this](auto& table, const std::string& key, double perMinute) {
        auto [it, fresh] = table.try_emplace(key);
        Allowance& allowance = it->second;
        // A first failure starts from the full allowance: with 10 a minute it leaves 9.
        allowance.tokens = fresh ? perMinute : refilledTokens(allowance, perMinute, now_);
        allowance.refilledAt = now_;
        allowance.tokens -= 1.0;
    };
    spend(failedJoinsByUser_, session.userId, limits.failedJoinsPerUserPerMinute);
    spend(failedJoinsByAddress_, session.address, limits.failedJoinsPerAddressPerMinute);
    lastFailedJoinByAddress_[session.address] = now_;
    // Past the service-wide budget only addresses without a recent failure still try: a guesser
    // gets one try a minute per address while players elsewhere still join by code.
    serviceFailedJoins_.tokens =
        std::max(0.0, refilledTokens(serviceFailedJoins_, limits.failedJoinsPerMinute, now_) - 1.0);
    // The floor of zero above matters because addresses without a recent failure may go on failing
    // past the budget. Otherwise that debt would grow and delay the refill.
    serviceFailedJoins_.refilledAt = now_;
    const bool spent = serviceBudgetSpent(now_);
    // The member remembers the last known state, while the method of nearly the same name works it
    // out anew. Only the step from not spent to spent is counted and reported, so a long run of
    // failures gives one report.
    if (spent && !serviceBudgetSpent_) {
        ++failedJoinBudgetSpent_;
        refuse(id, "failed_join_budget_spent",
               "more than " + std::to_string(static_cast<long>(limits.failedJoinsPerMinute)) +
                   " failed joins a minute over the service; last by " + session.userId + " from " +
                   session.address);
    }
    serviceBudgetSpent_ = spent;
}

void RoomService::sweepSilent(double now) {
    // Users whose allowance has refilled are forgotten: the table holds recent creators only.
    const auto& limits = options_.limits;
    for (auto it = roomAllowances_.begin(); it != roomAllowances_.end();) {
        const double refilled =
            it->second.tokens + (now - it->second.refilledAt) * limits.roomCreationsPerSecond;
        // A full allowance equals none, as allowRoomCreation gives new entries the full burst.
        // Erasing earlier would hand the user free creations.
        it = refilled >= limits.roomCreationBurst ? roomAllowances_.erase(it) : std::next(it);
    }
    auto forgetRefilled = [now](auto& table, double perMinute) {
        for (auto it = table.begin(); it != table.end();) {
            it = refilledTokens(it->second, perMinute, now) >= perMinute ? table.erase(it)
                                                                         : std::next(it);
        }
    };
    forgetRefilled(failedJoinsByUser_, limits.failedJoinsPerUserPerMinute);
    forgetRefilled(failedJoinsByAddress_, limits.failedJoinsPerAddressPerMinute);
    std::erase_if(lastFailedJoinByAddress_,
                  [now](const auto& entry) { return now - entry.second >= kRecentFailureSeconds; });
    // Only cleared here and not set, so failedJoin can report the next time the budget runs out.
    serviceBudgetSpent_ = serviceBudgetSpent_ && serviceBudgetSpent(now);
    const double timeout = options_.limits.heartbeatTimeoutSeconds;
    // A connection that never authenticated is closed for that, however quiet it was.
    std::vector<std::pair<SessionId, bool>> silent;
    // Collected first and dropped afterwards, because dropSession erases from sessions_ while this
    // loop would still be walking through it.
    for (const auto& [id, session] : sessions_) {
        if (!session.authenticated && now - session.openedAt > timeout) {
            silent.emplace_back(id, false);
        } else if (now - session.lastSeen > timeout) {
            silent.emplace_back(id, true);
        }
    }
    // Connections are dropped in the order of their ids, whatever order sessions_ yields them in.
    std::sort(silent.begin(), silent.end());
    for (const auto& [id, quiet] : silent) {
        if (quiet) {
            dropSession(id, "heartbeat timeout", "heartbeat_timeout");
        } else {
            dropSession(id, "authentication timeout", "auth_timeout");
        }
    }
    // tick has flushed the lobby already, so rooms changed by these drops are sent now and need
    // not wait for the next tick.
    if (!silent.empty()) {
        flushLobby();
    }
}

void RoomService::markChanged(const Room& room) {
    // `listed` means that the lobby was last told the room is visible. A room hidden since then is
    // marked once more so that the lobby learns of it; one hidden from the start stays
    // unmentioned.
    if (room.visible || room.listed) {
        lobbyChanges_[room.seq] = json();  // described at flush time, with the latest state
    }
}

void RoomService::flushLobby() {
    if (lobbyChanges_.empty()) {
        return;
    }
    json rooms = json::array();
    // An entry is null for a room to be described now, however often it changed since the last
    // flush, or holds the farewell that forgetRoomIfEmpty wrote for a removed room.
    for (auto& [seq, entry] : lobbyChanges_) {
        auto room = rooms_.find(seq);
        if (room == rooms_.end()) {
            if (!entry.is_null()) {
                rooms.push_back(std::move(entry));  // a removed room, described when it went
            }
            continue;
        }
        rooms.push_back(describeForLobby(*room->second));
        // Records what the lobby has been told, which markChanged and forgetRoomIfEmpty go by.
        room->second->listed = room->second->visible;
    }
    lobbyChanges_.clear();
    // Tested only after the loop, so the `listed` flags are kept up even with an empty lobby.
    // Whoever enters later gets the full list from joinLobby.
    if (rooms.empty() || inLobby_ == 0) {
        return;
    }
    const std::string text = json{{"op", "roomList"}, {"rooms", std::move(rooms)}}.dump();
    for (const auto& [id, session] : sessions_) {
        if (session.inLobby) {
            outbox_.send(id, text, false);
        }
    }
}

// `actor` is the number of the player this is meant for, so the same room reads differently for
// each receiver in that one field.
json RoomService::describeRoom(const Room& room, int actor) const {
    json players = json::array();
    for (const Player& player : room.players) {
        players.push_back(
            {{"actor", player.actor}, {"userId", player.userId}, {"nickname", player.nickname}});
        // The key is present only when true; phones must read its absence as "here".
        if (player.away) {
            players.back()["away"] = true;
        }
    }
    return {{"name", room.name},
            {"roomName", room.keptName},
            {"maxPlayers", room.maxPlayers},
            {"open", room.open},
            {"visible", room.visible},
            {"props", room.props},
            {"lobbyKeys", room.lobbyKeys},
            {"master", room.master},
            {"actor", actor},
            {"players", std::move(players)}};
}

json RoomService::describeForLobby(const Room& room) const {
    // Only properties named in lobbyKeys leave the room; the rest are seen by its players alone.
    // The keys of this object match the removal entry in forgetRoomIfEmpty, so a new one belongs
    // in both.
    json props = json::object();
    for (const std::string& key : room.lobbyKeys) {
        if (auto it = room.props.find(key); it != room.props.end()) {
            props[key] = *it;
        }
    }
    return {{"name", room.name},
            {"open", room.open},
            {"visible", room.visible},
            {"removed", false},
            {"playerCount", room.players.size()},
            {"maxPlayers", room.maxPlayers},
            {"props", std::move(props)}};
}

// By its kept name or by its own name; `ownNameOnly` says the latter. See joinRoom.
RoomService::Room* RoomService::roomNamed(const std::string& name, bool& ownNameOnly) {
    ownNameOnly = false;
    // Kept names win: if the text is one room's kept name and another's own name, the first room
    // is returned. at() throws if an index names a room that rooms_ no longer has.
    if (auto kept = roomsByKeptName_.find(name); kept != roomsByKeptName_.end()) {
        return rooms_.at(kept->second).get();
    }
    if (auto own = roomsByName_.find(name); own != roomsByName_.end()) {
        ownNameOnly = true;
        return rooms_.at(own->second).get();
    }
    return nullptr;
}

RoomService::Room* RoomService::roomOf(const Session& session) {
    if (session.roomSeq == 0) {
        return nullptr;
    }
    auto it = rooms_.find(session.roomSeq);
    // Null also when the number is set but the room has gone, so callers need one check for both
    // cases.
    return it == rooms_.end() ? nullptr : it->second.get();
}

std::string RoomService::freshRoomName() {
    const std::string base = "room-" + std::to_string(nextRoomSeq_);
    std::string name = base;
    // A player may have created a room under such a name already. If room-7 is taken, room-7-2 is
    // tried, then room-7-3.
    for (int n = 2; roomsByName_.count(name) != 0; ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// A null request is for messages that were refused before they were dispatched: the error then has
// neither "ref" nor tag.
void RoomService::sendError(SessionId id, const Request* request, const std::string& code,
                            const std::string& reason) {
    json reply = {{"op", "error"}, {"code", code}, {"reason", reason}};
    if (request != nullptr) {
        reply["ref"] = request->op;
        request->tag(reply);
    }
    send(id, reply);
}

// Answers under the operation's own failure op instead of "error". It does not call the refused
// callback, so callers that want a report call refuse as well.
void RoomService::sendFailure(SessionId id, const Request& request, const char* op,
                              const std::string& code, const std::string& reason) {
    json reply = {{"op", op}, {"code", code}, {"reason", reason}};
    request.tag(reply);
    send(id, reply);
}

// Only reports to the callback; the answer to the phone has to be sent separately.
void RoomService::refuse(SessionId id, const std::string& reason, const std::string& detail) {
    if (options_.refused) {
        options_.refused(id, reason, detail);
    }
}

void RoomService::send(SessionId id, const json& message) {
    // The last argument says whether the message may be shed. raise passes true for unreliable
    // events, while replies sent from here must not be lost.
    outbox_.send(id, message.dump(), false);
}

RoomServiceStats RoomService::stats() const {
    RoomServiceStats s;
    s.sessions = sessions_.size();
    s.authenticated = authenticated_;
    s.inLobby = inLobby_;
    s.rooms = rooms_.size();
    s.playersInRooms = playersInRooms_;
    s.eventsRaised = eventsRaised_;
    s.eventsDelivered = eventsDelivered_;
    s.searchesJoined = searchesJoined_;
    s.searchesCreated = searchesCreated_;
    s.failedJoinBudgetSpent = failedJoinBudgetSpent_;
    s.turnsExpired = turnsExpired_;
    s.seatsRejoined = seatsRejoined_;
    s.seatsExpired = seatsExpired_;
    // Kept seats have no running count and are counted afresh on each call, at the cost of a walk
    // through the players of the rooms.
    for (const auto& [seq, room] : rooms_) {
        s.seatsKept += static_cast<std::size_t>(std::count_if(
            room->players.begin(), room->players.end(), [](const Player& p) { return p.away; }));
    }
    return s;
}

}  // namespace ludo::realtime
