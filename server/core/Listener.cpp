#include "Listener.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "HttpSession.h"
#include "ServiceContext.h"
#include "TlsBridge.h"
#include "WsSession.h"

namespace ludo::server {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

Listener::Listener(std::vector<net::io_context*> loops, ListenerLimits limits, Logger& log,
                   Metrics& metrics)
    : loops_(std::move(loops)),
      acceptor_(*loops_.front()),
      limits_(limits),
      log_(log),
      metrics_(metrics),
      workers_(std::make_unique<net::thread_pool>(std::max<std::size_t>(1, limits.httpWorkers))) {}

Listener::~Listener() {
    releaseServices();
}

void Listener::releaseServices() {
    // Handlers still running finish first; queued ones are dropped with their connections.
    workers_.reset();
    webSockets_.clear();
    router_.clear();
}

void Listener::addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) {
    router_.add(std::move(method), std::move(pathOrPrefix), false, std::move(handler));
}

void Listener::addBlockingHttpRoute(std::string method, std::string pathOrPrefix,
                                    HttpHandler handler) {
    router_.add(std::move(method), std::move(pathOrPrefix), true, std::move(handler));
}

void Listener::addWebSocket(std::string path, std::shared_ptr<WsService> service) {
    // Registering the same path again replaces the earlier service.
    webSockets_[std::move(path)] = std::move(service);
}

// Throws if the address cannot be parsed or a socket step fails. With port 0 the system picks a
// free port, which is why the bound port is read back and returned. The listener must already be
// owned by a shared_ptr, as accept() calls shared_from_this().
std::uint16_t Listener::open(const std::string& host, std::uint16_t port) {
    const tcp::endpoint endpoint(net::ip::make_address(host), port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    accept();
    return acceptor_.local_endpoint().port();
}

void Listener::accept() {
    acceptor_.async_accept(acceptor_.get_executor(),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket accepted) {
                               if (ec) {
                                   if (ec == net::error::operation_aborted || self->stopping_) {
                                       return;
                                   }
                                   // Out of descriptors and the like: note it, keep accepting after
                                   // a pause.
                                   self->log_.warn("accept_failed", {{"error", ec.message()}});
                                   auto timer = std::make_shared<net::steady_timer>(
                                       self->acceptor_.get_executor(),
                                       std::chrono::milliseconds(50));
                                   timer->async_wait([self, timer](beast::error_code) {
                                       if (!self->stopping_) {
                                           self->accept();
                                       }
                                   });
                                   return;
                               }
                               tcp::socket socket = self->toNextLoop(std::move(accepted));
                               const std::string address = remoteAddressOf(socket);
                               if (!self->admitFrom(address)) {
                                   beast::error_code ignored;
                                   socket.close(ignored);
                               } else {
                                   self->connections_.fetch_add(1);
                                   if (self->tls_) {
                                       startTlsBridge(std::move(socket), self->tls_, self, address);
                                   } else {
                                       startHttpSession(std::move(socket), self, address);
                                   }
                               }
                               self->accept();
                           });
}

namespace {

// Scatters the accept count over the loops. Taken in turn, a client that opens its connections
// in a fixed order (realtime, chat; or a room's players one after another) would put every one
// of a kind on one loop, and with the moves to a room's loop all rooms there.
std::uint64_t scattered(std::uint64_t n) {
    n += 0x9e3779b97f4a7c15ULL;
    n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ULL;
    n = (n ^ (n >> 27)) * 0x94d049bb133111ebULL;
    return n ^ (n >> 31);
}

}  // namespace

// Each connection is served by one loop's one thread. The accept itself stays on the acceptor's
// loop, so no loop ever holds another one's socket.
tcp::socket Listener::toNextLoop(tcp::socket accepted) {
    const net::any_io_executor loop = loopExecutor(scattered(accepted_++) % loops_.size());
    if (loopCount() == 1) {
        return accepted;
    }
    beast::error_code ec;
    const tcp::endpoint::protocol_type protocol = accepted.local_endpoint(ec).protocol();
    if (ec) {
        return accepted;  // already gone: the session finds out on its first read
    }
    const int descriptor = accepted.release(ec);
    tcp::socket moved(loop);
    if (!ec) {
        moved.assign(protocol, descriptor, ec);
        if (ec) {
            ::close(descriptor);
        }
    }
    return moved;
}

std::size_t Listener::loopOf(const net::any_io_executor& executor) const {
    const auto& context = net::query(executor, net::execution::context);
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        if (&context == loops_[i]) {
            return i;
        }
    }
    return 0;
}

void Listener::connectionMoved() {
    metrics_.increment("ludo_connections_moved_total",
                       "WebSocket connections moved to the I/O thread of the players they joined");
}

// A player holds a few connections (realtime, chat, an HTTP request or two): an address with
// fewer than this is served from the reserve.
constexpr std::size_t kReserveShare = 8;

