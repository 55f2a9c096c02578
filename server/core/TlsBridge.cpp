#include "TlsBridge.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <boost/asio/ssl/context.hpp>

#include "HttpSession.h"
#include "Listener.h"
#include "Logger.h"
#include "WsSession.h"

namespace ludo::server {

namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

namespace {

constexpr unsigned char kTlsHandshakeRecord = 0x16;

std::string plainHttpRefusal() {
    const std::string body = kPlainHttpOnTlsPortText;
    return "HTTP/1.1 400 Bad Request\r\nServer: ludo-server\r\nContent-Type: text/plain; "
           "charset=utf-8\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// What OpenSSL said went wrong, for the log.
std::string lastTlsError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return "connection closed";
    }
    std::array<char, 256> text{};
    ERR_error_string_n(code, text.data(), text.size());
    return text.data();
}

// OpenSSL reads and writes the connection's socket itself. A library stream in between would
// keep four record-sized buffers for every connection, half-open handshakes included (about
// 70 KiB of the 125 a handshake took); OpenSSL's own buffers go back while empty.
class TlsBridge : public std::enable_shared_from_this<TlsBridge> {
public:
    TlsBridge(tcp::socket socket, std::shared_ptr<ssl::context> context,
              std::shared_ptr<Listener> listener, std::string remote)
        : remote_(std::move(remote)),
          context_(std::move(context)),
          listener_(std::move(listener)),
          tcp_(std::move(socket)),
          plain_(tcp_.get_executor()),
          timer_(tcp_.get_executor()) {}

    ~TlsBridge() {
        endIdle();
        if (handshaking_) {
            listener_->tlsHandshakeEnded(remote_);
        }
        listener_->tlsConnectionClosed();
        if (!handedOver_) {
            listener_->connectionClosed(remote_);
        }
    }

    void run() {
        if (!listener_->tlsHandshakeBegan(remote_)) {
            closeAll();
            return;
        }
        handshaking_ = true;
        beginIdle();
        timer_.expires_after(std::chrono::milliseconds(
            static_cast<std::int64_t>(listener_->limits().httpTimeoutSeconds * 1000)));
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec && !self->handedOver_) {
                self->closeAll();
            }
        });
        awaitFirstByte();
    }

