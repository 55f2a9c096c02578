/*
 * Carries realtime messages over a WebSocket, with one I/O thread per connection beside the main
 * thread. Outgoing texts collect in outgoing_, are posted in batches to the connection's strand
 * and written one at a time. Incoming texts gather in a mutex-guarded inbox, which pump() empties
 * once per frame into receive(). Connecting is a chain of asynchronous steps: resolve, connect,
 * TLS handshake when configured, WebSocket upgrade, then reading, writing and pinging. A step that
 * fails calls fail(), whose reason reaches the main thread through the same inbox.
 * closeTransport() joins the thread before destroying what it used.
 */
#include "RealtimeWsClient.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <thread>
#include <type_traits>

#include "TlsClient.h"

namespace ludo::platform::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The socket side: its own io_context and thread. It talks to the main thread only through the
// inbox, under a mutex.
class RealtimeWsClient::Connection {
public:
    // What the I/O thread has gathered since the last take(). Texts that came before a closure are
    // kept beside it, so they can still be delivered first.
    struct Inbox {
        std::vector<std::string> texts;
        bool closed = false;
        std::string closeReason;
    };
    virtual ~Connection() = default;
    virtual void start() = 0;
    virtual void send(std::vector<std::string> texts) = 0;
    virtual Inbox take() = 0;
};

// ws:// and wss:// alike: only the step between connecting and the upgrade differs.
template <typename Next>
class RealtimeWsClient::StreamConnection final
    : public Connection,
      public std::enable_shared_from_this<StreamConnection<Next>> {
    static constexpr bool kTls = std::is_same_v<Next, beast::ssl_stream<beast::tcp_stream>>;
    using std::enable_shared_from_this<StreamConnection<Next>>::shared_from_this;

public:
    // The member order matters here: makeStream() reads options_ after the parameter was moved
    // into it, and the timer borrows the executor of ws_, so its handlers run on the same strand
    // as the socket's.
    StreamConnection(asio::io_context& io, Options options)
        : options_(std::move(options)),
          ws_(makeStream(io, options_)),
          pingTimer_(ws_.get_executor()) {}

    static websocket::stream<Next> makeStream(asio::io_context& io, const Options& options) {
        if constexpr (kTls) {
            return websocket::stream<Next>(asio::make_strand(io), *options.tls);
        } else {
            return websocket::stream<Next>(asio::make_strand(io));
        }
    }

    void start() override {
        auto self = shared_from_this();
        // The handler captures the resolver because nothing else keeps it alive while the lookup
        // runs.
        auto resolver = std::make_shared<tcp::resolver>(ws_.get_executor());
        resolver->async_resolve(
            options_.host, std::to_string(options_.port),
            [self, resolver](beast::error_code ec, tcp::resolver::results_type results) {
                if (ec) {
                    return self->fail("cannot resolve the server: " + ec.message());
                }
                // These ten seconds cover the TCP connect and the TLS handshake together;
                // upgrade() lifts the deadline.
                beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(self->ws_).async_connect(
                    results,
                    [self](beast::error_code ec2, const tcp::endpoint&) { self->onConnect(ec2); });
            });
    }

    void send(std::vector<std::string> texts) override {
        // The queue belongs to the strand, so the batch is posted there instead of being appended
        // from the caller's thread. Texts sent before the handshake wait in queue_ until
        // onHandshake() calls writeNext().
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), texts = std::move(texts)]() mutable {
                       for (auto& text : texts) {
                           self->queue_.push_back(std::move(text));
                       }
                       self->writeNext();
                   });
    }

    Inbox take() override {
        std::lock_guard lock(mutex_);
        Inbox out = std::move(inbox_);
        // Moving leaves the closed flag as it was, so the inbox is reset by hand; otherwise the
        // same closure would be reported again on the next take().
        inbox_ = {};
        return out;
    }

