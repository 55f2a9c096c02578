#include "Listener.h"

#include <chrono>
#include <optional>

#include "ServiceContext.h"

namespace ludo::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

std::string remoteOf(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("?") : endpoint.address().to_string();
}

std::string jsonError(const std::string& code, const std::string& reason) {
    return "{\"error\":\"" + code + "\",\"reason\":\"" + reason + "\"}";
}

// Decodes %XX and '+' in a query component; malformed escapes are kept as they are.
std::string decodeComponent(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void splitTarget(std::string_view target, std::string& path,
                 std::map<std::string, std::string>& query) {
    const auto mark = target.find('?');
    path = std::string(target.substr(0, mark));
    if (mark == std::string_view::npos) {
        return;
    }
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            query[decodeComponent(pair.substr(0, eq))] =
                eq == std::string_view::npos ? std::string{} : decodeComponent(pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest = rest.substr(amp + 1);
    }
}

}  // namespace

// One accepted WebSocket. Every operation on the stream runs on the connection's strand.
class WsSession : public WsConnection, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, std::shared_ptr<WsService> service,
              std::shared_ptr<Listener> listener)
        : ws_(std::move(socket)),
          service_(std::move(service)),
          listener_(std::move(listener)),
          id_(listener_->nextConnectionId()),
          remote_(remoteOf(ws_.next_layer())) {}

    ~WsSession() override { listener_->connectionClosed(); }

    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return remote_; }
    std::size_t queuedMessages() const override { return queued_.load(std::memory_order_relaxed); }

    void sendText(std::string text) override {
        queued_.fetch_add(1, std::memory_order_relaxed);
        net::post(ws_.get_executor(),
                  [self = shared_from_this(), text = std::move(text)]() mutable {
                      self->enqueue(std::move(text));
                  });
    }

    void close(std::string reason) override {
        net::post(ws_.get_executor(), [self = shared_from_this(), reason = std::move(reason)]() {
            self->beginClose(reason);
        });
    }

    void run(http::request<http::string_body> request) {
        ws_.read_message_max(listener_->limits().maxWsMessageBytes);
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(10);
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, "ludo-server");
        }));
        ws_.async_accept(request,
                         [self = shared_from_this()](beast::error_code ec) { self->onAccept(ec); });
    }

