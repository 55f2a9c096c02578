/*
 * Drives one connection as a chain of asynchronous steps: read() collects a request, onRead()
 * sorts out errors, then serve() or upgrade() takes it, and respond() writes the answer and starts
 * the next read. Pending operations hold a shared pointer to the session, so it lives as long as
 * one is outstanding. While a request is awaited, the session holds an idle ticket with the
 * listener. An upgrade gives the socket away and ends the HTTP part.
 */
#include "HttpSession.h"

#include <cctype>
#include <chrono>
#include <optional>

#include <boost/beast/websocket/detail/hybi13.hpp>

#include "HttpRouter.h"
#include "Listener.h"
#include "Url.h"
#include "WsSession.h"

namespace ludo::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// One accepted TCP connection while it speaks HTTP: requests in turn (keep-alive), until it
// closes or upgrades to a WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // The address is read from stream_, not from the moved-from parameter; this relies on stream_
    // being declared, and so initialized, before remote_.
    HttpSession(tcp::socket socket, std::shared_ptr<Listener> listener, std::string remote)
        : stream_(std::move(socket)),
          listener_(std::move(listener)),
          remote_(remote.empty() ? remoteAddressOf(stream_.socket()) : std::move(remote)) {}

    // Gives the connection's slot back to the listener, unless an upgrade passed the socket on:
    // the connection is then still open and must stay counted.
    ~HttpSession() {
        endIdle();
        if (!handedOver_) {
            listener_->connectionClosed(remote_);
        }
    }

    void run() { read(); }

