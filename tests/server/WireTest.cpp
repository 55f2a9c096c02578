// Hand-made bytes against every service of a real server on a real socket: what a hostile or
// broken client can send below the level any well-behaved library would let it.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "RawSocket.h"
#include "app/Services.h"
#include "core/Server.h"

namespace ludo::test {
namespace {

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
        {"length just over the limit, in one fragment", clientFrame(0x1, "x", true, 16 * 1024 + 1),
         1009},
        {"fragments summing over the limit",
         clientFrame(0x1, std::string(16 * 1024, 'a'), false) + clientFrame(0x0, "b"), 1009},
        {"unmasked", clientFrame(0x1, "{}", true, std::nullopt, false), 1002},
        {"reserved bit", clientFrame(0x1, "{}", true, std::nullopt, true, 4), 1002},
        {"control frame over 125 bytes", clientFrame(0x9, std::string(126, 'p')), 1002},
        {"fragmented control frame", clientFrame(0x9, "p", false), 1002},
        {"unknown opcode", clientFrame(0x3, "x"), 1002},
        {"continuation without a message", clientFrame(0x0, "x"), 1002},
        {"new message inside a fragmented one",
         clientFrame(0x1, "a", false) + clientFrame(0x1, "b"), 1002},
    };
    for (const std::string& path : kEndpoints) {
        for (const Case& c : cases) {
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

}  // namespace
}  // namespace ludo::test
