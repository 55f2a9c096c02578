/*
 * Serves registered HTTP handlers and WebSocket services on a loopback port, using Asio and Beast.
 * Accepted connections become an HttpSession, which reads a request, finds its handler in the
 * shared routes, writes the answer and reads again while the connection stays open. An upgrade
 * request moves the socket into a WsSession, which passes messages to its service. Sessions keep
 * themselves alive through the shared pointer in their pending callbacks. Routes are read without
 * a lock, so they must be added before start.
 */
#include "TestListener.h"

#include "server/core/Url.h"

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "net/BackendTransport.h"

namespace ludo::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Atomic because sessions may be created on several threads at once.
std::atomic<std::uint64_t> nextConnectionId{1};

// One WebSocket connection. The public send and close calls post to the socket's strand, where the
// callbacks run too, so the queue and the closing flag need no lock.
class WsSession final : public WsConnection, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, std::shared_ptr<WsService> service)
        : ws_(std::move(socket)), service_(std::move(service)), id_(nextConnectionId++) {}

    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return "127.0.0.1"; }

    void sendText(std::string text) override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       if (self->closing_) {
                           return;
                       }
                       self->outgoing_.push_back(std::move(text));
                       // A size of 1 means no write was under way, so one is started. With three
                       // quick messages the first starts writing and the other two wait for
                       // writeNext to reach them, since Beast allows one write at a time.
                       if (self->outgoing_.size() == 1) {
                           self->writeNext();
                       }
                   });
    }

    void close(std::string reason) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), reason = std::move(reason)] {
            if (self->closing_) {
                return;
            }
            // Set before the close frame goes out, so texts posted later are dropped and a second
            // close does nothing.
            self->closing_ = true;
            self->ws_.async_close(
                websocket::close_reason(websocket::close_code::policy_error, reason),
                [self](beast::error_code) {});
        });
    }

    void start(http::request<http::string_body> request) {
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                return;
            }
            // The service hears of the connection before the first read, so onOpen precedes any
            // message. A failed handshake reports neither onOpen nor onClose.
            self->service_->onOpen(self);
            self->readNext();
        });
    }

private:
    void readNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // A read error ends the loop, whether the peer left or this side closed, so this
                // is the one place that reports onClose.
                self->closing_ = true;
                self->service_->onClose(self);
                return;
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            // Without emptying the buffer, the next message would be appended to this one.
            self->buffer_.consume(self->buffer_.size());
            // The next read starts only after the service returns, which keeps the messages of a
            // connection in order.
            self->service_->onMessage(self, text);
            self->readNext();
        });
    }

    void writeNext() {
        ws_.text(true);
        // The buffer only points at the front string, so that string stays queued until the write
        // completes. Adding to the end of a deque doesn't move it.
        ws_.async_write(asio::buffer(outgoing_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->outgoing_.pop_front();
                            if (ec) {
                                // After a failed write the connection is of no use, so the waiting
                                // texts are dropped.
                                self->outgoing_.clear();
                                return;
                            }
                            if (!self->outgoing_.empty()) {
                                self->writeNext();
                            }
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::shared_ptr<WsService> service_;
    std::uint64_t id_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outgoing_;
    bool closing_ = false;
};

struct Routes {
    std::map<std::pair<std::string, std::string>, HttpHandler> http;
    std::map<std::string, std::shared_ptr<WsService>> sockets;

    // An exact match of method and path wins. Otherwise the longest registered prefix ending in a
    // slash is taken: with "/a/" and "/a/b/" registered, "/a/b/c" goes to "/a/b/". Returns null
    // when nothing fits.
    const HttpHandler* find(const std::string& method, const std::string& path) const {
        if (auto it = http.find({method, path}); it != http.end()) {
            return &it->second;
        }
        const HttpHandler* best = nullptr;
        std::size_t bestLength = 0;
        for (const auto& [key, handler] : http) {
            const auto& prefix = key.second;
            if (key.first == method && !prefix.empty() && prefix.back() == '/' &&
                path.rfind(prefix, 0) == 0 && prefix.size() > bestLength) {
                best = &handler;
                bestLength = prefix.size();
            }
        }
        return best;
    }
};

// One HTTP connection, handling its requests strictly one after another.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, const Routes& routes)
        : stream_(std::move(socket)), routes_(routes) {}

    void start() { readNext(); }

private:
    void readNext() {
        // Starts from an empty message so that no fields or body of the previous request carry
        // over. The buffer is kept, as it may already hold the start of the next request.
        request_ = {};
        http::async_read(stream_, buffer_, request_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) {
                                 return;
                             }
                             self->onRequest();
                         });
    }

    void onRequest() {
        std::string target(request_.target());
        std::string path;
        std::map<std::string, std::string> query;
        server::splitTarget(target, path, query);
        if (websocket::is_upgrade(request_)) {
            auto it = routes_.sockets.find(path);
            if (it != routes_.sockets.end()) {
                // The socket leaves this session for good, so no further HTTP read follows. On a
                // path without a service nothing takes it over, and the connection closes without
                // an answer when this session is released.
                std::make_shared<WsSession>(stream_.release_socket(), it->second)
                    ->start(std::move(request_));
            }
            return;
        }
        HttpRequest in;
        in.method = std::string(request_.method_string());
        in.path = path;
        for (auto& [name, value] : query) {
            in.query[name] = value;
        }
        for (const auto& field : request_) {
            std::string name(field.name_string());
            // Handlers can then look up a name such as x-session-ticket however the client wrote
            // it. If a header is repeated, the last value stays.
            for (auto& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            in.headers[name] = std::string(field.value());
        }
        in.body = request_.body();
        in.remoteAddress = "127.0.0.1";
        HttpResponse out;
        if (const HttpHandler* handler = routes_.find(in.method, in.path)) {
            // The handler runs on the listener's own thread, so one that blocks holds up that
            // thread.
            out = (*handler)(in);
        } else {
            out.status = 404;
            out.body =
                R"({"error":{"code":1003,"name":"NotFound","message":"No such request","details":{}}})";
        }
        // Shared with the completion callback, because the response must live until the
        // asynchronous write has finished. The 11 means HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(out.status), 11);
        response->set(http::field::content_type, out.contentType);
        for (const auto& [name, value] : out.headers) {
            // Replaces a field of the same name, so a handler's own Content-Type wins over the one
            // set above.
            response->set(name, value);
        }
        response->keep_alive(request_.keep_alive());
        response->body() = std::move(out.body);
        // Has to come after the body is in place, since it sets Content-Length from it.
        response->prepare_payload();
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
                              if (ec || !response->keep_alive()) {
                                  beast::error_code ignored;
                                  self->stream_.socket().shutdown(tcp::socket::shutdown_send,
                                                                  ignored);
                                  return;
                              }
                              self->readNext();
                          });
    }

    beast::tcp_stream stream_;
    // Refers to the listener's table, not a copy, so the listener must outlive the session's
    // requests.
    const Routes& routes_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
};

}  // namespace

