/*
 * Runs a whole server for the life of one object: the constructor starts it, the destructor stops
 * it and removes its directory. Clients log in as a player would: token() mints with the running
 * server's own secret, hello() wraps that token, and authenticated() sends it and waits for the
 * welcome. The port is known only once start() has returned, so a client needs a fully built
 * TestServer.
 */
#pragma once
// A real ludo-server with the realtime service on 127.0.0.1, a free port and a temporary data
// directory, plus helpers to authenticate.

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include "RawWsClient.h"
#include "core/AuthToken.h"
#include "core/Server.h"
#include "realtime/RealtimeWsService.h"

namespace ludo::test {

// create_directories accepts a directory that already exists, so two servers stay apart only by
// the two random numbers in the name.
inline std::filesystem::path freshTempDir(const std::string& stem) {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() /
               (stem + "-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

class TestServer {
public:
    // `settlement`: where the referee's match fees and prizes go (none: no coins at stake).
    explicit TestServer(server::ServerConfig config = {},
                        std::shared_ptr<server::MatchSettlement> settlement = nullptr)
        : dir_(freshTempDir("ludo-rt")) {
        // These four settings replace whatever the test passed; the rest, such as the referee
        // mode, stand. Port 0 lets the system pick a free one.
        config.listen = "127.0.0.1:0";
        config.dataDir = dir_.string();
        config.threads = 2;
        config.logLevel = "warn";
        server_.addService(realtime::installRealtimeService);
        if (settlement) {
            // The lambda holds its own shared_ptr, so the settlement lives as long as the
            // registered service does.
            server_.addService(
                [settlement](server::ServiceRegistry&, server::ServiceContext& context) {
                    context.settlement->set(settlement);
                });
        }
        port_ = server_.start(config);
    }
    ~TestServer() {
        // The server stops before its directory goes. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        server_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::uint16_t port() const { return port_; }
    server::Server& server() { return server_; }
    std::string log() const { return log_.str(); }

    std::string token(const std::string& userId, std::int64_t lifetime = 3600,
                      const std::string& appId = {}) const {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // An empty appId means the server's own, and a negative lifetime puts the expiry in the
        // past.
        return server::mintAuthToken(
            server_.secret(),
            {userId, appId.empty() ? server_.config().realtimeAppId : appId, now + lifetime});
    }

    nlohmann::json hello(const std::string& userId, const std::string& token) const {
        return {{"op", "hello"},
                {"v", 1},
                {"appId", server_.config().realtimeAppId},
                {"userId", userId},
                {"params", {{"username", userId}, {"Token", token}}}};
    }

    // A raw client that has said hello and got its welcome.
    std::unique_ptr<RawWsClient> authenticated(const std::string& userId,
                                               const std::string& from = {}) {
        auto client = std::make_unique<RawWsClient>(port_, "/realtime", from);
        client->send(hello(userId, token(userId)));
        // A fatal gtest assertion needs a void function; this one returns the client, so it
        // throws, which fails the test.
        if (!client->waitFor("welcome")) {
            throw std::runtime_error("no welcome for " + userId);
        }
        return client;
    }

    std::string metrics() { return server_.metrics().render(); }

private:
    // The order matters: log_ must be built before server_ takes it, and be destroyed after it.
    std::filesystem::path dir_;
    std::ostringstream log_;
    server::Server server_{log_};
    std::uint16_t port_ = 0;
};

}  // namespace ludo::test
