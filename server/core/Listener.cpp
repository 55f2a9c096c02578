#include "Listener.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <optional>

#include <boost/beast/websocket/detail/hybi13.hpp>

#include "ServiceContext.h"
#include "Utf8.h"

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

// One accepted WebSocket, framed here rather than by a library stream: an idle connection then
// holds no buffers at all (it waits for readability, then reads into a stack chunk), which keeps
// tens of thousands of idle players cheap. Every operation runs on the connection's strand.
class WsSession : public WsConnection, public std::enable_shared_from_this<WsSession> {
    struct Posted {
        std::string bytes;
        bool framed;  // the unsent rest of a frame, else a text still to be framed
    };

public:
    WsSession(tcp::socket socket, std::shared_ptr<WsService> service,
              std::shared_ptr<Listener> listener)
        : socket_(std::move(socket)),
          service_(std::move(service)),
          listener_(std::move(listener)),
          id_(listener_->nextConnectionId()),
          remote_(remoteOf(socket_)) {}

    ~WsSession() override { listener_->connectionClosed(); }

    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return remote_; }
    std::size_t queuedMessages() const override { return queued_.load(std::memory_order_relaxed); }

    // Called under the service's lock, often many times in a row for one connection: queue the
    // text and wake the strand once per batch.
    void sendText(std::string text) override {
        bool wake = false;
        {
            std::lock_guard lock(postedMutex_);
            queued_.fetch_add(1, std::memory_order_relaxed);
            posted_.push_back({std::move(text), false});
            wake = !wakePending_;
            wakePending_ = true;
        }
        if (wake) {
            net::post(socket_.get_executor(), [self = shared_from_this()] { self->takePosted(); });
        }
    }

    // While the strand has nothing to write, the caller's flush() puts queued texts straight on
    // the socket: no hop to the connection's thread. Otherwise the strand takes them as usual.
    void queueText(std::string text) override {
        bool wake = false;
        {
            std::lock_guard lock(postedMutex_);
            queued_.fetch_add(1, std::memory_order_relaxed);
            posted_.push_back({std::move(text), false});
            if (!direct_) {
                wake = !wakePending_;
                wakePending_ = true;
            }
        }
        if (wake) {
            net::post(socket_.get_executor(), [self = shared_from_this()] { self->takePosted(); });
        }
    }

    // The system call runs without postedMutex_ held, so the room logic queueing more texts for
    // this connection never waits for it; sending_ keeps one sender at a time.
    void flush() override {
        bool wake = false;
        {
            std::unique_lock lock(postedMutex_);
            while (direct_ && !sending_ && !posted_.empty()) {
                std::vector<Posted> batch;
                batch.swap(posted_);
                sending_ = true;
                lock.unlock();
                const std::size_t done = sendDirect(batch);
                lock.lock();
                sending_ = false;
                if (done < batch.size()) {
                    // Unsent (the first perhaps cut): ahead of anything queued meanwhile.
                    posted_.insert(
                        posted_.begin(),
                        std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(done)),
                        std::make_move_iterator(batch.end()));
                    direct_ = false;
                }
                sendDone_.notify_all();
            }
            if (!direct_ && !posted_.empty()) {
                wake = !wakePending_;
                wakePending_ = true;
            }
        }
        if (wake) {
            net::post(socket_.get_executor(), [self = shared_from_this()] { self->takePosted(); });
        }
    }

    void close(std::string reason) override {
        flush();  // what was queued before the close goes out before the close frame
        net::post(socket_.get_executor(),
                  [self = shared_from_this(), reason = std::move(reason)]() {
                      self->beginClose(kPolicyViolation, reason);
                  });
    }

    // Takes over after the upgrade request was read: `handshake` is the 101 response, `early`
    // any bytes the client sent after its request.
    void run(std::string handshake, std::string early) {
        boost::system::error_code ec;
        socket_.non_blocking(true, ec);
        // Room events are small and latency-bound: never hold one back to coalesce.
        socket_.set_option(tcp::no_delay(true), ec);
        pending_ = std::move(early);
        queueFrame(std::move(handshake));
        listener_->track(shared_from_this());
        opened_ = true;
        service_->onOpen(shared_from_this());
        if (!pending_.empty() && !parseGuarded()) {
            return;
        }
        waitReadable();
    }

