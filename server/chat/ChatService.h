#pragma once
// The chat service at /chat: presence between friends and private messages, over JSON
// text frames. A connection authenticates first with a backend-issued token for the chat
// application id; the server stamps the sender of every private message itself.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/Http.h"
#include "server/core/ServiceSupport.h"

namespace ludo::server {

struct ChatConfig {
    std::string appId = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
    std::string appVersion = "1.4";
    std::size_t maxFrameBytes = 8 * 1024;
    // addFriends and removeFriends carry up to maxFollowedPerConnection ids of up to 64 bytes.
    std::size_t maxFriendsFrameBytes = 72 * 1024;
    std::size_t maxMessageBytes = 2 * 1024;
    std::size_t maxChannelsPerConnection = 16;
    std::size_t maxChannelNameBytes = 64;
    std::size_t maxFollowedPerConnection = 1000;
    double messagesPerSecond = 20;
    double messageBurst = 60;
    int refusalsBeforeClose = 50;    // frames refused for flooding before the connection is dropped
    double authTimeoutSeconds = 10;  // a connection that has not authenticated by then is closed
    std::size_t maxConnectionsPerUser = 8;
    // With several nodes: a node heard from neither by event nor by its ticks for this long is
    // taken for gone, and its players' presence with it.
    double silentNodeSeconds = 20;
};

// Carries chat events to the other server nodes on the same database (PostgreSQL
// LISTEN/NOTIFY). publish queues an event and says false when it cannot go out.
struct ChatRelay {
    std::function<bool(std::string payload)> publish;
    std::size_t maxPayloadBytes = 0;
};

// Empty when the token is good for this user and the chat application; otherwise why not.
using ChatTokenCheck = std::function<std::string(std::string_view token, std::string_view userId)>;
// The users among `users` whose presence `follower` may see. A player's presence is shown to
// the players in his own friend list; anyone else sees him offline.
using ChatPresenceCheck = std::function<std::set<std::string>(
    std::string_view follower, const std::vector<std::string>& users)>;
// Whether two users play in one room: a private message between them is allowed too.
using ChatRoomCheck = std::function<bool(const std::string& sender, const std::string& to)>;
// Lets everyone see everyone: for tests of other rules only.
ChatPresenceCheck everyonesPresenceVisible();

class ChatService final : public WsService {
public:
    ChatService(ChatConfig config, ChatTokenCheck checkToken, ChatPresenceCheck mayFollow,
                LogSink log);

    void onOpen(const std::shared_ptr<WsConnection>& connection) override;
    void onMessage(const std::shared_ptr<WsConnection>& connection, std::string_view text) override;
    void onClose(const std::shared_ptr<WsConnection>& connection) override;
    std::size_t maxMessageBytes() const override { return config_.maxFriendsFrameBytes; }

    std::size_t onlineUsers() const;

    // Private messages go to players who befriended the sender, and, with this check, to those
    // in his room; set before serving.
    void allowMessagesInRooms(ChatRoomCheck sharesRoom) { sharesRoom_ = std::move(sharesRoom); }
    // Spreads presence and private messages over the nodes; set before serving.
    void relayThrough(ChatRelay relay);
    // An event from the relay, this node's own included (those are ignored).
    void onRelayed(std::string_view payload);
    // The relay (re)connected: ask the others for their presence and tell ours.
    void onRelayConnected();
    // This node stops: the others drop its players' presence now; nothing is relayed after.
    void leaveRelay();
    // Regularly: tell the others this node lives, forget nodes that went silent.
    void onRelayTick();

private:
    // A friends list change up to maxFriendsFrameBytes: the one request allowed past
    // maxFrameBytes.
    bool isLargeFriendsFrame(const nlohmann::json& frame, std::size_t bytes) const;
    // A stranger's private messages reach no one: the recipient befriended the sender, or they
    // share a room.
    bool mayMessage(const std::string& sender, const std::string& to) const;
    struct Client {
        std::weak_ptr<WsConnection> connection;
        std::string userId;  // empty until authenticated
        std::set<std::string> channels;
        std::set<std::string> following;
        double tokens = 0;
        std::chrono::steady_clock::time_point lastRefill;
        int refusals = 0;
        std::chrono::steady_clock::time_point openedAt;
    };
    using Outbox = std::vector<std::pair<std::shared_ptr<WsConnection>, std::string>>;

    void handle(std::uint64_t id, Client& client, const nlohmann::json& frame, Outbox& out);
    void authenticate(std::uint64_t id, Client& client, const nlohmann::json& frame, Outbox& out);
    void setStatus(Client& client, const nlohmann::json& frame, Outbox& out);
    void follow(std::uint64_t id, Client& client, const nlohmann::json& frame, Outbox& out);
    void unfollow(std::uint64_t id, Client& client, const nlohmann::json& frame, Outbox& out);
    void sendPrivate(Client& client, const nlohmann::json& frame, Outbox& out);
    void subscribe(std::uint64_t id, Client& client, const nlohmann::json& frame, bool add,
                   Outbox& out);
    void publish(Client& client, const nlohmann::json& frame, Outbox& out);

    bool takeToken(Client& client);
    // Connections still unauthenticated after the timeout; checked as new ones arrive.
    std::vector<std::shared_ptr<WsConnection>> staleUnauthenticated();
    void notifyFollowers(const std::string& userId, int status, const std::string& message,
                         Outbox& out);
    struct Presence;
    // What a follower sees of a user: his presence here, else the one another node told.
    Presence presenceOf(const std::string& userId) const;
    bool relay(nlohmann::json event);
    void relayOwnPresence();
    void forgetNode(const std::string& node, Outbox& out);
    void deliverRelayed(const nlohmann::json& event, Outbox& out);
    void toUser(const std::string& userId, const std::string& text, Outbox& out);
    static void toClient(const Client& client, std::string text, Outbox& out);

    ChatConfig config_;
    ChatTokenCheck checkToken_;
    ChatPresenceCheck mayFollow_;
    ChatRoomCheck sharesRoom_;
    LogSink log_;

    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Client> clients_;
    std::unordered_map<std::string, std::set<std::uint64_t>> connectionsOfUser_;
    std::unordered_map<std::string, std::set<std::uint64_t>> followersOfUser_;
    std::unordered_map<std::string, std::set<std::uint64_t>> subscribersOfChannel_;
    struct Presence {
        int status = 0;
        std::string message;
    };
    std::unordered_map<std::string, Presence> presence_;

    ChatRelay relay_;
    std::string nodeId_;  // random per process: tells this node's events from the others'
    // user -> node -> what that node said about him
    std::unordered_map<std::string, std::map<std::string, Presence>> remotePresence_;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> nodeHeard_;
};

void registerChat(ServiceRegistry& registry, std::shared_ptr<ChatService> chat);

}  // namespace ludo::server
