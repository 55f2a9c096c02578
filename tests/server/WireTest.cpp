// Hand-made bytes against every service of a real server on a real socket: what a hostile or
// broken client can send below the level any well-behaved library would let it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "RawSocket.h"
#include "app/Services.h"
#include "core/AuthToken.h"
#include "core/Server.h"

namespace ludo::test {
namespace {

using nlohmann::json;
using server::ServerConfig;

class WireServer {
public:
    explicit WireServer(ServerConfig config = {}) {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-wire-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        config.listen = "127.0.0.1:0";
        config.dataDir = dir_.string();
        config.threads = 2;
        config.logLevel = "info";
        server::addAllServices(server_);
        port_ = server_.start(config);
    }
    ~WireServer() {
        server_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::uint16_t port() const { return port_; }
    server::Server& server() { return server_; }
    std::string log() const { return log_.str(); }

    // A hello for `userId`, carrying the token of `tokenOwner` (by default his own).
    std::string realtimeHello(const std::string& userId, std::string tokenOwner = {}) const {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const std::string& appId = server_.config().realtimeAppId;
        const std::string token = server::mintAuthToken(
            server_.secret(), {tokenOwner.empty() ? userId : tokenOwner, appId, now + 600});
        return json{{"op", "hello"},
                    {"v", 1},
                    {"appId", appId},
                    {"userId", userId},
                    {"params", {{"username", userId}, {"Token", token}}}}
            .dump();
    }

    std::string chatAuth(const std::string& userId) const {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const std::string& appId = server_.config().chatAppId;
        const std::string token =
            server::mintAuthToken(server_.secret(), {userId, appId, now + 600});
        return json{
            {"op", "auth"},         {"userId", userId},
            {"appId", appId},       {"appVersion", server_.config().chatAppVersion},
            {"authType", "custom"}, {"authParameters", {{"username", userId}, {"Token", token}}}}
            .dump();
    }

    // A flat JSON answer of the backend to one POST on its own connection.
    json backend(const std::string& path, const json& body, const std::string& ticket = {}) {
        RawSocket socket(port_);
        const std::string text = body.dump();
        socket.send("POST /api/v1/" + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: " +
                    "application/json\r\nContent-Length: " + std::to_string(text.size()) +
                    (ticket.empty() ? "" : "\r\nX-Session-Ticket: " + ticket) + "\r\n\r\n" + text);
        socket.readUntil("\r\n\r\n");
        auto reply = socket.readUntil("}");
        return reply ? json::parse(*reply, nullptr, false) : json();
    }
    // A new guest account: {player id, session ticket}.
    std::pair<std::string, std::string> guest(const std::string& device) {
        const json reply = backend(
            "login/custom-id",
            {{"titleId", server_.config().titleId}, {"customId", device}, {"createAccount", true}});
        return {reply.value("playerId", ""), reply.value("sessionTicket", "")};
    }

    // One value of the metrics text, e.g. "ludo_websocket_connections" or
    // "ludo_refusals_total{service=\"listener\",reason=\"slow_consumer\"}"; 0 when absent.
    double metric(const std::string& key) {
        const std::string text = server_.metrics().render();
        const auto at = text.find("\n" + key + " ");
        return at == std::string::npos ? 0 : std::stod(text.substr(at + key.size() + 2));
    }
    // Waits for a metric to reach a value; false after `seconds`.
    template <typename Predicate>
    bool waitMetric(const std::string& key, Predicate ok, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        while (!ok(metric(key))) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The raw reply to one request on its own connection, read to the end of the stream.
    std::string exchange(const std::string& request) {
        RawSocket socket(port_);
        socket.send(request);
        auto reply = socket.readUntil("\r\n\r\n");
        return reply ? *reply : std::string{};
    }
    bool healthy() {
        return exchange("GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n")
                   .rfind("HTTP/1.1 200", 0) == 0;
    }

private:
    std::filesystem::path dir_;
    std::ostringstream log_;
    server::Server server_{log_};
    std::uint16_t port_ = 0;
};

std::unique_ptr<RawSocket> upgraded(WireServer& server, const std::string& path) {
    auto socket = std::make_unique<RawSocket>(server.port());
    EXPECT_TRUE(socket->upgrade(path)) << path;
    return socket;
}

void sendJson(RawSocket& socket, const json& message) {
    socket.send(clientFrame(0x1, message.dump()));
}

// Reads text frames until one has this op; nothing after `seconds`.
std::optional<json> waitOp(RawSocket& socket, const std::string& op, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (true) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        auto frame = socket.readFrame(std::max(0.0, left));
        if (!frame) {
            return std::nullopt;
        }
        if (frame->opcode == 0x1) {
            auto message = json::parse(frame->payload, nullptr, false);
            if (message.is_object() && message.value("op", "") == op) {
                return message;
            }
        }
    }
}

std::unique_ptr<RawSocket> inRealtimeRoom(WireServer& server, const std::string& user,
                                          const std::string& room, int receiveBuffer = 0) {
    auto socket = std::make_unique<RawSocket>(server.port(), receiveBuffer);
    EXPECT_TRUE(socket->upgrade("/realtime"));
    socket->send(clientFrame(0x1, server.realtimeHello(user)));
    EXPECT_TRUE(waitOp(*socket, "welcome")) << user;
    sendJson(*socket, {{"op", "joinRoom"}, {"name", room}});
    sendJson(*socket, {{"op", "createRoom"}, {"name", room}});
    EXPECT_TRUE(waitOp(*socket, "joinedRoom")) << user;
    return socket;
}

const std::vector<std::string> kEndpoints = {"/realtime", "/chat"};

// A continuation whose claimed length, added to the first fragment, wraps a 64-bit size: once it
// took the process down, once it made the server buffer without end.
TEST(WebSocketWire, ContinuationLengthsThatWrapAreRefusedAndTheServerLivesOn) {
    WireServer server;
    for (const std::string& path : kEndpoints) {
        for (const std::uint64_t first : {10u, 100u}) {
            SCOPED_TRACE(path + " after " + std::to_string(first) + " bytes");
            auto socket = upgraded(server, path);
            socket->send(clientFrame(0x1, std::string(first, 'a'), false));
            socket->send(clientFrame(0x0, std::string(64, 'b'), true, 0 - first));
            const auto close = socket->readClose();
            ASSERT_TRUE(close);
            EXPECT_EQ(close->closeCode(), 1002);
            EXPECT_TRUE(socket->waitEndOfStream());
            EXPECT_TRUE(server.healthy());
        }
    }
}

TEST(WebSocketWire, MalformedFramesCloseWithTheirCode) {
    WireServer server;
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    const std::vector<Case> cases = {
        {"64-bit length with the top bit set", clientFrame(0x1, "x", true, 1ull << 63), 1002},
        {"huge but legal length", clientFrame(0x1, "x", true, 1ull << 62), 1009},
        {"unmasked", clientFrame(0x1, "{}", true, std::nullopt, false), 1002},
        {"reserved bit", clientFrame(0x1, "{}", true, std::nullopt, true, 4), 1002},
        {"control frame over 125 bytes", clientFrame(0x9, std::string(126, 'p')), 1002},
        {"fragmented control frame", clientFrame(0x9, "p", false), 1002},
        {"unknown opcode", clientFrame(0x3, "x"), 1002},
        {"continuation without a message", clientFrame(0x0, "x"), 1002},
        {"new message inside a fragmented one",
         clientFrame(0x1, "a", false) + clientFrame(0x1, "b"), 1002},
        {"close with a 1-byte payload", clientFrame(0x8, std::string(1, '\x03')), 1002},
        {"close with a reason that is not UTF-8", clientFrame(0x8, "\x03\xE8\xC3\x28"), 1007},
        {"close with a code reserved for local use", clientFrame(0x8, "\x03\xED"), 1002},
        {"close with a code below 1000", clientFrame(0x8, "\x03\xE7"), 1002},
        {"close without a payload", clientFrame(0x8, ""), 1000},
        {"close with a reason",
         clientFrame(0x8,
                     "\x03\xE8"
                     "bye"),
         1000},
        {"close with an application code", clientFrame(0x8, "\x0F\xA0"), 4000},
    };
    // Chat takes friend lists of 1,000 ids; realtime messages are max-frame at most.
    const std::map<std::string, std::size_t> limits = {{"/realtime", 16 * 1024},
                                                       {"/chat", 72 * 1024}};
    for (const std::string& path : kEndpoints) {
        const std::size_t limit = limits.at(path);
        std::vector<Case> all = cases;
        all.push_back({"length just over the limit, in one fragment",
                       clientFrame(0x1, "x", true, limit + 1), 1009});
        all.push_back({"fragments summing over the limit",
                       clientFrame(0x1, std::string(limit, 'a'), false) + clientFrame(0x0, "b"),
                       1009});
        for (const Case& c : all) {
            SCOPED_TRACE(path + ": " + c.name);
            auto socket = upgraded(server, path);
            socket->send(c.bytes);
            const auto close = socket->readClose();
            ASSERT_TRUE(close);
            EXPECT_EQ(close->closeCode(), c.code);
            EXPECT_TRUE(socket->waitEndOfStream());
        }
    }
    EXPECT_TRUE(server.healthy());
}

TEST(HttpWire, MalformedFramingIsAnsweredWith400BeforeTheConnectionCloses) {
    WireServer server;
    const std::string start = "POST /api/v1/login/custom-id HTTP/1.1\r\nHost: x\r\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"two Content-Length headers", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}"},
        {"a negative Content-Length", "Content-Length: -1\r\n\r\n{}"},
        {"a Content-Length that is no number", "Content-Length: two\r\n\r\n{}"},
        {"a broken chunk", "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"},
    };
    for (const auto& [name, rest] : cases) {
        SCOPED_TRACE(name);
        RawSocket socket(server.port());
        socket.send(start + rest);
        const auto head = socket.readUntil("\r\n\r\n");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->rfind("HTTP/1.1 400", 0), 0u) << *head;
        EXPECT_TRUE(socket.waitEndOfStream());
    }
    EXPECT_GE(server.metric(R"(ludo_refusals_total{service="listener",reason="http_malformed"})"),
              4);
    EXPECT_TRUE(server.healthy());
}

