/*
 * Runs the chat of one server node: it authenticates WebSocket connections, then handles channels,
 * followed users' presence and private messages. A frame enters at onMessage, pays for itself in
 * takeToken and is dispatched by handle; the replies gather in an Outbox. The maps of clients,
 * users, followers, subscribers and presence share mutex_, which the entry points take and the
 * helpers expect to be held; outbox frames are sent after it is released. With a relay set,
 * presence and private messages also travel between nodes as events, which onRelayed applies to
 * this node's connections.
 */
#include "ChatService.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "server/core/JsonText.h"

namespace ludo::server {

using nlohmann::json;

namespace {

// The request field carries the op that failed, so a client can match the error to what it sent.
// It is empty when the frame was refused before its op was dispatched.
std::string errorFrame(const std::string& code, const std::string& message, const std::string& op) {
    return json{{"op", "error"}, {"code", code}, {"message", message}, {"request", op}}.dump();
}

// hasMessage is derived from the text, so the two cannot disagree: an empty message gives false.
std::string statusFrame(const std::string& user, int status, const std::string& message) {
    return json{{"op", "status"},
                {"user", user},
                {"status", status},
                {"hasMessage", !message.empty()},
                {"message", message}}
        .dump();
}

}  // namespace

// A check that refuses nobody: it returns all the users it was asked about, whoever asks. An empty
// ChatPresenceCheck is the opposite for follow, which then treats nobody as visible.
ChatPresenceCheck everyonesPresenceVisible() {
    return [](std::string_view, const std::vector<std::string>& users) {
        return std::set<std::string>(users.begin(), users.end());
    };
}

// The node id made here marks the events this node relays, so that onRelayed can drop those that
// come back. Nodes on one relay need different ids, as each ignores events that bear its own.
ChatService::ChatService(ChatConfig config, ChatTokenCheck checkToken, ChatPresenceCheck mayFollow,
                         LogSink log)
    : config_(std::move(config)),
      checkToken_(std::move(checkToken)),
      mayFollow_(std::move(mayFollow)),
      log_(std::move(log)) {
    std::random_device random;
    // Two draws are joined to fill 64 bits, the first in the upper half. The cast to 64 bits comes
    // before the shift, since a 32-bit value cannot be shifted by 32.
    const std::uint64_t id = (std::uint64_t{random()} << 32) | random();
    // Sixteen hex digits and the closing zero byte. Small ids are padded, so 0x1f becomes
    // 000000000000001f.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    nodeId_ = text;
}

// Counts users and not connections: a user with two connections here counts once, and users
// connected only to other nodes are not counted.
std::size_t ChatService::onlineUsers() const {
    std::lock_guard lock(mutex_);
    return connectionsOfUser_.size();
}

// Registers the connection as a client with no user yet and a full token bucket. Each new
// connection also triggers the sweep for older ones that have not authenticated in time.
void ChatService::onOpen(const std::shared_ptr<WsConnection>& connection) {
    std::vector<std::shared_ptr<WsConnection>> stale;
    {
        std::lock_guard lock(mutex_);
        // The sweep runs before the new client is added, so it looks at earlier connections only.
        stale = staleUnauthenticated();
        Client client;
        client.connection = connection;
        client.tokens = config_.messageBurst;
        client.lastRefill = client.openedAt = std::chrono::steady_clock::now();
        clients_[connection->id()] = std::move(client);
    }
    // Logging and closing wait until the lock is released, so they do not hold up threads that
    // need mutex_.
    for (auto& old : stale) {
        log_(EventLevel::Info, "chat",
             "closing a connection from " + old->remoteAddress() +
                 " that did not authenticate in time");
        old->close("authentication timeout");
    }
}

// Picks the connections that are past the authentication limit and marks them as handled. It only
// collects them: the caller holds mutex_ and closes them later. The client entries stay in
// clients_ until onClose removes them.
std::vector<std::shared_ptr<WsConnection>> ChatService::staleUnauthenticated() {
    std::vector<std::shared_ptr<WsConnection>> stale;
    // The limit is a point in the past. With authTimeoutSeconds at 10, a client opened 11 seconds
    // ago lies before it and is stale, while one opened 9 seconds ago is not.
    auto limit = std::chrono::steady_clock::now() -
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(config_.authTimeoutSeconds));
    for (auto& [id, client] : clients_) {
        if (client.userId.empty() && client.openedAt < limit) {
            if (auto connection = client.connection.lock()) {
                stale.push_back(std::move(connection));
            }
            // The latest possible time is never before the limit, so later sweeps pass this client
            // by. It is set even if the connection object is gone already.
            client.openedAt = std::chrono::steady_clock::time_point::max();  // close it once
        }
    }
    return stale;
}