private:
    using Step = void (TlsBridge::*)();

    void beginIdle() {
        idleTicket_ =
            listener_->idleBegan([weak = weak_from_this(), executor = tcp_.get_executor()] {
                net::post(executor, [weak] {
                    if (auto self = weak.lock(); self && self->idleTicket_ != 0) {
                        self->closeAll();
                    }
                });
            });
    }
    void endIdle() {
        if (idleTicket_ != 0) {
            listener_->idleEnded(idleTicket_);
            idleTicket_ = 0;
        }
    }

    // Runs `next` once the socket is ready the way OpenSSL asked for (after SSL_ERROR_WANT_*).
    // A wait that completed may still be queued behind the close: the descriptor's number may
    // then belong to another connection already, and OpenSSL must not touch it.
    void whenReady(int sslError, Step next) {
        const auto wait =
            sslError == SSL_ERROR_WANT_WRITE ? tcp::socket::wait_write : tcp::socket::wait_read;
        tcp_.async_wait(wait, [self = shared_from_this(), next](beast::error_code ec) {
            if (ec || self->closed_) {
                self->closeAll();
                return;
            }
            ((*self).*next)();
        });
    }
    static bool wantsIo(int sslError) {
        return sslError == SSL_ERROR_WANT_READ || sslError == SSL_ERROR_WANT_WRITE;
    }

    void awaitFirstByte() {
        tcp_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
            if (ec || self->closed_) {
                self->closeAll();
                return;
            }
            self->sniff();
        });
    }

    // A TLS client opens with a handshake record; a letter is a plain HTTP method.
    void sniff() {
        unsigned char first = 0;
        const ssize_t n = ::recv(tcp_.native_handle(), &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The reactor may report a fresh socket readable before anything arrived: closing
            // here dropped between one real client in a hundred and one in five hundred.
            awaitFirstByte();
            return;
        }
        if (n <= 0) {
            closeAll();
            return;
        }
        if (first == kTlsHandshakeRecord) {
            beginHandshake();
        } else if (std::isupper(first) != 0) {
            refusePlainHttp();
        } else {
            listener_->refuse("tls_expected");
            closeAll();
        }
    }

    void refusePlainHttp() {
        listener_->refuse("plain_http_on_tls_port");
        listener_->log().info("plain_http_on_tls_port", {{"remote", remote_}});
        auto answer = std::make_shared<std::string>(plainHttpRefusal());
        net::async_write(tcp_, net::buffer(*answer),
                         [self = shared_from_this(), answer](beast::error_code, std::size_t) {
                             // The unread request stays unread: a close with data pending
                             // would reset the connection before the client reads the answer.
                             beast::error_code ignored;
                             self->tcp_.shutdown(tcp::socket::shutdown_send, ignored);
                             self->drainThenClose();
                         });
    }

    void drainThenClose() {
        auto chunk = std::make_shared<std::array<char, 4096>>();
        tcp_.async_read_some(net::buffer(*chunk),
                             [self = shared_from_this(), chunk](beast::error_code ec, std::size_t) {
                                 if (ec) {
                                     self->closeAll();
                                     return;
                                 }
                                 self->drainThenClose();
                             });
    }

    void beginHandshake() {
        beast::error_code ec;
        tcp_.non_blocking(true, ec);
        ssl_.reset(SSL_new(context_->native_handle()));
        if (ec || !ssl_ || SSL_set_fd(ssl_.get(), tcp_.native_handle()) != 1) {
            handshakeFailed(ec ? ec.message() : lastTlsError());
            return;
        }
        SSL_set_mode(ssl_.get(), SSL_MODE_ENABLE_PARTIAL_WRITE |
                                     SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                     SSL_MODE_RELEASE_BUFFERS);
        SSL_set_accept_state(ssl_.get());
        continueHandshake();
    }

    void continueHandshake() {
        ERR_clear_error();
        const int result = SSL_do_handshake(ssl_.get());
        if (result == 1) {
            onHandshake();
            return;
        }
        const int error = SSL_get_error(ssl_.get(), result);
        if (wantsIo(error)) {
            whenReady(error, &TlsBridge::continueHandshake);
            return;
        }
        broken_ = true;
        handshakeFailed(lastTlsError());
    }

    void handshakeFailed(const std::string& error) {
        listener_->refuse("tls_handshake_failed");
        listener_->log().info("tls_handshake_failed", {{"remote", remote_}, {"error", error}});
        closeAll();
    }

    void onHandshake() {
        endIdle();
        handshaking_ = false;
        listener_->tlsHandshakeEnded(remote_);
        timer_.cancel();
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            listener_->refuse("tls_no_descriptor");
            closeAll();
            return;
        }
        beast::error_code assignError;
        plain_.assign(tcp::v4(), pair[0], assignError);
        tcp::socket inner(tcp_.get_executor());  // the session shares the bridge's loop
        inner.assign(tcp::v4(), pair[1], assignError);
        plain_.non_blocking(true, assignError);
        handedOver_ = true;
        startHttpSession(std::move(inner), listener_, remote_);
        readTls();
        readPlain();
    }

    // Peer to session. A record is decrypted into the thread's buffer and handed on at once;
    // only what the session's socket cannot take now is kept, so a connection holds no read
    // buffer of its own while it waits. A few records a turn, so a busy peer leaves the
    // thread to others in between.
    void readTls() {
        thread_local std::array<char, 16 * 1024> decrypted;
        constexpr int kRecordsPerTurn = 16;
        for (int record = 0; record < kRecordsPerTurn; ++record) {
            if (closed_) {
                return;
            }
            ERR_clear_error();
            std::size_t n = 0;
            const int result = SSL_read_ex(ssl_.get(), decrypted.data(), decrypted.size(), &n);
            if (result != 1) {
                readFailed(SSL_get_error(ssl_.get(), result));
                return;
            }
            beast::error_code ec;
            const std::size_t taken = plain_.write_some(net::buffer(decrypted.data(), n), ec);
            const bool full = ec == net::error::would_block || ec == net::error::try_again;
            if (ec && !full) {
                closeAll();
                return;
            }
            if (full || taken < n) {
                keepForSession(decrypted.data() + (full ? 0 : taken), decrypted.data() + n);
                return;
            }
        }
        net::post(tcp_.get_executor(), [self = shared_from_this()] { self->readTls(); });
    }

    void readFailed(int error) {
        if (wantsIo(error)) {
            whenReady(error, &TlsBridge::readTls);
            return;
        }
        // Its close_notify, a reset or a broken record: nothing more comes from the peer.
        broken_ = error != SSL_ERROR_ZERO_RETURN;
        ERR_clear_error();
        peerEnded();
    }

    void keepForSession(const char* from, const char* to) {
        toSession_.assign(from, to);
        net::async_write(plain_, net::buffer(toSession_),
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             self->toSession_ = {};
                             if (ec) {
                                 self->closeAll();
                                 return;
                             }
                             self->readTls();
                         });
    }

    // The session reads its end of input as the peer having hung up, and closes in turn.
    void peerEnded() {
        beast::error_code ignored;
        plain_.shutdown(tcp::socket::shutdown_send, ignored);
    }

    // Session to peer. Waits for data first, so an idle connection holds no buffer this way.
    void readPlain() {
        plain_.async_wait(tcp::socket::wait_read,
                          [self = shared_from_this()](beast::error_code ec) {
                              if (ec || self->closed_) {
                                  self->closeAll();
                                  return;
                              }
                              self->takeFromSession();
                          });
    }

    void takeFromSession() {
        toPeer_.resize(16 * 1024);
        beast::error_code readError;
        const std::size_t n = plain_.read_some(net::buffer(toPeer_), readError);
        if (readError == net::error::would_block || readError == net::error::try_again) {
            toPeer_ = {};
            readPlain();
            return;
        }
        if (readError) {
            toPeer_ = {};
            sessionEnded();
            return;
        }
        toPeer_.resize(n);
        toPeerSent_ = 0;
        writeTls();
    }

    void writeTls() {
        while (toPeerSent_ < toPeer_.size()) {
            ERR_clear_error();
            std::size_t written = 0;
            const int result = SSL_write_ex(ssl_.get(), toPeer_.data() + toPeerSent_,
                                            toPeer_.size() - toPeerSent_, &written);
            if (result != 1) {
                const int error = SSL_get_error(ssl_.get(), result);
                if (wantsIo(error)) {
                    whenReady(error, &TlsBridge::writeTls);
                    return;
                }
                broken_ = true;
                ERR_clear_error();
                closeAll();
                return;
            }
            toPeerSent_ += written;
        }
        toPeer_ = {};
        readPlain();
    }

    // The session said all it had to: a close_notify, then the socket goes. The peer's own
    // close_notify is not waited for: a silent peer never sends one, and meanwhile its
    // descriptors would stay taken while the listener counts the connection as gone. The
    // timer bounds a peer that reads nothing, whose window the close_notify cannot enter.
    void sessionEnded() {
        if (broken_) {
            closeAll();
            return;
        }
        timer_.expires_after(std::chrono::seconds(2));
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->closeAll();
            }
        });
        sendCloseNotify();
    }

    void sendCloseNotify() {
        ERR_clear_error();
        const int result = SSL_shutdown(ssl_.get());
        if (result < 0) {
            const int error = SSL_get_error(ssl_.get(), result);
            if (error == SSL_ERROR_WANT_WRITE) {
                whenReady(error, &TlsBridge::sendCloseNotify);
                return;
            }
            ERR_clear_error();
        }
        closeAll();
    }

    void closeAll() {
        beast::error_code ignored;
        closed_ = true;
        timer_.cancel();
        tcp_.close(ignored);
        plain_.close(ignored);
    }

    std::string remote_;
    std::shared_ptr<ssl::context> context_;
    std::shared_ptr<Listener> listener_;
    tcp::socket tcp_;
    std::unique_ptr<SSL, SslFree> ssl_;  // from the handshake on
    tcp::socket plain_;
    net::steady_timer timer_;
    std::vector<char> toSession_;  // only while the session's socket is full
    std::vector<char> toPeer_;     // only while it is being sent
    std::size_t toPeerSent_ = 0;
    bool handedOver_ = false;
    bool handshaking_ = false;  // counted in the listener's handshakes of remote_
    bool broken_ = false;       // OpenSSL failed: no close_notify may follow
    bool closed_ = false;       // the descriptors are gone
    std::uint64_t idleTicket_ = 0;
};

}  // namespace

