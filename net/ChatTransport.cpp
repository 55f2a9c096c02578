/*
 * Moves chat text frames between a client and the chat service, over a WebSocket or inside the
 * process. In the network transport the public calls only post work to its I/O thread, which alone
 * touches the socket, the outgoing queue and the flags, so none of them needs a lock. Opening runs
 * through resolve, connect, TLS where used and the WebSocket handshake, then a read loop emits
 * events until an error ends it. The in-process transport calls the service on the caller's
 * thread, and its connection object turns the service's replies into the same events.
 */
#include "ChatTransport.h"

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "TlsClient.h"
#include "server/core/Http.h"

namespace ludo::platform::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One class for ws:// and wss://: only the step between connecting and the WebSocket
// handshake differs.
template <typename Next>
class WebSocketTransport final : public ChatTransport {
    // Known at compile time, so that `if constexpr` can leave out the TLS calls, which would not
    // compile for a plain stream.
    static constexpr bool kTls = std::is_same_v<Next, TlsStream>;

public:
    WebSocketTransport(std::string host, unsigned short port, std::string path,
                       std::shared_ptr<asio::ssl::context> tls)
        : host_(std::move(host)),
          port_(port),
          path_(std::move(path)),
          tls_(std::move(tls)),
          work_(asio::make_work_guard(io_)) {
        thread_ = std::thread([this] { io_.run(); });
    }

    // The handlers capture a bare `this`, so the thread must be joined before any member is
    // destroyed. As with any join, this must not run on the I/O thread, for instance from an event
    // callback.
    ~WebSocketTransport() override {
        asio::post(io_, [this] { shutdown(); });
        work_.reset();
        io_.stop();
        thread_.join();
    }

    // Returns at once; failures arrive later as a Closed event. onEvent is called on the I/O
    // thread, so the receiver has to do its own locking.
    void open(std::function<void(ChatEvent)> onEvent) override {
        asio::post(io_, [this, onEvent = std::move(onEvent)]() mutable {
            onEvent_ = std::move(onEvent);
            if constexpr (kTls) {
                ws_ = std::make_unique<websocket::stream<Next>>(io_, *tls_);
            } else {
                ws_ = std::make_unique<websocket::stream<Next>>(io_);
            }
            resolver_ = std::make_unique<tcp::resolver>(io_);
            resolver_->async_resolve(
                host_, std::to_string(port_),
                [this](beast::error_code ec, tcp::resolver::results_type results) {
                    if (ec) {
                        return closed("resolve: " + ec.message());
                    }
                    // Not renewed before the TLS handshake, so connecting and that handshake share
                    // these 10 seconds until upgrade() lifts the limit.
                    beast::get_lowest_layer(*ws_).expires_after(std::chrono::seconds(10));
                    beast::get_lowest_layer(*ws_).async_connect(
                        results, [this](beast::error_code e, auto) { onConnect(e); });
                });
        });
    }

    // Frames sent before the Opened event or after closing are dropped. Only one write may be in
    // flight: a size of 1 after the push means the queue was idle and a write must be started.
    // With one frame still being written the size is 2, and that write's completion starts the
    // next.
    void send(std::string text) override {
        asio::post(io_, [this, text = std::move(text)]() mutable {
            if (!ws_ || !open_) {
                return;
            }
            outgoing_.push_back(std::move(text));
            if (outgoing_.size() == 1) {
                writeNext();
            }
        });
    }

    void close() override {
        asio::post(io_, [this] { shutdown(); });
    }

private:
    void onConnect(beast::error_code ec) {
        if (ec) {
            return closed("connect: " + ec.message());
        }
        if constexpr (kTls) {
            auto* native = ws_->next_layer().native_handle();
            // Must come before the handshake, and a non-empty string ends the attempt with that
            // text as the reason.
            if (const std::string problem = prepareClientTls(native, host_); !problem.empty()) {
                return closed(problem);
            }
            ws_->next_layer().async_handshake(asio::ssl::stream_base::client,
                                              [this, native](beast::error_code e) {
                                                  if (e) {
                                                      return closed(tlsFailureText(e, native));
                                                  }
                                                  upgrade();
                                              });
        } else {
            upgrade();
        }
    }

    void upgrade() {
        // The WebSocket stream brings its own timeouts, set on the next line. The TCP deadline is
        // switched off first, as it would otherwise cut off a connection that is working.
        beast::get_lowest_layer(*ws_).expires_never();
        ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_->async_handshake(host_ + ":" + std::to_string(port_), path_,
                             [this](beast::error_code e) {
                                 if (e) {
                                     return closed("handshake: " + e.message());
                                 }
                                 open_ = true;
                                 emit({ChatEvent::Kind::Opened, {}});
                                 readNext();
                             });
    }