// Either ground is enough: the presence check lets the sender see the recipient, or both share a
// room. The room check is asked only when the first one fails. With neither check set, the answer
// is no.
bool ChatService::mayMessage(const std::string& sender, const std::string& to) const {
    if (mayFollow_ && mayFollow_(sender, {to}).count(to) != 0) {
        return true;
    }
    return sharesRoom_ && sharesRoom_(sender, to);
}

// Friend lists may exceed maxFrameBytes up to a limit of their own. A frame that did not parse is
// not an object, so it gets no such allowance.
bool ChatService::isLargeFriendsFrame(const json& frame, std::size_t bytes) const {
    if (bytes > config_.maxFriendsFrameBytes || !frame.is_object()) {
        return false;
    }
    const auto op = frame.find("op");
    return op != frame.end() && op->is_string() && (*op == "addFriends" || *op == "removeFriends");
}

// Exactly one outcome is chosen under the lock: close the connection, queue an error, or let
// handle fill the outbox. The lock covers the whole handling of a frame, so its changes to several
// maps appear to other threads as one step.
void ChatService::onMessage(const std::shared_ptr<WsConnection>& connection,
                            std::string_view text) {
    Outbox out;
    bool dropConnection = false;
    {
        std::lock_guard lock(mutex_);
        auto it = clients_.find(connection->id());
        if (it == clients_.end()) {
            return;
        }
        // The reference stays valid through handle, because entries are added to clients_ only in
        // onOpen and removed only in onClose, both under this lock.
        Client& client = it->second;
        if (!takeToken(client)) {
            // Counts refusals in a row, since takeToken resets the count on success. With
            // refusalsBeforeClose at 3, the first two refused frames are answered with an error
            // and the third closes the connection.
            if (++client.refusals >= config_.refusalsBeforeClose) {
                dropConnection = true;
            } else {
                out.emplace_back(connection, errorFrame("RateLimited", "Too many messages", ""));
            }
        } else {
            // Parsing comes before the size check because the op decides which size limit applies.
            // The token was taken earlier, so a refused or malformed frame costs as much as a good
            // one.
            json frame = parseClientJson(text);
            if (text.size() > config_.maxFrameBytes && !isLargeFriendsFrame(frame, text.size())) {
                log_(EventLevel::Info, "chat",
                     "refused a frame of " + std::to_string(text.size()) + " bytes from " +
                         client.userId);
                out.emplace_back(connection,
                                 errorFrame("FrameTooLarge",
                                            "Frame larger than " +
                                                std::to_string(config_.maxFrameBytes) + " bytes",
                                            ""));
            } else if (frame.is_discarded() || !frame.is_object() || !frame.contains("op") ||
                       !frame["op"].is_string()) {
                out.emplace_back(connection, errorFrame("InvalidFrame",
                                                        "A frame is a JSON object with an op", ""));
            } else {
                try {
                    handle(connection->id(), client, frame, out);
                } catch (const std::exception& error) {
                    // Every field is checked first; this only guards against a gap in those checks.
                    log_(EventLevel::Error, "chat",
                         std::string("frame handling failed: ") + error.what());
                    out.emplace_back(connection, errorFrame("InvalidFrame",
                                                            "The frame could not be handled", ""));
                }
            }
        }
    }
    // The client entry is left for onClose to remove, together with its subscriptions and followed
    // users.
    if (dropConnection) {
        log_(EventLevel::Info, "chat",
             "closing flooding connection from " + connection->remoteAddress());
        connection->close("rate limit");
        return;
    }
    for (auto& [target, frameText] : out) {
        target->sendText(std::move(frameText));
    }
}