// Sockets that connect and say nothing, up to the connection limit, do not lock out a player who
// signs in: the one idle longest makes room.
TEST(HttpWire, IdleConnectionsAtTheLimitMakeRoomForAPlayerSigningIn) {
    ServerConfig config;
    config.maxConnections = 16;
    config.connectionReserve = 0;  // every slot up to the limit itself, from one address
    WireServer server(config);
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 16; ++i) {
        idle.push_back(std::make_unique<RawSocket>(server.port()));
        ASSERT_TRUE(server.waitMetric("ludo_connections", [&](double n) { return n == i + 1; }));
    }
    const std::string body =
        R"({"titleId":"5E1A7","customId":"after-the-flood","createAccount":true})";
    const std::string reply = server.exchange(
        "POST /api/v1/login/custom-id HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_TRUE(idle.front()->waitEndOfStream());  // the oldest went
    EXPECT_GE(
        server.metric(R"(ludo_refusals_total{service="listener",reason="idle_closed_for_room"})"),
        1);
    EXPECT_TRUE(server.waitMetric("ludo_connections", [](double n) { return n <= 16; }));
}

// WebSockets that never authenticate are room-makers too; an authenticated player is never
// closed for a newcomer.
TEST(HttpWire, UnauthenticatedWebSocketsAtTheLimitMakeRoomButPlayersStay) {
    ServerConfig config;
    config.maxConnections = 8;
    WireServer server(config);
    auto player = std::make_unique<RawSocket>(server.port());
    ASSERT_TRUE(player->upgrade("/realtime"));
    player->send(clientFrame(0x1, server.realtimeHello("PLAYER")));
    ASSERT_TRUE(waitOp(*player, "welcome"));
    std::vector<std::unique_ptr<RawSocket>> strangers;
    for (int i = 0; i < 7; ++i) {
        strangers.push_back(upgraded(server, i % 2 == 0 ? "/realtime" : "/chat"));
    }
    ASSERT_TRUE(server.waitMetric("ludo_websocket_connections", [](double n) { return n == 8; }));
    EXPECT_TRUE(server.healthy());
    const auto close = strangers.front()->readClose();  // the one waiting longest
    ASSERT_TRUE(close);
    EXPECT_EQ(close->closeCode(), 1013);
    sendJson(*player, {{"op", "ping"}, {"t", 1}});
    const auto pong = waitOp(*player, "pong");
    ASSERT_TRUE(pong);
    EXPECT_EQ((*pong)["t"], 1);
}