private:
    void onConnect(beast::error_code ec) {
        if (ec) {
            return fail("cannot connect to the server: " + ec.message());
        }
        if constexpr (kTls) {
            auto* native = ws_.next_layer().native_handle();
            // An empty string means the TLS setup succeeded; other text is the reason to give up
            // before any handshake.
            if (const std::string problem = prepareClientTls(native, options_.host);
                !problem.empty()) {
                return fail(problem);
            }
            ws_.next_layer().async_handshake(
                asio::ssl::stream_base::client,
                [self = shared_from_this(), native](beast::error_code e) {
                    if (e) {
                        return self->fail(tlsFailureText(e, native));
                    }
                    self->upgrade();
                });
        } else {
            upgrade();
        }
    }

    void upgrade() {
        // The WebSocket layer brings its own timeouts, set on the next line. A deadline left on
        // the TCP stream would still cut the connection after ten seconds.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.async_handshake(
            options_.host + ":" + std::to_string(options_.port), options_.path,
            [self = shared_from_this()](beast::error_code ec2) { self->onHandshake(ec2); });
    }

    void onHandshake(beast::error_code ec) {
        if (ec) {
            return fail("WebSocket handshake failed: " + ec.message());
        }
        // Must be set before writeNext(), which returns at once while the connection is not open
        // and would leave the early texts queued.
        open_ = true;
        schedulePing();
        read();
        writeNext();
        if (closing_) {
            ws_.async_close(websocket::close_code::normal,
                            [self = shared_from_this()](beast::error_code) {});
        }
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // The reason the server sent in its close frame comes first; without one, an
                // orderly close is told apart from a broken connection.
                std::string reason = self->ws_.reason().reason.c_str();
                if (reason.empty()) {
                    reason = ec == websocket::error::closed ? "connection closed"
                                                            : "connection lost: " + ec.message();
                }
                return self->fail(reason);
            }
            {
                std::lock_guard lock(self->mutex_);
                self->inbox_.texts.push_back(beast::buffers_to_string(self->buffer_.data()));
            }
            // The buffer is emptied before the next read, which would otherwise append its message
            // to this one.
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    // Keeps one write in flight, as Beast requires. With three texts queued, the first call writes
    // one, and each completion handler calls back here for the next; calls made meanwhile return
    // because writing_ is set.
    void writeNext() {
        if (!open_ || writing_ || queue_.empty() || failed_) {
            return;
        }
        writing_ = true;
        // async_write does not copy its buffer, so the text lives in a member until the handler
        // runs.
        current_ = std::move(queue_.front());
        queue_.pop_front();
        ws_.text(true);
        ws_.async_write(asio::buffer(current_), [self = shared_from_this()](beast::error_code ec,
                                                                            std::size_t) {
            self->writing_ = false;
            if (ec) {
                return self->fail("connection lost: " + ec.message());
            }
            if (self->closing_ && self->queue_.empty()) {
                self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
                return;
            }
            self->writeNext();
        });
    }

    void schedulePing() {
        pingTimer_.expires_after(
            std::chrono::milliseconds(static_cast<long>(options_.pingSeconds * 1000)));
        // Cancelling the timer in fail() arrives here as an error and ends the cycle. Otherwise
        // the ping joins the ordinary queue, so it cannot overlap another write, and the timer is
        // armed again.
        pingTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->failed_ || self->closing_) {
                return;
            }
            self->queue_.push_back(R"({"op":"ping"})");
            self->writeNext();
            self->schedulePing();
        });
    }

    void fail(const std::string& reason) {
        // The first reason wins. Closing the socket below makes a pending read or write finish
        // with an error and call this again, which must not overwrite it.
        if (failed_) {
            return;
        }
        failed_ = true;
        pingTimer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        std::lock_guard lock(mutex_);
        inbox_.closed = true;
        inbox_.closeReason = reason;
    }

    Options options_;
    websocket::stream<Next> ws_;
    asio::steady_timer pingTimer_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    std::string current_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool failed_ = false;
    // Guards inbox_ alone; the other state is used on the strand once the connection has started.
    std::mutex mutex_;
    Inbox inbox_;
};

RealtimeWsClient::RealtimeWsClient(Engine& engine, Options options)
    : RealtimeClientBase(engine), options_(std::move(options)) {}

RealtimeWsClient::~RealtimeWsClient() {
    closeTransport();
}

void RealtimeWsClient::openTransport() {
    closeTransport();
    io_ = std::make_unique<asio::io_context>(1);
    if (options_.tls) {
        connection_ = std::make_shared<StreamConnection<beast::ssl_stream<beast::tcp_stream>>>(
            *io_, options_);
    } else {
        connection_ = std::make_shared<StreamConnection<beast::tcp_stream>>(*io_, options_);
    }
    // Started before the thread, so that run() finds work waiting; with none it would return at
    // once and the thread would end.
    connection_->start();
    thread_ = std::thread([io = io_.get()] { io->run(); });
    inOwner([this] { engine().scheduler().addFrameUpdate(this, [this](double) { pump(); }); });
}

void RealtimeWsClient::transmit(std::string text) {
    outgoing_.push_back(std::move(text));
}

void RealtimeWsClient::sendOutgoingCommands() {
    if (connection_ && !outgoing_.empty()) {
        connection_->send(std::move(outgoing_));
    }
    // Leaves the vector empty after the move, and drops texts sent while there is no connection.
    outgoing_.clear();
}

void RealtimeWsClient::closeTransport() {
    engine().scheduler().removeFrameUpdates(this);
    outgoing_.clear();
    if (!io_) {
        return;
    }
    // The server sees the socket close and takes the player out of his room.
    io_->stop();
    // The handlers run on this thread and use the connection and io_context, so both may be
    // released only after the join.
    if (thread_.joinable()) {
        thread_.join();
    }
    connection_.reset();
    io_.reset();  // destroys the pending handlers, and with them the connection
}

// Once per frame on the main thread: hand over what the game sent, deliver what arrived.
void RealtimeWsClient::pump() {
    sendOutgoingCommands();
    if (!connection_) {
        return;
    }
    // The inbox is a local copy, so its texts and close reason outlive the connection if a
    // listener closes it during the loop.
    auto inbox = connection_->take();
    for (const std::string& text : inbox.texts) {
        receive(text);
        if (!connection_) {
            return;  // a listener disconnected
        }
    }
    if (inbox.closed) {
        // Torn down before the closure is reported, so a connection opened in response is not the
        // one destroyed here.
        closeTransport();
        transportClosed(inbox.closeReason);
    }
}

}  // namespace ludo::platform::net