// Undoes what the connection added to the shared maps. A connection that is not in clients_ is
// ignored, so a second call for it does nothing.
void ChatService::onClose(const std::shared_ptr<WsConnection>& connection) {
    Outbox out;
    {
        std::lock_guard lock(mutex_);
        auto it = clients_.find(connection->id());
        if (it == clients_.end()) {
            return;
        }
        // Moved out before the erase, because the cleanup below still needs the client's user,
        // channels and followed users. With the entry gone, nothing queued here can be addressed
        // to the closing connection.
        Client client = std::move(it->second);
        clients_.erase(it);
        std::uint64_t id = connection->id();
        // The client's own set names the followersOfUser_ entries to visit, so there is no need to
        // search the whole map. Empty sets are removed, or the map would keep a key for each user
        // once followed.
        for (const auto& target : client.following) {
            auto followers = followersOfUser_.find(target);
            if (followers != followersOfUser_.end()) {
                followers->second.erase(id);
                if (followers->second.empty()) {
                    followersOfUser_.erase(followers);
                }
            }
        }
        for (const auto& channel : client.channels) {
            auto subscribers = subscribersOfChannel_.find(channel);
            if (subscribers != subscribersOfChannel_.end()) {
                subscribers->second.erase(id);
                if (subscribers->second.empty()) {
                    subscribersOfChannel_.erase(subscribers);
                }
            }
        }
        if (!client.userId.empty()) {
            auto& connections = connectionsOfUser_[client.userId];
            connections.erase(id);
            // Presence belongs to the user and not to one connection. If he has two connections
            // here and one closes, his status stays and his followers hear nothing.
            if (connections.empty()) {
                connectionsOfUser_.erase(client.userId);
                // Other nodes are told only if a status was stored here, as a user who set none
                // was never announced to them. Erasing it first also makes presenceOf below look
                // past this node.
                if (presence_.erase(client.userId) > 0) {
                    relay({{"kind", "offline"}, {"user", client.userId}});
                }
                // The last connection of a user here is gone: his friends see him offline,
                // unless another node still has him.
                const Presence left = presenceOf(client.userId);
                notifyFollowers(client.userId, left.status, left.message, out);
                log_(EventLevel::Debug, "chat", client.userId + " went offline");
            }
        }
    }
    for (auto& [target, frameText] : out) {
        target->sendText(std::move(frameText));
    }
}

// A token bucket without a timer: the time since the last call is turned into tokens, capped at
// messageBurst. With 2 messages a second, 0.2 tokens left and half a second gone, the bucket holds
// 1.2; the frame passes and 0.2 remain.
bool ChatService::takeToken(Client& client) {
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - client.lastRefill).count();
    // Updated on refusal too, since the elapsed time has been credited by then. Otherwise the same
    // seconds would be counted again on the next call.
    client.lastRefill = now;
    client.tokens =
        std::min(config_.messageBurst, client.tokens + elapsed * config_.messagesPerSecond);
    if (client.tokens < 1) {
        return false;
    }
    client.tokens -= 1;
    client.refusals = 0;
    return true;
}

// Until a user is set, auth is the only op that gets through, so the methods below can rely on
// client.userId. onMessage has checked that op is a string, which get_ref needs.
void ChatService::handle(std::uint64_t id, Client& client, const json& frame, Outbox& out) {
    const std::string& op = frame["op"].get_ref<const std::string&>();
    if (op == "auth") {
        authenticate(id, client, frame, out);
        return;
    }
    if (client.userId.empty()) {
        toClient(client, errorFrame("NotAuthenticated", "Authenticate first", op), out);
        return;
    }
    if (op == "subscribe" || op == "unsubscribe") {
        subscribe(id, client, frame, op == "subscribe", out);
    } else if (op == "setStatus") {
        setStatus(client, frame, out);
    } else if (op == "addFriends") {
        follow(id, client, frame, out);
    } else if (op == "removeFriends") {
        unfollow(id, client, frame, out);
    } else if (op == "sendPrivate") {
        sendPrivate(client, frame, out);
    } else if (op == "publish") {
        publish(client, frame, out);
    } else {
        toClient(client, errorFrame("UnknownOp", "Unknown op", op), out);
    }
}

