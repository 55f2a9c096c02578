#pragma once
// The realtime client over a WebSocket to ludo-server's /realtime (Beast on an I/O thread).
// Received messages are handed to the main thread by a frame update; sends made on the main
// thread are batched per frame, or sent at once by sendOutgoingCommands().

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "RealtimeClientBase.h"

namespace boost::asio::ssl {
class context;
}

namespace ludo::platform::net {

class RealtimeWsClient final : public RealtimeClientBase {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 8720;
        std::string path = "/realtime";
        double pingSeconds = 5;  // the server drops a connection silent for its timeout
        std::shared_ptr<boost::asio::ssl::context> tls;  // wss:// when set, checked for host
    };

    RealtimeWsClient(Engine& engine, Options options);
    ~RealtimeWsClient() override;

    void sendOutgoingCommands() override;

protected:
    void openTransport() override;
    void transmit(std::string text) override;
    void closeTransport() override;

private:
    class Connection;  // lives on the I/O thread
    template <typename Next>
    class StreamConnection;
    void pump();

    Options options_;
    std::vector<std::string> outgoing_;  // main thread
    std::unique_ptr<boost::asio::io_context> io_;
    std::thread thread_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace ludo::platform::net