private:
    static constexpr std::uint16_t kNormal = 1000;
    static constexpr std::uint16_t kProtocolError = 1002;
    static constexpr std::uint16_t kUnsupportedData = 1003;
    static constexpr std::uint16_t kInvalidPayload = 1007;
    static constexpr std::uint16_t kPolicyViolation = 1008;
    static constexpr std::uint16_t kTooBig = 1009;
    static constexpr std::uint16_t kTryAgainLater = 1013;

    void waitReadable() {
        if (finished_) {
            return;
        }
        socket_.async_wait(
            tcp::socket::wait_read,
            [self = shared_from_this()](beast::error_code ec) { self->onReadable(ec); });
    }

    void onReadable(beast::error_code ec) {
        if (ec) {
            finish();
            return;
        }
        char chunk[16 * 1024];
        while (!finished_) {
            const std::size_t n = socket_.read_some(net::buffer(chunk), ec);
            if (ec == net::error::would_block || ec == net::error::try_again) {
                break;
            }
            if (ec) {
                finish();  // EOF or reset
                return;
            }
            if (closeSent_) {
                continue;  // draining until the peer goes
            }
            pending_.append(chunk, n);
            if (!parseGuarded()) {
                return;
            }
        }
        waitReadable();
    }

    // Whatever goes wrong inside one connection's input ends that connection, never the thread
    // that serves thousands of others.
    bool parseGuarded() {
        try {
            parse();
            return true;
        } catch (const std::exception& error) {
            listener_->log().error("ws_session_failed",
                                   {{"conn", std::to_string(id_)}, {"error", error.what()}});
        } catch (...) {
            listener_->log().error("ws_session_failed", {{"conn", std::to_string(id_)}});
        }
        listener_->refuse("internal");
        pending_.clear();
        finish();
        return false;
    }

    // Consumes every complete frame in pending_.
    void parse() {
        const std::size_t maxMessage = listener_->limits().maxWsMessageBytes;
        std::size_t at = 0;
        while (!closeSent_) {
            const std::size_t left = pending_.size() - at;
            if (left < 2) {
                break;
            }
            const auto* p = reinterpret_cast<const unsigned char*>(pending_.data() + at);
            const bool fin = (p[0] & 0x80) != 0;
            const unsigned opcode = p[0] & 0x0F;
            const bool masked = (p[1] & 0x80) != 0;
            std::uint64_t length = p[1] & 0x7F;
            std::size_t header = 2;
            if (length == 126) {
                if (left < 4) {
                    break;
                }
                length = (std::uint64_t{p[2]} << 8) | p[3];
                header = 4;
            } else if (length == 127) {
                if (left < 10) {
                    break;
                }
                length = 0;
                for (int i = 0; i < 8; ++i) {
                    length = (length << 8) | p[2 + i];
                }
                header = 10;
            }
            // A 64-bit length with its top bit set is no length at all.
            if ((p[0] & 0x70) != 0 || !masked || (length >> 63) != 0) {
                listener_->refuse("ws_protocol_error");
                beginClose(kProtocolError, "malformed frame");
                break;
            }
            const bool control = (opcode & 0x08) != 0;
            if (control && (!fin || length > 125)) {
                listener_->refuse("ws_protocol_error");
                beginClose(kProtocolError, "malformed control frame");
                break;
            }
            // Written so that no length the peer sends can wrap the sum.
            if (!control && (length > maxMessage || message_.size() > maxMessage - length)) {
                listener_->refuse("frame_too_large");
                beginClose(kTooBig, "message too big");
                break;
            }
            if (left < header + 4 || left - header - 4 < length) {
                break;
            }
            const unsigned char* mask = p + header;
            std::string payload(reinterpret_cast<const char*>(p + header + 4),
                                static_cast<std::size_t>(length));
            for (std::size_t i = 0; i < payload.size(); ++i) {
                payload[i] = static_cast<char>(payload[i] ^ static_cast<char>(mask[i % 4]));
            }
            at += header + 4 + static_cast<std::size_t>(length);
            if (!onFrame(fin, opcode, std::move(payload))) {
                break;
            }
        }
        pending_.erase(0, at);
        if (pending_.empty()) {
            pending_.shrink_to_fit();
        }
    }

    // False when the connection is closing.
    bool onFrame(bool fin, unsigned opcode, std::string payload) {
        switch (opcode) {
            case 0x0:  // continuation
                if (!inMessage_) {
                    listener_->refuse("ws_protocol_error");
                    beginClose(kProtocolError, "continuation without a message");
                    return false;
                }
                message_ += payload;
                break;
            case 0x1:
            case 0x2:
                if (inMessage_) {
                    listener_->refuse("ws_protocol_error");
                    beginClose(kProtocolError, "new message inside a fragmented one");
                    return false;
                }
                inMessage_ = true;
                binary_ = opcode == 0x2;
                message_ = std::move(payload);
                break;
            case 0x8:
                onPeerClose(payload);
                return false;
            case 0x9:
                queueFrame(encodeFrame(0xA, payload));
                return true;
            case 0xA:
                return true;
            default:
                listener_->refuse("ws_protocol_error");
                beginClose(kProtocolError, "unknown opcode");
                return false;
        }
        if (!fin) {
            return true;
        }
        inMessage_ = false;
        std::string text = std::move(message_);
        message_ = std::string();
        if (binary_) {
            listener_->refuse("binary_frame");
            beginClose(kUnsupportedData, "binary frames are not accepted");
            return false;
        }
        if (!isValidUtf8(text)) {
            listener_->refuse("invalid_utf8");
            beginClose(kInvalidPayload, "text is not valid UTF-8");
            return false;
        }
        service_->onMessage(shared_from_this(), text);
        return !closeSent_;
    }

    void onPeerClose(const std::string& payload) {
        std::uint16_t code = kNormal;
        if (payload.size() >= 2) {
            code = static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                              static_cast<unsigned char>(payload[1]));
        }
        beginClose(code, {});
    }

    static std::size_t writeFrameHeader(unsigned char* out, std::size_t size) {
        out[0] = 0x81;
        if (size < 126) {
            out[1] = static_cast<unsigned char>(size);
            return 2;
        }
        if (size <= 0xFFFF) {
            out[1] = 126;
            out[2] = static_cast<unsigned char>((size >> 8) & 0xFF);
            out[3] = static_cast<unsigned char>(size & 0xFF);
            return 4;
        }
        out[1] = 127;
        for (int i = 0; i < 8; ++i) {
            out[2 + i] = static_cast<unsigned char>(
                (static_cast<std::uint64_t>(size) >> (56 - 8 * i)) & 0xFF);
        }
        return 10;
    }

    // Frames texts into non-blocking gather sends. Returns how many went out whole; a text the
    // kernel took in part becomes the unsent rest of its frame. On a full buffer or an error the
    // rest is left to the strand, whose write then finds any error itself.
    std::size_t sendDirect(std::vector<Posted>& batch) {
        constexpr std::size_t kMaxTexts = 32;  // two parts each, well under IOV_MAX
        std::size_t done = 0;
        while (done < batch.size()) {
            const std::size_t count = std::min(batch.size() - done, kMaxTexts);
            std::array<std::array<unsigned char, 10>, kMaxTexts> headers{};
            std::array<iovec, 2 * kMaxTexts> parts{};
            for (std::size_t i = 0; i < count; ++i) {
                std::string& text = batch[done + i].bytes;
                parts[2 * i].iov_base = headers[i].data();
                parts[2 * i].iov_len = writeFrameHeader(headers[i].data(), text.size());
                parts[2 * i + 1].iov_base = text.data();
                parts[2 * i + 1].iov_len = text.size();
            }
            msghdr message{};
            message.msg_iov = parts.data();
            message.msg_iovlen = 2 * count;
            ssize_t n = 0;
            do {
                n = ::sendmsg(socket_.native_handle(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            } while (n < 0 && errno == EINTR);
            std::size_t sent = n < 0 ? 0 : static_cast<std::size_t>(n);
            std::size_t whole = 0;
            while (whole < count &&
                   sent >= parts[2 * whole].iov_len + parts[2 * whole + 1].iov_len) {
                sent -= parts[2 * whole].iov_len + parts[2 * whole + 1].iov_len;
                ++whole;
            }
            queued_.fetch_sub(whole, std::memory_order_relaxed);
            done += whole;
            if (whole < count) {
                if (sent > 0) {
                    Posted& cut = batch[done];
                    cut.bytes = encodeFrame(0x1, cut.bytes).substr(sent);
                    cut.framed = true;
                    queued_.fetch_sub(1, std::memory_order_relaxed);
                }
                return done;
            }
        }
        return done;
    }

    // Only the strand writes from here on, until its queue runs dry again. The rest of a frame
    // the kernel took in part is already on the wire, so it goes before anything else.
    void stopDirect() {
        std::unique_lock lock(postedMutex_);
        direct_ = false;
        sendDone_.wait(lock, [this] { return !sending_; });
        if (!posted_.empty() && posted_.front().framed) {
            queuedBytes_ += posted_.front().bytes.size();
            outbox_.push_back(std::move(posted_.front().bytes));
            posted_.erase(posted_.begin());
        }
    }

    // The strand has nothing in flight: other threads may write straight to the socket again.
    void allowDirect() {
        if (closeSent_ || finished_ || writing_ || !outbox_.empty()) {
            return;
        }
        bool wake = false;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) {
                direct_ = true;
            } else {
                wake = !wakePending_;
                wakePending_ = true;
            }
        }
        if (wake) {
            net::post(socket_.get_executor(), [self = shared_from_this()] { self->takePosted(); });
        }
    }

    static std::string encodeFrame(unsigned opcode, std::string_view payload) {
        std::string frame;
        frame.reserve(payload.size() + 10);
        frame += static_cast<char>(0x80 | opcode);
        if (payload.size() < 126) {
            frame += static_cast<char>(payload.size());
        } else if (payload.size() <= 0xFFFF) {
            frame += static_cast<char>(126);
            frame += static_cast<char>((payload.size() >> 8) & 0xFF);
            frame += static_cast<char>(payload.size() & 0xFF);
        } else {
            frame += static_cast<char>(127);
            for (int shift = 56; shift >= 0; shift -= 8) {
                frame +=
                    static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xFF);
            }
        }
        frame += payload;
        return frame;
    }

    void takePosted() {
        std::vector<Posted> batch;
        {
            std::lock_guard lock(postedMutex_);
            batch.swap(posted_);
            wakePending_ = false;
        }
        for (Posted& item : batch) {
            if (!item.framed) {
                enqueueText(item.bytes);
            } else if (!closeSent_ && !finished_) {
                queueFrame(std::move(item.bytes));
            }
        }
    }

    void enqueueText(const std::string& text) {
        queued_.fetch_sub(1, std::memory_order_relaxed);
        if (closeSent_ || finished_) {
            return;
        }
        if (queuedBytes_ + text.size() > listener_->limits().maxQueuedBytes) {
            listener_->refuse("slow_consumer");
            beginClose(kTryAgainLater, "too much unread data");
            return;
        }
        queueFrame(encodeFrame(0x1, text));
    }

    void queueFrame(std::string frame) {
        stopDirect();
        queuedBytes_ += frame.size();
        outbox_.push_back(std::move(frame));
        if (!writing_) {
            write();
        }
    }

    // Everything queued goes out in one gather write: under load that is one system call for
    // many events. The batch being written is never touched until the write completes.
    void write() {
        writing_ = true;
        inflight_.swap(outbox_);
        std::vector<net::const_buffer> buffers;
        buffers.reserve(inflight_.size());
        for (const std::string& frame : inflight_) {
            buffers.push_back(net::buffer(frame));
        }
        net::async_write(
            socket_, buffers,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(beast::error_code ec) {
        for (const std::string& frame : inflight_) {
            queuedBytes_ -= frame.size();
        }
        inflight_.clear();
        if (inflight_.capacity() > 16) {
            inflight_.shrink_to_fit();
        }
        writing_ = false;
        if (ec) {
            outbox_.clear();
            queuedBytes_ = 0;
            beast::error_code ignored;
            socket_.close(ignored);
            return;
        }
        if (!outbox_.empty()) {
            write();
            return;
        }
        if (outbox_.capacity() > 16) {
            outbox_.shrink_to_fit();
        }
        allowDirect();
        if (closeSent_) {
            // The close frame is out: stop sending, read until the peer hangs up.
            beast::error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_send, ignored);
            armCloseTimer();
        }
    }

    void beginClose(std::uint16_t code, const std::string& reason) {
        if (closeSent_ || finished_) {
            return;
        }
        closeSent_ = true;
        // Drop what is not yet on the wire; the close frame goes next. The rest of a frame the
        // kernel took in part is on the wire already and must be completed first.
        outbox_.clear();
        queuedBytes_ = 0;
        for (const std::string& frame : inflight_) {
            queuedBytes_ += frame.size();
        }
        stopDirect();
        std::string payload;
        payload += static_cast<char>(code >> 8);
        payload += static_cast<char>(code & 0xFF);
        payload += reason.substr(0, 120);  // a control frame holds 125 bytes
        queueFrame(encodeFrame(0x8, payload));
    }

    void armCloseTimer() {
        closeTimer_ = std::make_unique<net::steady_timer>(socket_.get_executor());
        closeTimer_->expires_after(std::chrono::seconds(2));
        closeTimer_->async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                beast::error_code ignored;
                self->socket_.close(ignored);
            }
        });
    }

    void finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        stopDirect();  // no other thread may touch the descriptor once it is closed
        if (closeTimer_) {
            closeTimer_->cancel();
        }
        beast::error_code ignored;
        socket_.close(ignored);
        listener_->untrack(this);
        if (opened_) {
            service_->onClose(shared_from_this());
        }
    }

    tcp::socket socket_;
    std::shared_ptr<WsService> service_;
    std::shared_ptr<Listener> listener_;
    std::uint64_t id_;
    std::string remote_;
    std::string pending_;  // received bytes not yet framed; empty when idle
    std::string message_;  // a fragmented message being gathered
    std::mutex postedMutex_;
    std::vector<Posted> posted_;  // from other threads, for the strand
    bool wakePending_ = false;
    std::condition_variable sendDone_;
    bool sending_ = false;  // another thread is in a direct send
    bool direct_ = false;   // other threads may send on the socket themselves (under postedMutex_)
    std::vector<std::string> outbox_;    // frames waiting for the next write
    std::vector<std::string> inflight_;  // frames of the write in progress
    std::size_t queuedBytes_ = 0;
    std::atomic<std::size_t> queued_{0};
    std::unique_ptr<net::steady_timer> closeTimer_;
    bool writing_ = false;
    bool inMessage_ = false;
    bool binary_ = false;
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
        auto& raw = parser_->get();
        std::string path;
        std::map<std::string, std::string> query;
        splitTarget(std::string_view(raw.target().data(), raw.target().size()), path, query);
        auto service = listener_->webSocketAt(path);
        if (!service) {
            respond(404, jsonError("not_found", "no WebSocket endpoint here"), false);
            return;
        }
        const auto key = raw[http::field::sec_websocket_key];
        if (raw.method() != http::verb::get || raw[http::field::sec_websocket_version] != "13" ||
            key.empty() || key.size() > 64) {
            listener_->refuse("ws_bad_handshake");
            respond(400, jsonError("bad_handshake", "a WebSocket version 13 upgrade is expected"),
                    false);
            return;
        }
        websocket::detail::sec_ws_accept_type accept;
        websocket::detail::make_sec_ws_accept(accept, key);
        std::string handshake =
            "HTTP/1.1 101 Switching Protocols\r\nServer: ludo-server\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
            std::string(accept.data(), accept.size()) + "\r\n\r\n";
        std::string early = beast::buffers_to_string(buffer_.data());
        stream_.expires_never();
        handedOver_ = true;
        auto session =
            std::make_shared<WsSession>(stream_.release_socket(), std::move(service), listener_);
        session->run(std::move(handshake), std::move(early));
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
        const bool keepAlive = raw.keep_alive();
        listener_->serve(std::move(request),
                         [self = shared_from_this(), keepAlive](HttpResponse response) mutable {
                             // Inline for a plain route; a worker's answer goes back to the
                             // connection's strand, which alone touches the socket.
                             auto executor = self->stream_.get_executor();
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
    : io_(io),
      acceptor_(io),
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
    routes_.clear();
}

void Listener::addHttpRoute(std::string method, std::string pathOrPrefix, HttpHandler handler) {
    const bool prefix = !pathOrPrefix.empty() && pathOrPrefix.back() == '/';
    routes_.push_back(
        {std::move(method), std::move(pathOrPrefix), prefix, false, std::move(handler)});
}

void Listener::addBlockingHttpRoute(std::string method, std::string pathOrPrefix,
                                    HttpHandler handler) {
    const bool prefix = !pathOrPrefix.empty() && pathOrPrefix.back() == '/';
    routes_.push_back(
        {std::move(method), std::move(pathOrPrefix), prefix, true, std::move(handler)});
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

const Listener::Route* Listener::match(const HttpRequest& request, bool& pathKnown) const {
    pathKnown = false;
    for (const Route& route : routes_) {
        const bool matches =
            route.prefix ? request.path.rfind(route.path, 0) == 0 : request.path == route.path;
        if (!matches) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            return &route;
        }
    }
    return nullptr;
}

HttpResponse Listener::run(const Route* route, bool pathKnown, const HttpRequest& request) const {
    if (route == nullptr) {
        HttpResponse missing;
        missing.status = pathKnown ? 405 : 404;
        missing.body = pathKnown ? jsonError("method_not_allowed", "method not allowed here")
                                 : jsonError("not_found", "no such resource");
        return missing;
    }
    try {
        return route->handler(request);
    } catch (const std::exception& error) {
        log_.error("http_handler_failed", {{"path", request.path}, {"error", error.what()}});
        HttpResponse failed;
        failed.status = 500;
        failed.body = jsonError("internal", "the request could not be handled");
        return failed;
    }
}

HttpResponse Listener::route(const HttpRequest& request) const {
    bool pathKnown = false;
    const Route* found = match(request, pathKnown);
    return run(found, pathKnown, request);
}

void Listener::serve(HttpRequest request, std::function<void(HttpResponse)> done) {
    bool pathKnown = false;
    const Route* found = match(request, pathKnown);
    if (found == nullptr || !found->blocking || !workers_) {
        done(run(found, pathKnown, request));
        return;
    }
    // The pool is joined before the listener goes, so `this` outlives the job.
    net::post(*workers_, [this, found, request = std::move(request),
                          done = std::move(done)]() mutable { done(run(found, true, request)); });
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