// Runs the checks in turn, and the first failure is the one reported. Nothing is written to the
// client before the last check passes, so a refused client stays unauthenticated and can try again
// on the same connection.
void ChatService::authenticate(std::uint64_t id, Client& client, const json& frame, Outbox& out) {
    auto problems = checkFields(frame, {{"op", JsonKind::String},
                                        {"userId", JsonKind::String, true, 64, 1},
                                        {"appId", JsonKind::String, true, 64, 1},
                                        {"appVersion", JsonKind::String, true, 16, 1},
                                        {"authType", JsonKind::String, false, 16},
                                        {"authParameters", JsonKind::Object, true, 4}});
    auto refuse = [&](const std::string& code, const std::string& message) {
        log_(EventLevel::Info, "chat", "refused authentication: " + message);
        toClient(client, errorFrame(code, message, "auth"), out);
    };
    if (!client.userId.empty()) {
        refuse("AlreadyAuthenticated", "This connection is authenticated already");
        return;
    }
    if (!problems.empty()) {
        // One problem is enough for the reply; the others, if any, are not listed.
        refuse("InvalidParams", problems.begin()->first + " " + problems.begin()->second);
        return;
    }
    const json& parameters = frame["authParameters"];
    // The field check above settles only that authParameters is an object, so its two members are
    // tested here before they are read.
    if (!parameters.contains("username") || !parameters["username"].is_string() ||
        !parameters.contains("Token") || !parameters["Token"].is_string()) {
        refuse("InvalidParams", "authParameters needs username and Token");
        return;
    }
    const std::string& userId = frame["userId"].get_ref<const std::string&>();
    if (frame["appId"] != config_.appId) {
        refuse("WrongApp", "Unknown chat application id");
        return;
    }
    if (frame["appVersion"] != config_.appVersion) {
        refuse("WrongAppVersion", "Unsupported application version");
        return;
    }
    if (frame.value("authType", std::string("custom")) != "custom") {
        refuse("InvalidParams", "Only custom authentication is offered");
        return;
    }
    // The token is checked against userId below, so a differing username must be refused first, or
    // one frame could name two users.
    if (parameters["username"] != userId) {
        refuse("AuthFailed", "username differs from userId");
        return;
    }
    // An empty string means the token was accepted; other text is the reason for the refusal. This
    // runs with mutex_ held, so a slow check delays the other chat work on this node.
    std::string reason = checkToken_(parameters["Token"].get<std::string>(), userId);
    if (!reason.empty()) {
        refuse("AuthFailed", "token refused (" + reason + ")");
        return;
    }
    auto& connections = connectionsOfUser_[userId];
    // Tested before the insert, so with a limit of 3 the third connection is accepted and the
    // fourth refused.
    if (connections.size() >= config_.maxConnectionsPerUser) {
        refuse("TooManyConnections", "too many connections for " + userId);
        return;
    }
    // From here on the client counts as authenticated: handle admits its other ops and the timeout
    // sweep skips it.
    client.userId = userId;
    if (auto connection = client.connection.lock()) {
        connection->authenticated();
    }
    connections.insert(id);
    log_(EventLevel::Debug, "chat", userId + " connected");
    toClient(client, json{{"op", "connected"}, {"userId", userId}}.dump(), out);
}

// Serves both ops. The names are applied one by one, so an error stops the loop but leaves the
// earlier names applied. For the list lobby and an empty name, lobby is subscribed and the only
// reply is the error.
void ChatService::subscribe(std::uint64_t id, Client& client, const json& frame, bool add,
                            Outbox& out) {
    auto problems = checkFields(
        frame, {{"op", JsonKind::String},
                {"channels", JsonKind::StringArray, true, config_.maxChannelsPerConnection, 1}});
    std::string op = add ? "subscribe" : "unsubscribe";
    if (!problems.empty()) {
        toClient(client,
                 errorFrame("InvalidParams",
                            problems.begin()->first + " " + problems.begin()->second, op),
                 out);
        return;
    }
    json done = json::array();
    for (const auto& item : frame["channels"]) {
        std::string channel = item.get<std::string>();
        if (channel.empty() || channel.size() > config_.maxChannelNameBytes) {
            toClient(client,
                     errorFrame("InvalidParams",
                                "channel names are 1 to " +
                                    std::to_string(config_.maxChannelNameBytes) + " bytes",
                                op),
                     out);
            return;
        }
        if (add) {
            // The limit applies to new names only. A client at its maximum may name a channel it
            // already has, which changes nothing and is confirmed again.
            if (client.channels.size() >= config_.maxChannelsPerConnection &&
                !client.channels.count(channel)) {
                toClient(client, errorFrame("TooManyChannels", "Too many channels", op), out);
                return;
            }
            // The client's set and the channel's set must change together: publish asks the first
            // for permission and the second for recipients, and onClose uses the first to clean up
            // the second.
            client.channels.insert(channel);
            subscribersOfChannel_[channel].insert(id);
        } else {
            client.channels.erase(channel);
            auto subscribers = subscribersOfChannel_.find(channel);
            if (subscribers != subscribersOfChannel_.end()) {
                subscribers->second.erase(id);
                // A channel exists only while it has subscribers here. The last one to leave
                // removes its key, so the map does not grow with each name ever used.
                if (subscribers->second.empty()) {
                    subscribersOfChannel_.erase(subscribers);
                }
            }
        }
        done.push_back(channel);
    }
    toClient(client, json{{"op", add ? "subscribed" : "unsubscribed"}, {"channels", done}}.dump(),
             out);
}

