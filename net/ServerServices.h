#pragma once
// The network clients of one phone for a ludo-server, and the same server's services hosted in
// the caller's own process on a loopback port. Qt-free: the game and ludo-sim both use it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "net/ServerEndpoint.h"
#include "platform/Engine.h"
#include "platform/Services.h"

namespace ludo::server {
class Server;
}

namespace ludo::platform::net {

// The ids a server is set up with; the game must ask for the same ones.
struct ServiceIds {
    std::string titleId;
    std::string realtimeAppId;
    std::string chatAppId;
    std::string chatAppVersion;
};
// What a ludo-server uses unless its operator changes them.
ServiceIds defaultServiceIds();

// Another game on this machine already hosts the embedded server of that data directory.
class EmbeddedServerBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ludo-server's services on 127.0.0.1 with a port of the system's choosing, until destroyed.
// Its log goes to server.log in its data directory, not into the game's own log. One game at a
// time hosts a data directory: it holds a lock there and writes its port to "endpoint".
class EmbeddedServer {
public:
    // Throws EmbeddedServerBusy when another game hosts `dataDir`, std::runtime_error when the
    // directory cannot be used or the port cannot be bound.
    explicit EmbeddedServer(const std::filesystem::path& dataDir);
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    std::uint16_t port() const { return port_; }
    ServiceIds ids() const;

private:
    void lockDirectory(const std::filesystem::path& dataDir);
    void publishEndpoint();

    std::filesystem::path dataDir_;
    int lockFd_ = -1;
    std::ofstream log_;
    std::unique_ptr<server::Server> server_;
    std::uint16_t port_ = 0;
};

// The embedded services a game uses: the ones it hosts itself, or, when another game already
// hosts that data directory, that game's (so two windows on one machine can play each other).
struct EmbeddedServices {
    std::unique_ptr<EmbeddedServer> hosted;  // empty when another game hosts them
    std::uint16_t port = 0;
    ServiceIds ids;
};
// Throws std::runtime_error when neither is possible (the other game's server does not answer
// within `wait`).
EmbeddedServices openEmbeddedServices(const std::filesystem::path& dataDir,
                                      std::chrono::milliseconds wait = std::chrono::seconds(10));

// The network clients of a server. `deviceDir` keeps this device's social-network sandbox
// account between runs. Throws std::runtime_error when the endpoint's CA file cannot be used.
Services makeServerServices(Engine& engine, const ServerEndpoint& endpoint, const ServiceIds& ids,
                            const std::filesystem::path& deviceDir);
// A plain server at host:port.
Services makeServerServices(Engine& engine, const std::string& host, std::uint16_t port,
                            const ServiceIds& ids, const std::filesystem::path& deviceDir);

}  // namespace ludo::platform::net