struct TestListener::Impl {
    // Declared first and so destroyed last: the acceptor depends on it, and callbacks still
    // pending are freed with it.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    Routes routes;
    std::vector<std::thread> threads;

    void acceptNext() {
        // A strand per connection keeps that connection's callbacks from overlapping even though
        // several threads run the io_context.
        acceptor.async_accept(asio::make_strand(io),
                              [this](beast::error_code ec, tcp::socket socket) {
                                  if (ec) {
                                      return;
                                  }
                                  std::make_shared<HttpSession>(std::move(socket), routes)->start();
                                  // Accepts one connection at a time and arms itself again; after
                                  // an error it accepts no more.
                                  acceptNext();
                              });
    }
};

TestListener::TestListener() : impl_(std::make_unique<Impl>()) {}

TestListener::~TestListener() {
    // Joins the threads first, as destroying a thread that is still joinable ends the program.
    stop();
}

void TestListener::addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) {
    // Registering the same method and path again replaces the earlier handler.
    impl_->routes.http[{std::move(method), std::move(pathOrPrefix)}] = std::move(handler);
}

void TestListener::addWebSocket(std::string path, std::shared_ptr<WsService> service) {
    impl_->routes.sockets[std::move(path)] = std::move(service);
}

// Binds to port 0 and returns the port the system assigned. At least one thread is needed for
// anything to be served.
unsigned short TestListener::start(int threads) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    // Queued before the threads start, because run returns at once when the io_context has no
    // work.
    impl_->acceptNext();
    for (int i = 0; i < threads; ++i) {
        impl_->threads.emplace_back([this] { impl_->io.run(); });
    }
    return impl_->acceptor.local_endpoint().port();
}

// May be called again, as by the destructor after an explicit stop: an empty thread list makes it
// return. It must not be called from a handler, since it would then join its own thread.
void TestListener::stop() {
    if (impl_->threads.empty()) {
        return;
    }
    // Callbacks already running finish before the joins return; those still waiting are not run.
    impl_->io.stop();
    for (auto& thread : impl_->threads) {
        thread.join();
    }
    impl_->threads.clear();
}

}  // namespace ludo::server::testing