// The status is kept per user, so a later setStatus on another of his connections replaces it.
// Followers on this node are told directly, those on other nodes through the relay.
void ChatService::setStatus(Client& client, const json& frame, Outbox& out) {
    auto problems =
        checkFields(frame, {{"op", JsonKind::String},
                            {"status", JsonKind::Integer, true},
                            {"message", JsonKind::String, false, config_.maxMessageBytes}});
    if (!problems.empty()) {
        toClient(client,
                 errorFrame("InvalidParams",
                            problems.begin()->first + " " + problems.begin()->second, "setStatus"),
                 out);
        return;
    }
    // Range-checked at full width: a narrowing read would turn 2^32 + 1 into 1.
    const json& value = frame["status"];
    // The two number kinds are read apart, because an unsigned value above the signed range would
    // change when read as signed: 18446744073709551615 would become -1. Negative numbers take the
    // signed branch and fail there.
    const bool inRange = value.is_number_unsigned()
                             ? value.get<std::uint64_t>() <= 255
                             : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 255;
    if (!inRange) {
        toClient(client, errorFrame("InvalidParams", "status is 0 to 255", "setStatus"), out);
        return;
    }
    const int status = static_cast<int>(value.get<std::int64_t>());
    std::string message = frame.value("message", std::string{});
    presence_[client.userId] = Presence{status, message};
    notifyFollowers(client.userId, status, message, out);
    relay({{"kind", "status"}, {"user", client.userId}, {"status", status}, {"message", message}});
}

// Adds users to the list this connection follows and answers with a status for each one that
// passes the filter. Naming a user twice sends his status again but stores him once.
void ChatService::follow(std::uint64_t id, Client& client, const json& frame, Outbox& out) {
    auto problems = checkFields(
        frame, {{"op", JsonKind::String},
                {"users", JsonKind::StringArray, true, config_.maxFollowedPerConnection}});
    if (!problems.empty()) {
        toClient(client,
                 errorFrame("InvalidParams",
                            problems.begin()->first + " " + problems.begin()->second, "addFriends"),
                 out);
        return;
    }
    std::vector<std::string> users;
    for (const auto& item : frame["users"]) {
        std::string user = item.get<std::string>();
        // Empty names, names over 64 bytes and the user's own id are skipped without a reply.
        if (!user.empty() && user.size() <= 64 && user != client.userId) {
            users.push_back(std::move(user));
        }
    }
    // Asked once for the whole list and not once per user. With no check set the result is empty,
    // so nobody is visible.
    const std::set<std::string> visible =
        mayFollow_ ? mayFollow_(client.userId, users) : std::set<std::string>{};
    std::size_t refused = 0;
    for (const std::string& user : users) {
        if (!visible.count(user)) {
            // Seen as offline, so a stranger learns nothing, not even that he was refused.
            ++refused;
            toClient(client, statusFrame(user, 0, ""), out);
            continue;
        }
        // Users already followed do not count as new, so a full list can still be sent again. When
        // the limit is hit, those added earlier in the loop stay followed and have their status
        // queued.
        if (client.following.size() >= config_.maxFollowedPerConnection &&
            !client.following.count(user)) {
            toClient(client, errorFrame("TooManyFriends", "Too many followed users", "addFriends"),
                     out);
            return;
        }
        // Both directions are stored: following lets onClose and unfollow clean up, and
        // followersOfUser_ lets notifyFollowers find the connections to tell.
        client.following.insert(user);
        followersOfUser_[user].insert(id);
        // The current status right away, so the list does not wait for the next change.
        const Presence presence = presenceOf(user);
        toClient(client, statusFrame(user, presence.status, presence.message), out);
    }
    if (refused > 0) {
        log_(EventLevel::Info, "chat",
             "refused " + client.userId + " the presence of " + std::to_string(refused) +
                 " users who have not befriended him");
    }
}