    // Reads one whole message and then starts itself again, so there is a single read outstanding
    // at a time. An error ends the loop through closed().
    void readNext() {
        ws_->async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                return closed(ec == websocket::error::closed ? "closed by server" : ec.message());
            }
            std::string text = beast::buffers_to_string(buffer_.data());
            // Without this the next message would be appended to the one just delivered.
            buffer_.consume(buffer_.size());
            emit({ChatEvent::Kind::Text, std::move(text)});
            readNext();
        });
    }

    // asio::buffer refers to the string without copying it, so the frame is popped in the
    // completion handler and not here. Appending to a deque leaves references to its elements
    // valid, so send() may queue more during the write.
    void writeNext() {
        ws_->text(true);
        ws_->async_write(asio::buffer(outgoing_.front()),
                         [this](beast::error_code ec, std::size_t) {
                             if (ec) {
                                 return closed("write: " + ec.message());
                             }
                             outgoing_.pop_front();
                             if (!outgoing_.empty()) {
                                 writeNext();
                             }
                         });
    }

    // Cuts the TCP connection directly, with no WebSocket close frame. The pending read then fails
    // and calls closed() too, but "closed by client" has been reported by then and stays the only
    // reason given.
    void shutdown() {
        if (ws_ && open_) {
            open_ = false;
            beast::error_code ignored;
            beast::get_lowest_layer(*ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(*ws_).socket().close(ignored);
        }
        closed("closed by client");
    }

    // Several paths can lead here for one ending, such as a failed write followed by a failed
    // read; the first reason wins. A call before open() has no receiver, and so does not use up
    // closedReported_.
    void closed(const std::string& why) {
        open_ = false;
        outgoing_.clear();
        if (!closedReported_ && onEvent_) {
            closedReported_ = true;
            emit({ChatEvent::Kind::Closed, why});
        }
    }

    void emit(ChatEvent event) {
        if (onEvent_) {
            onEvent_(std::move(event));
        }
    }

    std::string host_;
    unsigned short port_;
    std::string path_;
    std::shared_ptr<asio::ssl::context> tls_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::unique_ptr<tcp::resolver> resolver_;
    std::unique_ptr<websocket::stream<Next>> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outgoing_;
    bool open_ = false;
    bool closedReported_ = false;
    std::function<void(ChatEvent)> onEvent_;
    std::thread thread_;
};

// The client end of an in-process connection: what the service sends comes straight back.
class LoopbackConnection final : public server::WsConnection {
public:
    LoopbackConnection(std::uint64_t id, std::function<void(ChatEvent)> onEvent)
        : id_(id), onEvent_(std::move(onEvent)) {}
    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return "127.0.0.1"; }
    // The event is passed on under the mutex, so no Text can follow Closed. The callback must
    // therefore not call back into this connection, as the mutex is not recursive; adding to an
    // inbox is fine.
    void sendText(std::string text) override {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            onEvent_({ChatEvent::Kind::Text, std::move(text)});
        }
    }
    // Called by the service. It only marks the end and tells the client; LoopbackTransport passes
    // onClose back to the service later.
    void close(std::string reason) override { markClosed(reason); }
    // True only for the call that really closed the connection; later ones change nothing and emit
    // nothing.
    bool markClosed(const std::string& reason) {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        closed_ = true;
        onEvent_({ChatEvent::Kind::Closed, reason});
        return true;
    }
    bool isClosed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    std::uint64_t id_;
    std::function<void(ChatEvent)> onEvent_;
    std::mutex mutex_;
    bool closed_ = false;
};

class LoopbackTransport final : public ChatTransport {
public:
    explicit LoopbackTransport(std::shared_ptr<server::WsService> service)
        : service_(std::move(service)) {}
    ~LoopbackTransport() override { close(); }

    void open(std::function<void(ChatEvent)> onEvent) override {
        // Shared by all in-process transports, so ids differ across the process. It is atomic
        // because transports may be opened on different threads.
        static std::atomic<std::uint64_t> nextId{1};
        connection_ = std::make_shared<LoopbackConnection>(nextId++, onEvent);
        service_->onOpen(connection_);
        onEvent({ChatEvent::Kind::Opened, {}});
    }

    void send(std::string text) override {
        if (connection_ && !connection_->isClosed()) {
            service_->onMessage(connection_, text);
            // The service may close the connection while handling the message. It gets its onClose
            // here, after onMessage has returned and not from within it.
            if (connection_->isClosed() && !closeReported_) {
                closeReported_ = true;
                service_->onClose(connection_);
            }
        }
    }

    // Does nothing before open() or once the service has been told. The flag is set first, so a
    // nested call has no effect, and the connection is marked closed before onClose, so text the
    // service still sends is discarded.
    void close() override {
        if (connection_ && !closeReported_) {
            closeReported_ = true;
            connection_->markClosed("closed by client");
            service_->onClose(connection_);
        }
    }

private:
    std::shared_ptr<server::WsService> service_;
    std::shared_ptr<LoopbackConnection> connection_;
    bool closeReported_ = false;
};

}  // namespace

std::unique_ptr<ChatTransport> makeChatWebSocketTransport(std::string host, unsigned short port,
                                                          std::string path,
                                                          std::shared_ptr<asio::ssl::context> tls) {
    // The presence of a TLS context selects the stream type. The plain variant never reads tls_,
    // so it can be given nullptr.
    if (tls) {
        return std::make_unique<WebSocketTransport<TlsStream>>(std::move(host), port,
                                                               std::move(path), std::move(tls));
    }
    return std::make_unique<WebSocketTransport<PlainStream>>(std::move(host), port, std::move(path),
                                                             nullptr);
}

std::unique_ptr<ChatTransport> makeChatLoopbackTransport(
    std::shared_ptr<server::WsService> service) {
    return std::make_unique<LoopbackTransport>(std::move(service));
}

}  // namespace ludo::platform::net