// A player who stops reading loses unreliable events first; when even reliable ones pile up he
// is refused, leaves his room at once and his socket is released within seconds.
TEST(WebSocketWire, APeerThatStopsReadingIsShedThenDroppedAndItsSocketReleased) {
    ServerConfig config;
    config.realtime.messagesPerSecond = 100000;
    config.realtime.messageBurst = 100000;
    config.maxQueuedBytes = 1024 * 1024;
    config.maxQueuedMessages = 512;
    WireServer server(config);
    auto sender = inRealtimeRoom(server, "SENDER", "slow");
    auto stuck = inRealtimeRoom(server, "STUCK", "slow", 4096);
    ASSERT_TRUE(waitOp(*sender, "playerEntered"));
    const std::string content(1000, 'c');
    const std::string unreliable = clientFrame(
        0x1, json{{"op", "raise"}, {"code", 7}, {"content", content}, {"reliable", false}}.dump());
    const std::string reliable =
        clientFrame(0x1, json{{"op", "raise"}, {"code", 8}, {"content", content}}.dump());

    // More than the kernel's buffers take (a few megabytes on loopback) before anything waits.
    std::string burst;
    for (int i = 0; i < 8000; ++i) {
        burst += unreliable;
    }
    sender->send(burst);
    EXPECT_TRUE(server.waitMetric("ludo_realtime_unreliable_dropped_total",
                                  [](double dropped) { return dropped > 0; }));
    EXPECT_EQ(server.metric("ludo_realtime_players_in_rooms"), 2);  // shed, not dropped

    burst.clear();
    for (int i = 0; i < 1000; ++i) {
        burst += reliable;
    }
    sender->send(burst);
    const auto left = waitOp(*sender, "playerLeft", 20);
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["actor"], 2);
    EXPECT_GE(server.metric(R"(ludo_refusals_total{service="listener",reason="slow_consumer"})"),
              1);
    EXPECT_TRUE(stuck->waitEndOfStream(20));
    EXPECT_TRUE(server.waitMetric("ludo_websocket_connections", [](double n) { return n == 1; }));
}

