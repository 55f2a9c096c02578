/*
 * Carries one HttpCall to an HttpResult, either over TCP or straight into a server handler in the
 * same process. The network transport owns one io_context and one thread. Its send() wraps the
 * call in an Exchange, which runs on that thread through resolve, connect, an optional TLS
 * handshake, write and read, each step started by the completion of the one before. A step that
 * fails skips the rest, and success and failure meet in finish(), which hands over the result. The
 * loopback transport has no thread: handler and callback both run inside send().
 */
#include "BackendTransport.h"

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <thread>

#include "TlsClient.h"
#include "server/core/Http.h"
#include "server/core/Url.h"

namespace ludo::platform::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// One request on a fresh connection; the object keeps itself alive through its handlers.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    // The timeout arrives in seconds and is cut to whole milliseconds, so 2.5 becomes 2500 ms.
    Exchange(asio::io_context& io, std::string host, unsigned short port, double timeout,
             std::shared_ptr<asio::ssl::context> tls, HttpCall call,
             std::function<void(HttpResult)> done)
        : resolver_(io),
          tlsContext_(std::move(tls)),
          host_(std::move(host)),
          port_(port),
          timeout_(std::chrono::milliseconds(static_cast<long>(timeout * 1000))),
          done_(std::move(done)) {
        request_.method_string(call.method);
        request_.target(call.target);
        request_.version(11);
        request_.set(http::field::host, host_ + ":" + std::to_string(port_));
        request_.set(http::field::content_type, "application/json");
        // Each exchange opens its own connection and nothing reuses it, so the server is asked to
        // close after answering.
        request_.set(http::field::connection, "close");
        // set() replaces a field of the same name, so a caller's own Content-Type wins over the
        // default above.
        for (const auto& [name, value] : call.headers) {
            request_.set(name, value);
        }
        request_.body() = std::move(call.body);
        // Derives Content-Length from the body, so it has to come after the body is in place.
        request_.prepare_payload();
        // 8 MiB is 8,388,608 bytes. A larger response fails the read and ends as a transport
        // error, not as a shortened body.
        parser_.body_limit(8 * 1024 * 1024);
        // Exactly one of tls_ and plain_ is filled, and the later steps test tls_ to tell which.
        if (tlsContext_) {
            tls_.emplace(io, *tlsContext_);
        } else {
            plain_.emplace(io);
        }
    }

    // Needs a shared_ptr owner already in place, so it cannot be called from the constructor. Each
    // pending handler holds `self`, which keeps the object alive until the last one has run.
    void start() {
        auto self = shared_from_this();
        resolver_.async_resolve(host_, std::to_string(port_),
                                [self](beast::error_code ec, tcp::resolver::results_type results) {
                                    if (ec) {
                                        return self->fail("resolve", ec);
                                    }
                                    // The deadline is renewed for each network step, not set once
                                    // for the exchange. With 15 seconds, connect, TLS handshake,
                                    // write and read may take up to 60 in all, name resolution not
                                    // included.
                                    self->lowest().expires_after(self->timeout_);
                                    self->lowest().async_connect(
                                        results,
                                        [self](beast::error_code e, auto) { self->onConnect(e); });
                                });
    }

private:
    beast::tcp_stream& lowest() { return tls_ ? beast::get_lowest_layer(*tls_) : *plain_; }

    // The two stream types share no base class, so `fn` must be a generic callable that compiles
    // for both.
    template <typename Fn>
    void withStream(Fn&& fn) {
        if (tls_) {
            fn(*tls_);
        } else {
            fn(*plain_);
        }
    }

    void onConnect(beast::error_code ec) {
        if (ec) {
            return fail("connect", ec);
        }
        if (!tls_) {
            return exchange();
        }
        // A non-empty string is a reason to stop: no handshake starts and no byte of the request
        // is written.
        if (const std::string problem = prepareClientTls(tls_->native_handle(), host_);
            !problem.empty()) {
            return failWith(problem);
        }
        lowest().expires_after(timeout_);
        tls_->async_handshake(
            asio::ssl::stream_base::client, [self = shared_from_this()](beast::error_code e) {
                if (e) {
                    return self->failWith(tlsFailureText(e, self->tls_->native_handle()));
                }
                self->exchange();
            });
    }

    // The write and the read keep references to request_, buffer_, parser_ and the stream. All are
    // members, so the captured `self` keeps them valid until the handlers run.
    void exchange() {
        auto self = shared_from_this();
        lowest().expires_after(timeout_);
        withStream([&](auto& stream) {
            http::async_write(stream, request_, [self, &stream](beast::error_code e, std::size_t) {
                if (e) {
                    return self->fail("write", e);
                }
                self->lowest().expires_after(self->timeout_);
                http::async_read(stream, self->buffer_, self->parser_,
                                 [self](beast::error_code e2, std::size_t) { self->onRead(e2); });
            });
        });
    }

    // Only a failed read is an error here. An answer such as 404 is a normal result with status
    // 404 and an empty transportError.
    void onRead(beast::error_code ec) {
        if (ec) {
            return fail("read", ec);
        }
        auto& response = parser_.get();
        HttpResult result;
        result.status = static_cast<int>(response.result_int());
        result.body = std::move(response.body());
        result.contentType = std::string(response[http::field::content_type]);
        beast::error_code ignored;
        // The whole response has been read by now, so a failing shutdown changes nothing and its
        // error is dropped.
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        finish(std::move(result));
    }

    void fail(const char* stage, beast::error_code ec) {
        failWith(std::string(stage) + ": " + ec.message());
    }

    // Leaves status at 0, which is how callers tell "no answer" from an HTTP error.
    void failWith(std::string why) {
        HttpResult result;
        result.transportError = std::move(why);
        finish(std::move(result));
    }

    // The callback is moved out and done_ cleared before the call, so a second finish() finds
    // nothing to run. The explicit nullptr matters because a moved-from std::function has no
    // specified state.
    void finish(HttpResult result) {
        if (done_) {
            auto done = std::move(done_);
            done_ = nullptr;
            done(std::move(result));
        }
    }

    tcp::resolver resolver_;
    std::shared_ptr<asio::ssl::context> tlsContext_;
    std::optional<beast::tcp_stream> plain_;
    std::optional<beast::ssl_stream<beast::tcp_stream>> tls_;
    std::string host_;
    unsigned short port_;
    std::chrono::steady_clock::duration timeout_;
    std::function<void(HttpResult)> done_;
    http::request<http::string_body> request_;
    beast::flat_buffer buffer_;
    http::response_parser<http::string_body> parser_;
};

