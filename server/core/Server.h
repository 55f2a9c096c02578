#pragma once
// The ludo-server process in an object: one listener on one port, the services installed on it.
// Used by the ludo-server program, by tests (port 0 on 127.0.0.1) and by the game when it hosts
// the services itself.

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "Config.h"
#include "Logger.h"
#include "Metrics.h"
#include "ServiceContext.h"

namespace ludo::server {

class Server {
public:
    explicit Server(std::ostream& logOut = std::cerr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Installers run in order at start(), before the port opens.
    void addService(ServiceInstaller installer);

    // Loads or creates the secret, installs the services, binds and starts the I/O threads.
    // Returns the bound port. Throws std::runtime_error (bind failure, unreadable data dir).
    std::uint16_t start(const ServerConfig& config);
    // Closes every connection and joins the threads. Safe to call twice.
    void stop();

    std::uint16_t port() const;
    Logger& logger();
    Metrics& metrics();
    const std::string& secret() const;
    const ServerConfig& config() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Threads the server uses by default: the CPUs this process may run on.
unsigned availableCpus();

}  // namespace ludo::server