// Sends no reply on success. Names that were not followed are harmless, since erasing an absent
// entry does nothing.
void ChatService::unfollow(std::uint64_t id, Client& client, const json& frame, Outbox& out) {
    auto problems = checkFields(
        frame, {{"op", JsonKind::String},
                {"users", JsonKind::StringArray, true, config_.maxFollowedPerConnection}});
    if (!problems.empty()) {
        toClient(
            client,
            errorFrame("InvalidParams", problems.begin()->first + " " + problems.begin()->second,
                       "removeFriends"),
            out);
        return;
    }
    for (const auto& item : frame["users"]) {
        std::string user = item.get<std::string>();
        client.following.erase(user);
        auto followers = followersOfUser_.find(user);
        if (followers != followersOfUser_.end()) {
            followers->second.erase(id);
            if (followers->second.empty()) {
                followersOfUser_.erase(followers);
            }
        }
    }
}

// Delivers one frame to all connections of the recipient and of the sender, here and on other
// nodes. A message to oneself skips the permission check and is delivered once per connection.
void ChatService::sendPrivate(Client& client, const json& frame, Outbox& out) {
    // Refused outright and not ignored, so a client cannot believe that the sender it named was
    // used.
    if (frame.contains("sender")) {
        log_(EventLevel::Info, "chat",
             "refused a private message from " + client.userId + " that named its own sender");
        toClient(client,
                 errorFrame("SenderNotAllowed", "The server sets the sender", "sendPrivate"), out);
        return;
    }
    auto problems =
        checkFields(frame, {{"op", JsonKind::String},
                            {"to", JsonKind::String, true, 64, 1},
                            {"message", JsonKind::String, true, config_.maxMessageBytes}});
    if (!problems.empty()) {
        toClient(
            client,
            errorFrame("InvalidParams", problems.begin()->first + " " + problems.begin()->second,
                       "sendPrivate"),
            out);
        return;
    }
    const std::string& to = frame["to"].get_ref<const std::string&>();
    if (to != client.userId && !mayMessage(client.userId, to)) {
        log_(EventLevel::Info, "chat",
             "refused a private message from " + client.userId + " to " + to +
                 ", who has not befriended him and is not in his room");
        // Says whom, so the sender's game can name the player who has not accepted him yet.
        json refusal = json::parse(errorFrame("NotFriends",
                                              "Private messages go only to players who "
                                              "befriended you or share your room",
                                              "sendPrivate"));
        refusal["to"] = to;
        toClient(client, refusal.dump(), out);
        return;
    }
    // The channel name is directional: a message from ann to bob has ann:bob, and the answer has
    // bob:ann.
    std::string text = json{
        {"op", "private"},
        {"sender", client.userId},
        {"to", to},
        {"channel", client.userId + ":" + to},
        {"message",
         frame["message"]}}.dump();
    // The relay comes before local delivery. If it refuses, the method returns with nothing
    // delivered here either, so NotDelivered holds for the sender's own copies too. This node
    // ignores its own event in onRelayed, so the toUser calls below do not deliver twice.
    if (relay_.publish) {
        // The recipient and the sender's other connections may be on other nodes.
        json users = json::array({to});
        if (to != client.userId) {
            users.push_back(client.userId);
        }
        json event = {{"kind", "private"}, {"users", std::move(users)}, {"text", text}};
        if (!relay(std::move(event))) {
            log_(EventLevel::Warning, "chat",
                 "a private message from " + client.userId +
                     " could not be passed to the other server nodes");
            toClient(client,
                     errorFrame("NotDelivered",
                                "The message is too long or the server is too busy to pass it on",
                                "sendPrivate"),
                     out);
            return;
        }
    }
    toUser(to, text, out);
    if (to != client.userId) {
        toUser(client.userId, text, out);  // the sender's copy, on each of his connections
    }
}

// Sends to the channel's subscribers on this node. The sender must be one of them, so his own
// connection receives the message as well. No relay event is made for channel messages.
void ChatService::publish(Client& client, const json& frame, Outbox& out) {
    if (frame.contains("sender")) {
        toClient(client, errorFrame("SenderNotAllowed", "The server sets the sender", "publish"),
                 out);
        return;
    }
    auto problems =
        checkFields(frame, {{"op", JsonKind::String},
                            {"channel", JsonKind::String, true, config_.maxChannelNameBytes, 1},
                            {"message", JsonKind::String, true, config_.maxMessageBytes}});
    if (!problems.empty()) {
        toClient(client,
                 errorFrame("InvalidParams",
                            problems.begin()->first + " " + problems.begin()->second, "publish"),
                 out);
        return;
    }
    const std::string& channel = frame["channel"].get_ref<const std::string&>();
    if (!client.channels.count(channel)) {
        toClient(client, errorFrame("NotSubscribed", "Subscribe to the channel first", "publish"),
                 out);
        return;
    }
    std::string text = json{
        {"op", "message"},
        {"channel", channel},
        {"sender", client.userId},
        {"message",
         frame["message"]}}.dump();
    auto subscribers = subscribersOfChannel_.find(channel);
    if (subscribers == subscribersOfChannel_.end()) {
        return;
    }
    for (auto id : subscribers->second) {
        auto it = clients_.find(id);
        if (it != clients_.end()) {
            toClient(it->second, text, out);
        }
    }
}

