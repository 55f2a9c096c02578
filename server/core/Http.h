#pragma once
// The small contract between the ludo-server listener and the services it hosts.
// Services register HTTP routes and WebSocket endpoints; the listener owns sockets,
// parsing, limits and threads. Handlers and WebSocket callbacks may be called from
// several I/O threads at once: a service guards its own state.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludo::server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query, e.g. "/api/v1/health"
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string remoteAddress;

    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string{} : it->second;
    }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// One accepted WebSocket connection, as a service sees it.
class WsConnection {
public:
    virtual ~WsConnection() = default;
    virtual std::uint64_t id() const = 0;
    virtual std::string remoteAddress() const = 0;
    // Queued; never blocks the caller. Safe from any thread.
    virtual void sendText(std::string text) = 0;
    // Like sendText, but the text may wait until flush(), which the caller makes outside its
    // locks: the system call then runs on the caller's thread without holding anyone up.
    virtual void queueText(std::string text) { sendText(std::move(text)); }
    virtual void flush() {}
    // Sends a close frame with the reason, then drops the connection.
    virtual void close(std::string reason) = 0;
    // The service has authenticated the peer. Until then, at the connection limit, the listener
    // may close the connection to make room for a new one.
    virtual void authenticated() {}
    // Messages queued and not yet written; lets a service shed droppable traffic to a slow peer.
    virtual std::size_t queuedMessages() const { return 0; }
    // The I/O loop serving the connection, and a request to move it to another loop (so that
    // the players of one room share a thread). A move that cannot be made now is not made.
    virtual std::size_t loop() const { return 0; }
    virtual void moveToLoop(std::size_t /*loop*/) {}
};

// A WebSocket endpoint (e.g. "/realtime", "/chat").
class WsService {
public:
    virtual ~WsService() = default;
    virtual void onOpen(const std::shared_ptr<WsConnection>& connection) = 0;
    virtual void onMessage(const std::shared_ptr<WsConnection>& connection,
                           std::string_view text) = 0;
    // Called once per opened connection, whatever ended it.
    virtual void onClose(const std::shared_ptr<WsConnection>& connection) = 0;
    // The largest message this endpoint takes; a larger one closes with 1009. 0: the
    // listener's (max-frame).
    virtual std::size_t maxMessageBytes() const { return 0; }
};

// What the server program hands to each service at start-up.
class ServiceRegistry {
public:
    virtual ~ServiceRegistry() = default;
    // Routes match on method and exact path, or on a path prefix ending in "/".
    virtual void addHttpRoute(std::string method, std::string pathOrPrefix,
                              HttpHandler handler) = 0;
    // For a handler that may block (a durable write, password hashing, a mail relay): the
    // listener runs it off the threads that serve sockets. A registry without such threads
    // treats it as a plain route.
    virtual void addBlockingHttpRoute(std::string method, std::string pathOrPrefix,
                                      HttpHandler handler) {
        addHttpRoute(std::move(method), std::move(pathOrPrefix), std::move(handler));
    }
    virtual void addWebSocket(std::string path, std::shared_ptr<WsService> service) = 0;
};

}  // namespace ludo::server