private:
    void onAccept(beast::error_code ec) {
        if (ec) {
            listener_->log().debug("ws_handshake_failed", {{"error", ec.message()}});
            return;
        }
        listener_->track(shared_from_this());
        opened_ = true;
        service_->onOpen(shared_from_this());
        read();
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(beast::error_code ec) {
        if (ec) {
            noteReadError(ec);
            finish();
            return;
        }
        if (!ws_.got_text()) {
            listener_->refuse("binary_frame");
            buffer_.consume(buffer_.size());
            beginClose("binary frames are not accepted", websocket::close_code::unknown_data);
            read();
            return;
        }
        const auto data = buffer_.cdata();
        service_->onMessage(shared_from_this(),
                            std::string_view(static_cast<const char*>(data.data()), data.size()));
        buffer_.consume(buffer_.size());
        if (buffer_.capacity() > 2048) {
            buffer_.shrink_to_fit();
        }
        read();
    }

    void noteReadError(beast::error_code ec) {
        if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow) {
            listener_->refuse("frame_too_large");
        } else if (ec == websocket::error::bad_frame_payload) {
            listener_->refuse("invalid_utf8");
        } else if (ec != websocket::error::closed && ec != net::error::operation_aborted &&
                   ec != net::error::eof && ec != net::error::connection_reset) {
            listener_->log().debug("ws_read_error",
                                   {{"conn", std::to_string(id_)}, {"error", ec.message()}});
        }
    }

    void finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        listener_->untrack(this);
        if (opened_) {
            service_->onClose(shared_from_this());
        }
    }

    void enqueue(std::string text) {
        if (closing_ || finished_) {
            queued_.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        queuedBytes_ += text.size();
        if (queuedBytes_ > listener_->limits().maxQueuedBytes) {
            queued_.fetch_sub(1, std::memory_order_relaxed);
            listener_->refuse("slow_consumer");
            beginClose("too much unread data", websocket::close_code::try_again_later);
            return;
        }
        outbox_.push_back(std::move(text));
        if (!writing_) {
            write();
        }
    }

    void write() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(
            net::buffer(outbox_[head_]),
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(beast::error_code ec) {
        queued_.fetch_sub(1, std::memory_order_relaxed);
        queuedBytes_ -= outbox_[head_].size();
        outbox_[head_].clear();
        ++head_;
        writing_ = false;
        if (ec) {
            dropOutbox();
            return;
        }
        if (head_ < outbox_.size()) {
            write();
            return;
        }
        outbox_.clear();
        head_ = 0;
        if (outbox_.capacity() > 16) {
            outbox_.shrink_to_fit();
        }
        if (closing_) {
            sendClose();
        }
    }

    void dropOutbox() {
        const std::size_t left = outbox_.size() - head_;
        queued_.fetch_sub(left, std::memory_order_relaxed);
        outbox_.clear();
        head_ = 0;
        queuedBytes_ = 0;
    }

    void beginClose(const std::string& reason,
                    websocket::close_code code = websocket::close_code::policy_error) {
        if (closing_ || finished_) {
            return;
        }
        closing_ = true;
        // A close reason travels in a control frame: at most 123 bytes.
        closeReason_ = websocket::close_reason(code, reason.substr(0, 120));
        if (!writing_) {
            sendClose();
        }
    }

    void sendClose() {
        if (closeSent_) {
            return;
        }
        closeSent_ = true;
        dropOutbox();
        ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            self->ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
            self->ws_.next_layer().close(ignored);
        });
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::shared_ptr<WsService> service_;
    std::shared_ptr<Listener> listener_;
    std::uint64_t id_;
    std::string remote_;
    std::vector<std::string> outbox_;
    std::size_t head_ = 0;
    std::size_t queuedBytes_ = 0;
    std::atomic<std::size_t> queued_{0};
    websocket::close_reason closeReason_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool opened_ = false;
    bool finished_ = false;
};

namespace {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<Listener> listener)
        : stream_(std::move(socket)), listener_(std::move(listener)) {}

    ~HttpSession() {
        if (!handedOver_) {
            listener_->connectionClosed();
        }
    }

    void run() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->body_limit(listener_->limits().maxHttpBodyBytes);
        parser_->header_limit(16 * 1024);
        stream_.expires_after(std::chrono::milliseconds(
            static_cast<std::int64_t>(listener_->limits().httpTimeoutSeconds * 1000)));
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream) {
            closeSocket();
            return;
        }
        if (ec == http::error::body_limit) {
            listener_->refuse("http_body_too_large");
            respond(413, jsonError("too_large", "request body too large"), false);
            return;
        }
        if (ec == http::error::header_limit) {
            listener_->refuse("http_header_too_large");
            respond(431, jsonError("too_large", "request headers too large"), false);
            return;
        }
        if (ec) {
            if (ec != beast::error::timeout && ec != net::error::operation_aborted &&
                ec != net::error::connection_reset) {
                listener_->refuse("http_malformed");
            }
            closeSocket();
            return;
        }
        if (websocket::is_upgrade(parser_->get())) {
            upgrade();
            return;
        }
        serve();
    }

    void upgrade() {
        std::string path;
        std::map<std::string, std::string> query;
        splitTarget(
            std::string_view(parser_->get().target().data(), parser_->get().target().size()), path,
            query);
        auto service = listener_->webSocketAt(path);
        if (!service) {
            respond(404, jsonError("not_found", "no WebSocket endpoint here"), false);
            return;
        }
        stream_.expires_never();
        handedOver_ = true;
        auto session =
            std::make_shared<WsSession>(stream_.release_socket(), std::move(service), listener_);
        session->run(parser_->release());
    }

    void serve() {
        auto& raw = parser_->get();
        HttpRequest request;
        request.method = std::string(raw.method_string());
        splitTarget(std::string_view(raw.target().data(), raw.target().size()), request.path,
                    request.query);
        for (const auto& field : raw) {
            std::string name(field.name_string());
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            request.headers[name] = std::string(field.value());
        }
        request.body = std::move(raw.body());
        request.remoteAddress = remoteOf(stream_.socket());
        HttpResponse response = listener_->route(request);
        respond(response, raw.keep_alive());
    }

    void respond(int status, std::string body, bool keepAlive) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        respond(response, keepAlive);
    }

    void respond(const HttpResponse& from, bool keepAlive) {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->result(static_cast<unsigned>(from.status));
        response->version(11);
        response->set(http::field::server, "ludo-server");
        response->set(http::field::content_type, from.contentType);
        for (const auto& [name, value] : from.headers) {
            response->set(name, value);
        }
        response->body() = from.body;
        response->keep_alive(keepAlive);
        response->prepare_payload();
        http::async_write(
            stream_, *response,
            [self = shared_from_this(), response, keepAlive](beast::error_code ec, std::size_t) {
                if (ec || !keepAlive) {
                    self->closeSocket();
                    return;
                }
                self->read();
            });
    }

    void closeSocket() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Listener> listener_;
    bool handedOver_ = false;
};

}  // namespace