// Reaches only followers connected to this node; other nodes do the same for theirs when the
// relayed event arrives. The frame is built once, and only if somebody follows the user.
void ChatService::notifyFollowers(const std::string& userId, int status, const std::string& message,
                                  Outbox& out) {
    auto followers = followersOfUser_.find(userId);
    if (followers == followersOfUser_.end()) {
        return;
    }
    std::string text = statusFrame(userId, status, message);
    for (auto id : followers->second) {
        auto it = clients_.find(id);
        if (it != clients_.end()) {
            toClient(it->second, text, out);
        }
    }
}

// The status set on this node wins over those reported by others. Without one, the first entry
// among the remote nodes is used, and a user known nowhere gets a default Presence.
ChatService::Presence ChatService::presenceOf(const std::string& userId) const {
    if (auto local = presence_.find(userId); local != presence_.end()) {
        return local->second;
    }
    if (auto remote = remotePresence_.find(userId);
        remote != remotePresence_.end() && !remote->second.empty()) {
        return remote->second.begin()->second;
    }
    return {};
}

void ChatService::relayThrough(ChatRelay relay) {
    std::lock_guard lock(mutex_);
    relay_ = std::move(relay);
}

// Returns false if the event is too long or the publisher refuses it, and true if no relay is set.
// Callers hold mutex_, which guards relay_ as well.
bool ChatService::relay(json event) {
    if (!relay_.publish) {
        return true;  // a single node: nobody else to tell
    }
    event["node"] = nodeId_;
    std::string payload = event.dump();
    // Measured on the finished text, because the node id and the JSON escapes count towards the
    // limit too.
    if (payload.size() > relay_.maxPayloadBytes) {
        return false;
    }
    return relay_.publish(std::move(payload));
}

// Repeats each status stored here as an ordinary status event, so the receiver needs no special
// case and a repeat just overwrites the same entry.
void ChatService::relayOwnPresence() {
    for (const auto& [user, presence] : presence_) {
        relay({{"kind", "status"},
               {"user", user},
               {"status", presence.status},
               {"message", presence.message}});
    }
}

void ChatService::leaveRelay() {
    std::lock_guard lock(mutex_);
    // The farewell must go out before relay_ is cleared; afterwards relay would report success
    // without sending. Other nodes then drop this node's users at once and need not wait for the
    // silence limit.
    relay({{"kind", "bye"}});
    relay_ = {};
}

// The hello makes the other nodes send their statuses, and relayOwnPresence gives them this
// node's, so both sides are filled in after a connect.
void ChatService::onRelayConnected() {
    std::lock_guard lock(mutex_);
    relay({{"kind", "hello"}});
    relayOwnPresence();
}

// Tells the others that this node lives and drops nodes not heard from within silentNodeSeconds.
// It has to run more often than that, or an otherwise quiet node would be taken for dead by its
// peers.
void ChatService::onRelayTick() {
    Outbox out;
    {
        std::lock_guard lock(mutex_);
        relay({{"kind", "alive"}});
        const auto limit = std::chrono::steady_clock::now() -
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(config_.silentNodeSeconds));
        // Names are collected first because forgetNode erases from nodeHeard_, which must not
        // happen while the loop above walks it.
        std::vector<std::string> silent;
        for (const auto& [node, heard] : nodeHeard_) {
            if (heard < limit) {
                silent.push_back(node);
            }
        }
        for (const std::string& node : silent) {
            log_(EventLevel::Warning, "chat",
                 "server node " + node + " went silent: its players are shown offline");
            forgetNode(node, out);
        }
    }
    for (auto& [target, frameText] : out) {
        target->sendText(std::move(frameText));
    }
}

// Removes a node and all the presence it reported, then tells the followers of the users
// concerned. The new status comes from presenceOf, so a user who also has a status here or on a
// third node keeps being shown with it.
void ChatService::forgetNode(const std::string& node, Outbox& out) {
    nodeHeard_.erase(node);
    std::vector<std::string> users;
    for (auto& [user, byNode] : remotePresence_) {
        if (byNode.erase(node) > 0) {
            users.push_back(user);
        }
    }
    for (const std::string& user : users) {
        // Empty entries are removed in this second loop, since erasing them in the first would
        // invalidate the iterator it stands on.
        if (remotePresence_[user].empty()) {
            remotePresence_.erase(user);
        }
        const Presence now = presenceOf(user);
        notifyFollowers(user, now.status, now.message, out);
    }
}

