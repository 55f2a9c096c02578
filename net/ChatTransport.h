#pragma once
// A text-frame connection to the chat service. Events arrive on any thread; ChatNetClient
// queues them and dispatches from service().

#include <functional>
#include <memory>
#include <string>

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

// WebSocket to ws://host:port/chat (Boost.Beast on an I/O thread of its own).
std::unique_ptr<ChatTransport> makeChatWebSocketTransport(std::string host, unsigned short port,
                                                          std::string path = "/chat");
// The server's chat service in-process.
std::unique_ptr<ChatTransport> makeChatLoopbackTransport(
    std::shared_ptr<server::WsService> service);

}  // namespace ludo::platform::net