// The refusal a service queues just before it closes goes out before the close frame, also
// when the request came in the same packet as the upgrade and the 101 was still being written.
TEST(WebSocketWire, ARefusalQueuedBeforeTheCloseIsAlwaysWrittenFirst) {
    WireServer server;
    for (int attempt = 0; attempt < 300; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        RawSocket socket(server.port());
        ASSERT_TRUE(socket.upgrade("/realtime", 10,
                                   clientFrame(0x1, server.realtimeHello("MALLORY", "VICTIM"))));
        const auto first = socket.readFrame();
        ASSERT_TRUE(first);
        ASSERT_EQ(first->opcode, 0x1u) << "close " << first->closeCode() << " came alone";
        const auto refusal = json::parse(first->payload);
        EXPECT_EQ(refusal.value("op", ""), "authFailed");
        EXPECT_EQ(refusal.value("code", ""), "token_wrong_player");
        const auto close = socket.readClose();
        ASSERT_TRUE(close);
        EXPECT_EQ(close->closeCode(), 1008);
    }
}

// The documented friend list of 1,000 ids of the longest length fits in one addFriends, far
// past the other chat frames' limit; anything else that large is still refused.
TEST(WebSocketWire, AChatFriendListOfAThousandLongIdsIsOneFrame) {
    WireServer server;
    auto socket = upgraded(server, "/chat");
    socket->send(clientFrame(0x1, server.chatAuth("FRIENDLY")));
    ASSERT_TRUE(waitOp(*socket, "connected"));
    json users = json::array();
    for (int i = 0; i < 1000; ++i) {
        std::string id = std::to_string(i);
        users.push_back(std::string(64 - id.size(), 'F') + id);
    }
    const std::string frame = json{{"op", "addFriends"}, {"users", users}}.dump();
    ASSERT_GT(frame.size(), 64u * 1000);
    socket->send(clientFrame(0x1, frame));
    int statuses = 0;
    while (statuses < 1000) {
        auto reply = socket->readFrame();
        ASSERT_TRUE(reply) << statuses << " statuses";
        ASSERT_EQ(reply->opcode, 0x1u) << "closed " << reply->closeCode();
        const auto message = json::parse(reply->payload);
        ASSERT_EQ(message.value("op", ""), "status") << message.dump();
        ++statuses;
    }

    socket->send(clientFrame(
        0x1, json{{"op", "setStatus"}, {"status", 1}, {"message", std::string(9000, 'm')}}.dump()));
    const auto refused = waitOp(*socket, "error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("code", ""), "FrameTooLarge");
    socket->send(clientFrame(
        0x1, json{{"op", "addFriends"}, {"users", users}, {"padding", std::string(16 * 1024, 'p')}}
                 .dump()));
    const auto close = socket->readClose();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->closeCode(), 1009);
}