Listener::Listener(net::io_context& io, ListenerLimits limits, Logger& log, Metrics& metrics)
    : io_(io), acceptor_(io), limits_(limits), log_(log), metrics_(metrics) {}

Listener::~Listener() = default;

void Listener::addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) {
    const bool prefix = !pathOrPrefix.empty() && pathOrPrefix.back() == '/';
    routes_.push_back({std::move(method), std::move(pathOrPrefix), prefix, std::move(handler)});
}

void Listener::addWebSocket(std::string path, std::shared_ptr<WsService> service) {
    webSockets_[std::move(path)] = std::move(service);
}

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
    acceptor_.async_accept(net::make_strand(io_),
                           [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                               if (ec) {
                                   if (ec == net::error::operation_aborted || self->stopping_) {
                                       return;
                                   }
                                   // Out of descriptors and the like: note it, keep accepting after
                                   // a pause.
                                   self->log_.warn("accept_failed", {{"error", ec.message()}});
                                   auto timer = std::make_shared<net::steady_timer>(
                                       self->io_, std::chrono::milliseconds(50));
                                   timer->async_wait([self, timer](beast::error_code) {
                                       if (!self->stopping_) {
                                           self->accept();
                                       }
                                   });
                                   return;
                               }
                               if (self->connections_.load() >= self->limits_.maxConnections) {
                                   self->refuse("connection_limit");
                                   beast::error_code ignored;
                                   socket.close(ignored);
                               } else {
                                   self->connections_.fetch_add(1);
                                   std::make_shared<HttpSession>(std::move(socket), self)->run();
                               }
                               self->accept();
                           });
}

void Listener::shutdown() {
    stopping_ = true;
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->acceptor_.close(ignored);
    });
    std::vector<std::shared_ptr<WsSession>> live;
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
    return sessions_.size();
}

HttpResponse Listener::route(const HttpRequest& request) const {
    bool pathKnown = false;
    for (const Route& route : routes_) {
        const bool matches =
            route.prefix ? request.path.rfind(route.path, 0) == 0 : request.path == route.path;
        if (!matches) {
            continue;
        }
        pathKnown = true;
        if (route.method != request.method) {
            continue;
        }
        try {
            return route.handler(request);
        } catch (const std::exception& error) {
            log_.error("http_handler_failed", {{"path", request.path}, {"error", error.what()}});
            HttpResponse failed;
            failed.status = 500;
            failed.body = jsonError("internal", "the request could not be handled");
            return failed;
        }
    }
    HttpResponse missing;
    missing.status = pathKnown ? 405 : 404;
    missing.body = pathKnown ? jsonError("method_not_allowed", "method not allowed here")
                             : jsonError("not_found", "no such resource");
    return missing;
}

std::shared_ptr<WsService> Listener::webSocketAt(const std::string& path) const {
    auto it = webSockets_.find(path);
    return it == webSockets_.end() ? nullptr : it->second;
}

void Listener::track(const std::shared_ptr<WsSession>& session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_[session.get()] = session;
}

void Listener::untrack(WsSession* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

void Listener::refuse(const std::string& reason) {
    countRefusal(metrics_, "listener", reason);
    log_.info("refused", {{"service", "listener"}, {"reason", reason}});
}

}  // namespace ludo::server