std::shared_ptr<ssl::context> makeServerTlsContext(const std::string& certFile,
                                                   const std::string& keyFile, Logger& log) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    SSL_CTX_set_mode(context->native_handle(), SSL_MODE_RELEASE_BUFFERS);
    // Resumed sessions save a handshake, but OpenSSL's default cache keeps 20,480 of them: a
    // few thousand are plenty for a game's clients, and one ticket per handshake.
    SSL_CTX_sess_set_cache_size(context->native_handle(), 2048);
    SSL_CTX_set_num_tickets(context->native_handle(), 1);
    // An encrypted key would otherwise make OpenSSL ask for its passphrase on the terminal.
    context->set_password_callback(
        [](std::size_t, ssl::context::password_purpose) { return std::string(); });
    beast::error_code ec;
    context->use_certificate_chain_file(certFile, ec);
    if (ec) {
        throw std::runtime_error("cannot use the TLS certificate " + certFile + ": " +
                                 ec.message());
    }
    context->use_private_key_file(keyFile, ssl::context::pem, ec);
    if (ec) {
        throw std::runtime_error("cannot use the TLS key " + keyFile + ": " + ec.message() +
                                 " (an unencrypted PEM key is expected)");
    }
    if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
        throw std::runtime_error("the TLS key " + keyFile + " does not belong to the certificate " +
                                 certFile);
    }
    struct stat status {};
    if (::stat(keyFile.c_str(), &status) == 0 && (status.st_mode & S_IROTH) != 0) {
        log.warn("tls_key_readable_by_others",
                 {{"file", keyFile}, {"advice", "chmod 600 the key file"}});
    }
    return context;
}

void startTlsBridge(tcp::socket socket, std::shared_ptr<ssl::context> context,
                    std::shared_ptr<Listener> listener, std::string remote) {
    std::make_shared<TlsBridge>(std::move(socket), std::move(context), std::move(listener),
                                std::move(remote))
        ->run();
}

}  // namespace ludo::server