class BeastHttpTransport final : public HttpTransport {
public:
    BeastHttpTransport(std::string host, unsigned short port, double timeout,
                       std::shared_ptr<asio::ssl::context> tls)
        : host_(std::move(host)),
          port_(port),
          timeout_(timeout),
          tls_(std::move(tls)),
          work_(asio::make_work_guard(io_)) {
        // Started in the constructor body, when io_ and work_ exist. The work guard keeps run()
        // from returning while no exchange is pending.
        thread_ = std::thread([this] { io_.run(); });
    }
    // The thread uses io_, so it is joined before the members go. Must not run on the I/O thread
    // itself, for instance from a `done` callback, as a thread cannot join itself.
    ~BeastHttpTransport() override {
        work_.reset();
        io_.stop();
        thread_.join();
    }

    void send(HttpCall call, std::function<void(HttpResult)> done) override {
        auto exchange = std::make_shared<Exchange>(io_, host_, port_, timeout_, tls_,
                                                   std::move(call), std::move(done));
        // Posted so that the exchange's steps run on the I/O thread alone and need no lock, even
        // with several exchanges in flight.
        asio::post(io_, [exchange] { exchange->start(); });
    }

private:
    std::string host_;
    unsigned short port_;
    double timeout_;
    std::shared_ptr<asio::ssl::context> tls_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

class LoopbackHttpTransport final : public HttpTransport {
public:
    explicit LoopbackHttpTransport(HttpHandlerFunction handler) : handler_(std::move(handler)) {}

    // `done` has already run when this returns, on the caller's thread, so the caller must not
    // hold a lock that `done` also takes.
    void send(HttpCall call, std::function<void(HttpResult)> done) override {
        server::HttpRequest request;
        request.method = call.method;
        server::splitTarget(call.target, request.path, request.query);
        // Names are stored in lower case, "Content-Type" as "content-type", and a repeated name
        // keeps its last value. The cast to unsigned char is needed because tolower() is undefined
        // for negative values.
        for (const auto& [name, value] : call.headers) {
            std::string lower = name;
            for (auto& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            request.headers[lower] = value;
        }
        // Set after the loop, so it overrides a host header from the caller.
        request.headers["host"] = "127.0.0.1";
        request.body = std::move(call.body);
        request.remoteAddress = "127.0.0.1";
        server::HttpResponse response = handler_(request);
        done(HttpResult{response.status, std::move(response.body), response.contentType, {}});
    }

private:
    HttpHandlerFunction handler_;
};

}  // namespace

// Encodes byte by byte: a slash, 0x2F, gives digits[2] and digits[15], hence "%2F". Use it on
// single components, since it would also escape the separators of a whole path or query. The
// unsigned loop variable keeps UTF-8 bytes above 0x7F from giving a negative index.
std::string urlEncode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::unique_ptr<HttpTransport> makeHttpTransport(std::string host, unsigned short port,
                                                 double timeoutSeconds,
                                                 std::shared_ptr<asio::ssl::context> tls) {
    return std::make_unique<BeastHttpTransport>(std::move(host), port, timeoutSeconds,
                                                std::move(tls));
}

std::unique_ptr<HttpTransport> makeLoopbackHttpTransport(HttpHandlerFunction handler) {
    return std::make_unique<LoopbackHttpTransport>(std::move(handler));
}

}  // namespace ludo::platform::net