private:
    void read() {
        // A parser handles a single message, so every request gets a fresh one. buffer_ stays, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(listener_->limits().maxHttpBodyBytes);
        parser_->header_limit(16 * 1024);
        // One deadline for the whole request, not restarted as bytes arrive; it also bounds the
        // wait between keep-alive requests. A setting of 10 gives 10000 ms.
        stream_.expires_after(std::chrono::milliseconds(
            static_cast<std::int64_t>(listener_->limits().httpTimeoutSeconds * 1000)));
        beginIdle();
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    // Until a whole request is in, the listener may close this connection to make room.
    void beginIdle() {
        // The listener may call this from another loop's thread, so the close is posted to the
        // connection's own. The weak pointer keeps the stored callback from holding a finished
        // session alive.
        idleTicket_ =
            listener_->idleBegan([weak = weak_from_this(), executor = stream_.get_executor()] {
                net::post(executor, [weak] {
                    // A request that completed meanwhile is served after all.
                    if (auto self = weak.lock(); self && self->idleTicket_ != 0) {
                        self->closeSocket();
                    }
                });
            });
    }
    void endIdle() {
        // Zero means no ticket is held, so the destructor can call this again after onRead() has.
        if (idleTicket_ != 0) {
            listener_->idleEnded(idleTicket_);
            idleTicket_ = 0;
        }
    }

    void onRead(beast::error_code ec) {
        endIdle();
        // The peer closed between requests; no answer is due.
        if (ec == http::error::end_of_stream) {
            closeSocket();
            return;
        }
        // The two limit errors belong to the same category as the malformed ones below, so they
        // are tested first to get their own status. The connection closes after the answer because
        // the rest of the request is still unread.
        if (ec == http::error::body_limit) {
            listener_->refuse("http_body_too_large");
            respond(413, jsonErrorBody("too_large", "request body too large"), false);
            return;
        }
        if (ec == http::error::header_limit) {
            listener_->refuse("http_header_too_large");
            respond(431, jsonErrorBody("too_large", "request headers too large"), false);
            return;
        }
        // Broken framing (a doubled or negative Content-Length, a bad chunk...) gets an answer
        // the client can read before the connection closes; nothing after it can be trusted.
        if (ec.category() == http::make_error_code(http::error::bad_version).category() &&
            ec != http::error::partial_message) {
            listener_->refuse("http_malformed");
            respond(400, jsonErrorBody("bad_request", "malformed HTTP request"), false);
            return;
        }
        if (ec) {
            // Timeouts, cancelled reads, resets and peers leaving mid-request are ordinary
            // endings: they close without being counted as refusals.
            if (ec != beast::error::timeout && ec != net::error::operation_aborted &&
                ec != net::error::connection_reset && ec != http::error::partial_message) {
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
        auto& raw = parser_->get();
        std::string path;
        std::map<std::string, std::string> query;
        splitTarget(std::string_view(raw.target().data(), raw.target().size()), path, query);
        // The endpoint is looked up before the handshake is checked, so an unknown path gets 404
        // even when its key or version is wrong.
        auto service = listener_->webSocketAt(path);
        if (!service) {
            respond(404, jsonErrorBody("not_found", "no WebSocket endpoint here"), false);
            return;
        }
        const auto key = raw[http::field::sec_websocket_key];
        // A regular key is 16 bytes in base64, 24 characters; the bound of 64 leaves room and
        // still rejects oversized values.
        if (raw.method() != http::verb::get || raw[http::field::sec_websocket_version] != "13" ||
            key.empty() || key.size() > 64) {
            listener_->refuse("ws_bad_handshake");
            respond(400,
                    jsonErrorBody("bad_handshake", "a WebSocket version 13 upgrade is expected"),
                    false);
            return;
        }
        websocket::detail::sec_ws_accept_type accept;
        websocket::detail::make_sec_ws_accept(accept, key);
        // The reply is composed here but not sent: the WebSocket session receives it as text along
        // with the socket.
        std::string handshake =
            "HTTP/1.1 101 Switching Protocols\r\nServer: ludo-server\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
            std::string(accept.data(), accept.size()) + "\r\n\r\n";
        // Bytes read beyond the request may be the client's first frames. They have left the
        // socket already, so they would be lost if not passed on.
        std::string early = beast::buffers_to_string(buffer_.data());
        stream_.expires_never();
        // Set before the socket goes, so that this session's destructor leaves the connection
        // count alone.
        handedOver_ = true;
        startWsSession(stream_.release_socket(), std::move(service), listener_,
                       std::move(handshake), std::move(early), remote_);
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
                // "Content-Type" is stored as "content-type", as header() expects. The cast to
                // unsigned char matters: tolower is undefined for negative values. When a name
                // repeats, the last value stays.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            request.headers[name] = std::string(field.value());
        }
        request.body = std::move(raw.body());
        request.remoteAddress = remote_;
        // Taken now, since the answer may come much later from a worker; the callback carries it
        // along with the shared pointer that keeps the session alive meanwhile.
        const bool keepAlive = raw.keep_alive();
        listener_->serve(std::move(request),
                         [self = shared_from_this(), keepAlive](HttpResponse response) mutable {
                             // Inline for a plain route; a worker's answer goes back to the
                             // connection's loop, which alone touches the socket.
                             auto executor = self->stream_.get_executor();
                             // The executor was copied beforehand because `self` is moved into
                             // this inner callback.
                             net::dispatch(executor, [self = std::move(self), keepAlive,
                                                      response = std::move(response)] {
                                 self->respond(response, keepAlive);
                             });
                         });
    }

    void respond(int status, std::string body, bool keepAlive) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        respond(response, keepAlive);
    }

    void respond(const HttpResponse& from, bool keepAlive) {
        // async_write refers to the message without copying it, so the completion handler shares
        // ownership until the write is done.
        auto response = std::make_shared<http::response<http::string_body>>();
        response->result(static_cast<unsigned>(from.status));
        response->version(11);
        response->set(http::field::server, "ludo-server");
        response->set(http::field::content_type, from.contentType);
        for (const auto& [name, value] : from.headers) {
            // set() replaces a field of the same name, so a handler can override the two defaults
            // above, and of two equal names the later one stays.
            response->set(name, value);
        }
        response->body() = from.body;
        response->keep_alive(keepAlive);
        // Derives the length field from the body, so it has to follow the body assignment.
        response->prepare_payload();
        // The read's deadline may have passed while a worker ran the handler.
        stream_.expires_after(std::chrono::milliseconds(
            static_cast<std::int64_t>(listener_->limits().httpTimeoutSeconds * 1000)));
        http::async_write(
            stream_, *response,
            [self = shared_from_this(), response, keepAlive](beast::error_code ec, std::size_t) {
                if (ec || !keepAlive) {
                    self->closeSocket();
                    return;
                }
                // The next read starts after the write has finished, so requests are handled one
                // at a time and answers keep their order.
                self->read();
            });
    }

    void closeSocket() {
        // Ends the sending side first, so the peer sees an orderly end of stream. An error here is
        // ignored because the socket may already be gone; close() also cancels a pending read,
        // which then arrives in onRead() as operation_aborted.
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    // Optional so that read() can rebuild it in place for the next request.
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Listener> listener_;
    std::string remote_;
    bool handedOver_ = false;
    std::uint64_t idleTicket_ = 0;
};

}  // namespace

void startHttpSession(tcp::socket socket, std::shared_ptr<Listener> listener, std::string remote) {
    // The session must be owned by a shared pointer before run(), which calls shared_from_this().
    // This temporary owner goes away at once; the pending read then keeps the session alive.
    std::make_shared<HttpSession>(std::move(socket), std::move(listener), std::move(remote))->run();
}

}  // namespace ludo::server
