#pragma once
// HTTP and WebSocket on one port (Beast). Routes and endpoints are registered before run().

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AsioPrelude.h"
#include "Config.h"
#include "Http.h"
#include "HttpRouter.h"
#include "Logger.h"
#include "Metrics.h"

namespace boost::asio::ssl {
class context;
}

namespace ludo::server {

struct ListenerLimits {
    std::size_t maxConnections = 19500;
    std::size_t maxConnectionsPerAddress = 0;  // 0: no bound
    std::size_t connectionReserve = 0;
    std::size_t maxTlsHandshakesPerAddress = 32;
    std::size_t maxHttpBodyBytes = 1024 * 1024;
    std::size_t maxWsMessageBytes = 16 * 1024;
    // Per connection, before its peer counts as not reading.
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;
    std::size_t maxQueuedMessages = 1024;
    double httpTimeoutSeconds = 30;
    std::size_t httpWorkers = 32;  // threads for blocking HTTP handlers
};

class Listener : public ServiceRegistry, public std::enable_shared_from_this<Listener> {
public:
    // `loops`: the I/O threads' event loops, each run by one thread; the first one accepts.
    Listener(std::vector<boost::asio::io_context*> loops, ListenerLimits limits, Logger& log,
             Metrics& metrics);
    ~Listener() override;

    void addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) override;
    void addBlockingHttpRoute(std::string method, std::string pathOrPrefix,
                              HttpHandler handler) override;
    void addWebSocket(std::string path, std::shared_ptr<WsService> service) override;

    // Every connection speaks TLS with this context (before open()).
    void useTls(std::shared_ptr<boost::asio::ssl::context> context) { tls_ = std::move(context); }
    bool usesTls() const { return tls_ != nullptr; }
    // Binds and starts accepting; returns the bound port. Throws boost::system::system_error.
    std::uint16_t open(const std::string& host, std::uint16_t port);
    // Stops accepting and asks every WebSocket to close.
    void shutdown();
    // After the I/O threads stopped: lets go of the services, and with them any connection a
    // service still holds, so nothing outlives the server.
    void releaseServices();
    std::size_t openConnections() const { return connections_.load(); }
    std::size_t openWebSockets() const;

    // Used by the sessions. serve() answers through done: at once for a plain route, from a
    // worker thread for a blocking one.
    HttpResponse route(const HttpRequest& request) const;
    void serve(HttpRequest request, std::function<void(HttpResponse)> done);
    std::shared_ptr<WsService> webSocketAt(const std::string& path) const;
    void track(const std::shared_ptr<WsConnection>& session);
    void untrack(const WsConnection* session);
    // A TLS connection until its handshake is done; false (refused, logged) when its address
    // has too many in progress. Each true is ended by one tlsHandshakeEnded().
    bool tlsHandshakeBegan(const std::string& address);
    void tlsHandshakeEnded(const std::string& address);
    // A TLS connection's state is gone: after a burst of them the freed memory goes back to the
    // system rather than stay with the process.
    void tlsConnectionClosed();
    // Every accepted connection ends with one call, with the address it was accepted from.
    void connectionClosed(const std::string& address);
    // An HTTP connection waiting for a request: at the connection limit the one waiting longest
    // is closed (through `close`, from any thread) to make room, so idle sockets cannot lock
    // everyone else out. Returns a ticket for idleEnded().
    std::uint64_t idleBegan(std::function<void()> close);
    void idleEnded(std::uint64_t ticket);
    void refuse(const std::string& reason);
    const ListenerLimits& limits() const { return limits_; }
    Logger& log() { return log_; }
    std::uint64_t nextConnectionId() { return nextId_.fetch_add(1) + 1; }
    std::size_t loopCount() const { return loops_.size(); }
    // The executor of one loop (by index, modulo their number); its thread alone runs it.
    boost::asio::any_io_executor loopExecutor(std::size_t loop) const {
        return loops_[loop % loops_.size()]->get_executor();
    }
    // The index of the loop an executor belongs to (0 when none).
    std::size_t loopOf(const boost::asio::any_io_executor& executor) const;
    // A connection went to another loop, to join the players it shares a room with.
    void connectionMoved();

private:
    void accept();
    boost::asio::ip::tcp::socket toNextLoop(boost::asio::ip::tcp::socket accepted);
    bool closeLongestIdle();
    // The address's share, taken; false (and nothing taken) when it may not have another.
    bool admitFrom(const std::string& address);
    void forgetAddress(const std::string& address);

    std::vector<boost::asio::io_context*> loops_;
    std::uint64_t accepted_ = 0;  // connections accepted so far (acceptor only): picks the loop
    boost::asio::ip::tcp::acceptor acceptor_;
    ListenerLimits limits_;
    Logger& log_;
    Metrics& metrics_;
    HttpRouter router_;
    std::map<std::string, std::shared_ptr<WsService>> webSockets_;
    std::atomic<std::size_t> connections_{0};
    std::mutex addressesMutex_;
    std::map<std::string, std::size_t> connectionsByAddress_;
    std::map<std::string, std::size_t> tlsHandshakesByAddress_;  // under addressesMutex_
    std::atomic<std::size_t> tlsClosedSinceTrim_{0};
    std::atomic<std::uint64_t> nextId_{0};
    mutable std::mutex sessionsMutex_;
    std::map<const WsConnection*, std::weak_ptr<WsConnection>> sessions_;
    std::mutex idleMutex_;
    std::map<std::uint64_t, std::function<void()>> idle_;  // by ticket: oldest first
    std::uint64_t nextIdleTicket_ = 0;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<boost::asio::thread_pool> workers_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
};

}  // namespace ludo::server
