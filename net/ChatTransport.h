#pragma once
// A text-frame connection to the chat service. Events arrive on any thread; ChatNetClient
// queues them and dispatches from service().

#include <functional>
#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace ludo::server {
class WsService;
}

namespace ludo::platform::net {

struct ChatEvent {
    enum class Kind { Opened, Text, Closed };
    Kind kind;
    std::string text;  // the frame, or why the connection closed
};

class ChatTransport {
public:
    virtual ~ChatTransport() = default;
    virtual void open(std::function<void(ChatEvent)> onEvent) = 0;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
};

// WebSocket to ws://host:port/chat (Boost.Beast on an I/O thread of its own); wss:// with
// `tls`, the certificate checked for `host`.
std::unique_ptr<ChatTransport> makeChatWebSocketTransport(
    std::string host, unsigned short port, std::string path = "/chat",
    std::shared_ptr<boost::asio::ssl::context> tls = nullptr);
// The server's chat service in-process.
std::unique_ptr<ChatTransport> makeChatLoopbackTransport(
    std::shared_ptr<server::WsService> service);

}  // namespace ludo::platform::net