// Takes an event from the relay, checks its envelope of node and kind, and leaves the rest to
// deliverRelayed. Frames queued before an event proves faulty are still sent.
void ChatService::onRelayed(std::string_view payload) {
    Outbox out;
    {
        std::lock_guard lock(mutex_);
        // With exceptions switched off, bad text yields a discarded value, which fails the object
        // test below.
        const json event = json::parse(payload, nullptr, false);
        if (!event.is_object() || !event.contains("node") || !event["node"].is_string() ||
            !event.contains("kind") || !event["kind"].is_string()) {
            log_(EventLevel::Warning, "chat", "ignored a malformed event from another node");
            return;
        }
        // A node that hears its own events must drop them: their effects were applied when they
        // were sent, and its own users would otherwise appear in remotePresence_.
        if (event["node"] == nodeId_) {
            return;
        }
        try {
            deliverRelayed(event, out);
        } catch (const json::exception& error) {
            log_(EventLevel::Warning, "chat",
                 std::string("ignored an event from another node: ") + error.what());
        }
    }
    for (auto& [target, frameText] : out) {
        target->sendText(std::move(frameText));
    }
}

// Missing or mistyped fields throw from at and get, and onRelayed catches that. In the status case
// all fields are read before anything is stored, so a faulty event leaves the old status in place.
void ChatService::deliverRelayed(const json& event, Outbox& out) {
    const std::string node = event["node"].get<std::string>();
    const std::string kind = event["kind"].get<std::string>();
    // Done for each kind of event, so a busy node counts as alive between its alive events. A bye
    // sets the time as well, and forgetNode then removes it.
    nodeHeard_[node] = std::chrono::steady_clock::now();
    if (kind == "status") {
        const std::string user = event.at("user").get<std::string>();
        Presence presence{event.at("status").get<int>(), event.at("message").get<std::string>()};
        remotePresence_[user][node] = presence;
        // The remote status is stored in any case but announced only if the user has none here, as
        // presenceOf prefers the local one. If he later goes offline here, the stored one is what
        // his followers see.
        if (!presence_.count(user)) {
            notifyFollowers(user, presence.status, presence.message, out);
        }
    } else if (kind == "offline") {
        const std::string user = event.at("user").get<std::string>();
        auto remote = remotePresence_.find(user);
        if (remote != remotePresence_.end()) {
            remote->second.erase(node);
            if (remote->second.empty()) {
                remotePresence_.erase(remote);
            }
        }
        const Presence now = presenceOf(user);
        notifyFollowers(user, now.status, now.message, out);
    } else if (kind == "private") {
        // The frame was built and stamped with its sender by the node the sender is on.
        const std::string text = event.at("text").get<std::string>();
        for (const auto& user : event.at("users")) {
            toUser(user.get<std::string>(), text, out);
        }
    } else if (kind == "hello") {
        // Answered with statuses and not with another hello, so two nodes do not keep answering
        // each other.
        relayOwnPresence();
    } else if (kind == "bye") {
        forgetNode(node, out);
    }
    // "alive" only refreshes when the node was last heard.
}

// Queues the text for each connection the user has on this node. A user with none here is no
// error, because a relayed message names users who may be elsewhere.
void ChatService::toUser(const std::string& userId, const std::string& text, Outbox& out) {
    auto connections = connectionsOfUser_.find(userId);
    if (connections == connectionsOfUser_.end()) {
        return;
    }
    for (auto id : connections->second) {
        auto it = clients_.find(id);
        if (it != clients_.end()) {
            toClient(it->second, text, out);
        }
    }
}

// The client holds its connection weakly, so one that is gone already is skipped. The outbox entry
// owns the connection, which keeps it alive until the frame is sent after the lock is released.
void ChatService::toClient(const Client& client, std::string text, Outbox& out) {
    if (auto connection = client.connection.lock()) {
        out.emplace_back(std::move(connection), std::move(text));
    }
}

void registerChat(ServiceRegistry& registry, std::shared_ptr<ChatService> chat) {
    registry.addWebSocket("/chat", std::move(chat));
}

}  // namespace ludo::server
