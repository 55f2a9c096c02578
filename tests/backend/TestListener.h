#pragma once
// A small HTTP + WebSocket listener on 127.0.0.1 (port chosen by the OS) hosting services
// through the ServiceRegistry contract, so clients can be tested over real sockets.

#include <memory>
#include <string>

#include "server/core/Http.h"

namespace ludo::server::testing {

class TestListener final : public ServiceRegistry {
public:
    TestListener();
    ~TestListener() override;

    void addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) override;
    void addWebSocket(std::string path, std::shared_ptr<WsService> service) override;

    // Starts accepting; returns the port.
    unsigned short start(int threads = 4);
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::server::testing