// A private message reaches a player who befriended the sender, or who plays in his room; a
// stranger's is refused with an error and reaches no one.
TEST(WebSocketWire, PrivateMessagesGoOnlyToFriendsAndRoomMates) {
    WireServer server;
    const auto [ana, anaTicket] = server.guest("ana-device");
    const auto [bo, boTicket] = server.guest("bo-device");
    const auto [cy, cyTicket] = server.guest("cy-device");
    ASSERT_FALSE(ana.empty() || bo.empty() || cy.empty());
    ASSERT_EQ(
        server.backend("friends/add", {{"friendPlayerId", ana}}, boTicket).value("added", false),
        true);  // Bo befriends Ana; nobody befriends Cy, and Ana befriends nobody
    auto chat = [&server](const std::string& user) {
        auto socket = upgraded(server, "/chat");
        socket->send(clientFrame(0x1, server.chatAuth(user)));
        EXPECT_TRUE(waitOp(*socket, "connected")) << user;
        return socket;
    };
    auto anaChat = chat(ana);
    auto boChat = chat(bo);
    auto cyChat = chat(cy);
    auto say = [](RawSocket& from, const std::string& to, const std::string& text) {
        sendJson(from, {{"op", "sendPrivate"}, {"to", to}, {"message", text}});
    };

    say(*anaChat, bo, "from a friend");
    auto got = waitOp(*boChat, "private");
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["message"], "from a friend");
    EXPECT_EQ((*got)["sender"], ana);

    for (const auto& [from, to] : {std::pair{cyChat.get(), bo}, std::pair{boChat.get(), ana}}) {
        say(*from, to, "from a stranger");
        auto refused = waitOp(*from, "error");
        ASSERT_TRUE(refused);
        EXPECT_EQ((*refused)["code"], "NotFriends");
    }

    // In one realtime room, Cy may write to Bo.
    auto cyRoom = inRealtimeRoom(server, cy, "55555555");
    auto boRoom = inRealtimeRoom(server, bo, "55555555");
    say(*cyChat, bo, "from the room");
    got = waitOp(*boChat, "private");
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["message"], "from the room");  // nothing from a stranger came before it
    EXPECT_NE(server.log().find("has not befriended him and is not in his room"),
              std::string::npos);
}

// Signed-in connections from one address (never closed to make room) cannot fill the server:
// each address has its share, and the last slots go only to addresses with a player's few
// connections, so another player still signs in and the health check answers.
TEST(HttpWire, OneAddressCannotTakeEveryConnection) {
    ServerConfig config;
    config.maxConnections = 60;
    config.maxConnectionsPerAddress = 20;
    config.connectionReserve = 6;
    WireServer server(config);
    int user = 0;
    // Signed-in realtime connections from `from`, until the server stops taking them.
    auto flood = [&](const char* from, int tries) {
        std::vector<std::unique_ptr<RawSocket>> held;
        for (int i = 0; i < tries; ++i) {
            auto socket = std::make_unique<RawSocket>(server.port(), 0, from);
            if (!socket->upgrade(
                    "/realtime", 2,
                    clientFrame(0x1, server.realtimeHello("FLOOD" + std::to_string(++user))))) {
                continue;
            }
            if (waitOp(*socket, "welcome", 2)) {
                held.push_back(std::move(socket));
            }
        }
        return held;
    };
    auto first = flood("127.0.0.2", 30);
    EXPECT_EQ(first.size(), 20u);
    auto second = flood("127.0.0.3", 30);
    EXPECT_EQ(second.size(), 20u);
    // 40 open: the third address reaches the reserve (the last 6 of 60) with its share unspent.
    auto third = flood("127.0.0.4", 30);
    EXPECT_EQ(third.size(), 14u);
    EXPECT_GE(server.metric("ludo_refusals_total{service=\"listener\",reason=\"address_limit\"}"),
              20);
    EXPECT_GE(
        server.metric("ludo_refusals_total{service=\"listener\",reason=\"connection_reserve\"}"),
        16);

    RawSocket health(server.port(), 0, "127.0.0.9");
    health.send("GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto head = health.readUntil("\r\n\r\n", 5);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->rfind("HTTP/1.1 200", 0), 0u);
    RawSocket player(server.port(), 0, "127.0.0.10");
    ASSERT_TRUE(player.upgrade("/realtime", 5, clientFrame(0x1, server.realtimeHello("PLAYER"))));
    EXPECT_TRUE(waitOp(player, "welcome", 5));
    EXPECT_NE(server.log().find("reason=address_limit address=127.0.0.2"), std::string::npos);
}

}  // namespace
}  // namespace ludo::test