// Accepts run one at a time, so the counts checked here still hold when the slot is taken.
bool Listener::admitFrom(const std::string& address) {
    const std::size_t open = connections_.load();
    std::size_t held = 0;
    {
        std::lock_guard lock(addressesMutex_);
        auto it = connectionsByAddress_.find(address);
        held = it == connectionsByAddress_.end() ? 0 : it->second;
    }
    const char* refusal = nullptr;
    if (limits_.maxConnectionsPerAddress != 0 && held >= limits_.maxConnectionsPerAddress) {
        refusal = "address_limit";
    } else {
        // The last slots: an address with a player's few connections gets one; any other only
        // in place of a connection that has proved nothing yet.
        const bool inReserve = limits_.connectionReserve != 0 &&
                               open + limits_.connectionReserve >= limits_.maxConnections &&
                               held >= kReserveShare;
        if ((inReserve || open >= limits_.maxConnections) && !closeLongestIdle()) {
            refusal = inReserve ? "connection_reserve" : "connection_limit";
        }
    }
    if (refusal != nullptr) {
        countRefusal(metrics_, "listener", refusal);
        log_.info("refused", {{"service", "listener"},
                              {"reason", refusal},
                              {"address", address},
                              {"held", std::to_string(held)},
                              {"open", std::to_string(open)}});
        return false;
    }
    std::lock_guard lock(addressesMutex_);
    ++connectionsByAddress_[address];
    return true;
}

bool Listener::tlsHandshakeBegan(const std::string& address) {
    std::size_t held = 0;
    {
        std::lock_guard lock(addressesMutex_);
        std::size_t& count = tlsHandshakesByAddress_[address];
        held = count;
        if (count < limits_.maxTlsHandshakesPerAddress) {
            ++count;
            return true;
        }
    }
    countRefusal(metrics_, "listener", "tls_handshake_limit");
    log_.info("refused", {{"service", "listener"},
                          {"reason", "tls_handshake_limit"},
                          {"address", address},
                          {"handshakes", std::to_string(held)}});
    return false;
}

void Listener::tlsHandshakeEnded(const std::string& address) {
    std::lock_guard lock(addressesMutex_);
    auto it = tlsHandshakesByAddress_.find(address);
    if (it != tlsHandshakesByAddress_.end() && --it->second == 0) {
        tlsHandshakesByAddress_.erase(it);
    }
}

void Listener::tlsConnectionClosed() {
    // Handshakes leave many small blocks behind; the allocator keeps them unless asked.
    constexpr std::size_t kClosingsPerTrim = 256;
    if (tlsClosedSinceTrim_.fetch_add(1) + 1 < kClosingsPerTrim) {
        return;
    }
    tlsClosedSinceTrim_ = 0;
    if (workers_) {
        net::post(*workers_, [] { ::malloc_trim(0); });
    }
}

void Listener::forgetAddress(const std::string& address) {
    std::lock_guard lock(addressesMutex_);
    auto it = connectionsByAddress_.find(address);
    if (it != connectionsByAddress_.end() && --it->second == 0) {
        connectionsByAddress_.erase(it);
    }
}

void Listener::connectionClosed(const std::string& address) {
    forgetAddress(address);
    connections_.fetch_sub(1);
}

std::uint64_t Listener::idleBegan(std::function<void()> close) {
    std::lock_guard lock(idleMutex_);
    const std::uint64_t ticket = ++nextIdleTicket_;
    idle_.emplace(ticket, std::move(close));
    return ticket;
}

void Listener::idleEnded(std::uint64_t ticket) {
    std::lock_guard lock(idleMutex_);
    idle_.erase(ticket);
}

// The new connection is let in while the idle one closes: the limit is briefly passed by the
// connections being closed, never by ones being served.
bool Listener::closeLongestIdle() {
    std::function<void()> close;
    {
        std::lock_guard lock(idleMutex_);
        if (idle_.empty()) {
            return false;
        }
        close = std::move(idle_.begin()->second);
        idle_.erase(idle_.begin());
    }
    refuse("idle_closed_for_room");
    close();
    return true;
}

void Listener::shutdown() {
    stopping_ = true;
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->acceptor_.close(ignored);
    });
    std::vector<std::shared_ptr<WsConnection>> live;
    {
        std::lock_guard lock(sessionsMutex_);
        for (auto& [raw, weak] : sessions_) {
            if (auto session = weak.lock()) {
                live.push_back(std::move(session));
            }
        }
    }
    for (auto& session : live) {
        session->close("server shutting down");
    }
}

std::size_t Listener::openWebSockets() const {
    std::lock_guard lock(sessionsMutex_);
    // Includes connections that are still closing, as a session is removed only in finish().
    return sessions_.size();
}

HttpResponse Listener::route(const HttpRequest& request) const {
    bool pathKnown = false;
    const HttpRouter::Route* found = router_.match(request, pathKnown);
    return router_.run(found, pathKnown, request, log_);
}

void Listener::serve(HttpRequest request, std::function<void(HttpResponse)> done) {
    bool pathKnown = false;
    const HttpRouter::Route* found = router_.match(request, pathKnown);
    if (found == nullptr || !found->blocking || !workers_) {
        done(router_.run(found, pathKnown, request, log_));
        return;
    }
    // The pool is joined before the listener goes, so `this` outlives the job.
    net::post(*workers_,
              [this, found, request = std::move(request), done = std::move(done)]() mutable {
                  done(router_.run(found, true, request, log_));
              });
}

std::shared_ptr<WsService> Listener::webSocketAt(const std::string& path) const {
    auto it = webSockets_.find(path);
    // Returns shared ownership, so a session keeps its service alive even after releaseServices()
    // has emptied the map.
    return it == webSockets_.end() ? nullptr : it->second;
}

void Listener::track(const std::shared_ptr<WsConnection>& session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_[session.get()] = session;
}

void Listener::untrack(const WsConnection* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

void Listener::refuse(const std::string& reason) {
    // The reason goes into the metrics as well as the log, so callers pass short fixed names and
    // not data from the client.
    countRefusal(metrics_, "listener", reason);
    log_.info("refused", {{"service", "listener"}, {"reason", reason}});
}

}  // namespace ludo::server
