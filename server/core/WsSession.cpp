#include "WsSession.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "Listener.h"
#include "WsFrameParser.h"

namespace ludo::server {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

std::string remoteAddressOf(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("?") : endpoint.address().to_string();
}

namespace {

// One accepted WebSocket, framed here rather than by a library stream: an idle connection then
// holds no buffers at all (it waits for readability, then reads into a stack chunk), which keeps
// tens of thousands of idle players cheap. Every operation runs on the connection's loop, whose
// one thread alone serves it.
class WsSession : public WsConnection, public std::enable_shared_from_this<WsSession> {
    struct Posted {
        std::string bytes;
        bool framed;  // the unsent rest of a frame, else a text still to be framed
    };

public:
    WsSession(tcp::socket socket, std::shared_ptr<WsService> service,
              std::shared_ptr<Listener> listener, std::string remote)
        : socket_(std::move(socket)),
          service_(std::move(service)),
          listener_(std::move(listener)),
          id_(listener_->nextConnectionId()),
          remote_(std::move(remote)),
          parser_(service_->maxMessageBytes() != 0 ? service_->maxMessageBytes()
                                                   : listener_->limits().maxWsMessageBytes),
          loop_(static_cast<std::uint32_t>(listener_->loopOf(socket_.get_executor()))),
          wantedLoop_(loop_.load()) {}

    ~WsSession() override { listener_->connectionClosed(remote_); }

    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return remote_; }
    std::size_t queuedMessages() const override { return queued_.load(std::memory_order_relaxed); }

    void authenticated() override { endIdle(); }

    std::size_t loop() const override { return loop_.load(std::memory_order_relaxed); }
    void moveToLoop(std::size_t loop) override {
        net::post(executor(), [self = shared_from_this(), loop] { self->move(loop); });
    }

    // Called under the service's lock, often many times in a row for one connection: queue the
    // text and wake the loop once per batch.
    void sendText(std::string text) override {
        std::optional<net::any_io_executor> wake;
        {
            std::lock_guard lock(postedMutex_);
            queued_.fetch_add(1, std::memory_order_relaxed);
            posted_.push_back({std::move(text), false});
            wake = wakeLoop();
        }
        if (wake) {
            net::post(*wake, [self = shared_from_this()] { self->takePosted(); });
        }
    }

    // While the loop has nothing to write, the caller's flush() puts queued texts straight on
    // the socket: no hop to the connection's thread. Otherwise the loop takes them as usual.
    void queueText(std::string text) override {
        std::optional<net::any_io_executor> wake;
        {
            std::lock_guard lock(postedMutex_);
            queued_.fetch_add(1, std::memory_order_relaxed);
            posted_.push_back({std::move(text), false});
            if (!direct_) {
                wake = wakeLoop();
            }
        }
        if (wake) {
            net::post(*wake, [self = shared_from_this()] { self->takePosted(); });
        }
    }

    // The system call runs without postedMutex_ held, so the room logic queueing more texts for
    // this connection never waits for it; sending_ keeps one sender at a time.
    void flush() override {
        std::optional<net::any_io_executor> wake;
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
                wake = wakeLoop();
            }
        }
        if (wake) {
            net::post(*wake, [self = shared_from_this()] { self->takePosted(); });
        }
    }

    void close(std::string reason) override {
        flush();  // what was queued before the close goes out before the close frame
        net::post(executor(), [self = shared_from_this(), reason = std::move(reason)]() {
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
        parser_.feed(early);
        queueFrame(std::move(handshake));
        listener_->track(shared_from_this());
        beginIdle();
        opened_ = true;
        service_->onOpen(shared_from_this());
        if (!early.empty() && !parseGuarded()) {
            return;
        }
        waitReadable();
    }

private:
    static constexpr std::uint16_t kPolicyViolation = 1008;
    static constexpr std::uint16_t kTryAgainLater = 1013;

    // Until its service authenticates the peer, the listener may close this connection to make
    // room for a new one.
    void beginIdle() {
        idleTicket_ = listener_->idleBegan([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                net::post(self->executor(), [self] {
                    if (self->idleTicket_.load() != 0) {
                        self->beginClose(kTryAgainLater,
                                         "server busy: making room for another client",
                                         Queued::Drop);
                    }
                });
            }
        });
    }
    void endIdle() {
        if (const auto ticket = idleTicket_.exchange(0); ticket != 0) {
            listener_->idleEnded(ticket);
        }
    }

    void waitReadable() {
        if (finished_) {
            return;
        }
        socket_.async_wait(
            tcp::socket::wait_read,
            [self = shared_from_this(), generation = readGeneration_.load()](beast::error_code ec) {
                // A wait of the loop the connection has left: not ours to serve.
                if (generation == self->readGeneration_.load()) {
                    self->onReadable(ec);
                }
            });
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
            if (!closeSent_) {  // else draining until the peer goes
                parser_.feed(std::string_view(chunk, n));
                if (!parseGuarded()) {
                    return;
                }
            }
            // A read that did not fill the chunk emptied the socket: asking again would only
            // return "would block". Re-arming the wait reports anything that came since.
            if (n < sizeof chunk) {
                break;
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
        finish();
        return false;
    }

    // Serves every complete frame received so far, until the connection closes.
    void parse() {
        while (!closeSent_) {
            auto frame = parser_.next();
            if (!frame) {
                return;
            }
            switch (frame->kind) {
                case WsFrameParser::Kind::Text:
                    service_->onMessage(shared_from_this(), frame->payload);
                    break;
                case WsFrameParser::Kind::Ping:
                    // A peer that pings without reading would otherwise pile up pongs.
                    if (backlogTooLarge(frame->payload.size())) {
                        refuseSlowConsumer();
                        return;
                    }
                    queueFrame(WsFrameParser::encode(0xA, frame->payload));
                    break;
                case WsFrameParser::Kind::Pong:
                    break;
                case WsFrameParser::Kind::Close:
                    beginClose(frame->code, {});  // echoed
                    return;
                case WsFrameParser::Kind::Fault:
                    listener_->refuse(frame->refusal);
                    beginClose(frame->code, frame->reason);
                    return;
            }
        }
    }

    // Frames texts into non-blocking gather sends. Returns how many went out whole; a text the
    // kernel took in part becomes the unsent rest of its frame. On a full buffer or an error the
    // rest is left to the loop, whose write then finds any error itself.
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
                parts[2 * i].iov_len =
                    WsFrameParser::writeTextHeader(headers[i].data(), text.size());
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
                    cut.bytes = WsFrameParser::encode(0x1, cut.bytes).substr(sent);
                    cut.framed = true;
                    queued_.fetch_sub(1, std::memory_order_relaxed);
                }
                return done;
            }
        }
        return done;
    }

    // Only the loop writes from here on, until its queue runs dry again. The rest of a frame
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

    // The loop has nothing in flight: other threads may write straight to the socket again.
    void allowDirect() {
        if (closeSent_ || finished_ || writing_ || !outbox_.empty()) {
            return;
        }
        std::optional<net::any_io_executor> wake;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) {
                direct_ = true;
            } else {
                wake = wakeLoop();
            }
        }
        if (wake) {
            net::post(*wake, [self = shared_from_this()] { self->takePosted(); });
        }
    }

    // Under postedMutex_: the loop to wake for the texts posted, unless a wake is pending.
    std::optional<net::any_io_executor> wakeLoop() {
        if (wakePending_) {
            return std::nullopt;
        }
        wakePending_ = true;
        return listener_->loopExecutor(loop_.load(std::memory_order_relaxed));
    }

    net::any_io_executor executor() {
        std::lock_guard lock(postedMutex_);
        return listener_->loopExecutor(loop_.load(std::memory_order_relaxed));
    }

    // Hands the socket to another loop's thread, between two reads: the descriptor stays open
    // and registered with the new loop, the parser keeps any partial frame, and texts queued
    // meanwhile wait for the new loop. A connection that is writing moves once its write is done;
    // one that is closing stays.
    void move(std::size_t loop) {
        if (loop >= listener_->loopCount()) {
            return;
        }
        wantedLoop_ = static_cast<std::uint32_t>(loop);
        if (loop == loop_.load() || finished_ || closeSent_ || closeTimer_ || writing_) {
            return;
        }
        stopDirect();
        beast::error_code ec;
        const tcp::endpoint::protocol_type protocol = socket_.local_endpoint(ec).protocol();
        if (ec) {
            allowDirect();
            return;  // the connection is going: its wait reports it
        }
        readGeneration_.fetch_add(1);  // the wait pending now completes on the old loop
        const int descriptor = socket_.release(ec);
        tcp::socket moved(listener_->loopExecutor(loop));
        if (!ec) {
            moved.assign(protocol, descriptor, ec);
            if (ec) {
                ::close(descriptor);
            }
        }
        if (ec) {
            listener_->log().warn("ws_move_failed",
                                  {{"conn", std::to_string(id_)}, {"error", ec.message()}});
            finish();
            return;
        }
        moved.non_blocking(true, ec);
        const net::any_io_executor next = moved.get_executor();
        listener_->connectionMoved();
        {
            // From here on only the new loop's thread touches the connection.
            std::lock_guard lock(postedMutex_);
            socket_ = std::move(moved);
            loop_ = static_cast<std::uint32_t>(loop);
            wakePending_ = true;  // the resume below takes what was posted meanwhile
        }
        net::post(next, [self = shared_from_this()] {
            self->takePosted();
            self->allowDirect();
            self->waitReadable();
        });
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

    // A text stays counted in queued_ until its frame is on the wire, so a service sees the
    // whole backlog of a peer that stopped reading, not only what the loop has yet to frame.
    void enqueueText(const std::string& text) {
        if (closeSent_ || finished_) {
            queued_.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        if (backlogTooLarge(text.size())) {
            queued_.fetch_sub(1, std::memory_order_relaxed);
            refuseSlowConsumer();
            return;
        }
        queueFrame(WsFrameParser::encode(0x1, text), true);
    }

    bool backlogTooLarge(std::size_t more) const {
        const auto& limits = listener_->limits();
        return queuedBytes_ + more > limits.maxQueuedBytes ||
               queued_.load(std::memory_order_relaxed) > limits.maxQueuedMessages;
    }

    void refuseSlowConsumer() {
        listener_->refuse("slow_consumer");
        beginClose(kTryAgainLater, "too much unread data", Queued::Drop);
    }

    void queueFrame(std::string frame, bool text = false) {
        stopDirect();
        queuedBytes_ += frame.size();
        outbox_.push_back(std::move(frame));
        if (text) {
            ++outboxTexts_;
        }
        if (!writing_) {
            write();
        }
    }

    // Everything queued goes out in one gather write: under load that is one system call for
    // many events. The batch being written is never touched until the write completes.
    void write() {
        writing_ = true;
        inflight_.swap(outbox_);
        inflightTexts_ = outboxTexts_;
        outboxTexts_ = 0;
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
        queued_.fetch_sub(inflightTexts_, std::memory_order_relaxed);
        inflightTexts_ = 0;
        writing_ = false;
        if (ec) {
            dropOutbox();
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
        if (wantedLoop_ != loop_.load() && !closeSent_) {
            move(wantedLoop_);
            return;
        }
        if (closeSent_) {
            // The close frame is out: stop sending, read until the peer hangs up.
            beast::error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_send, ignored);
            armCloseTimer();
        }
    }

    // What was queued before the close (a refusal, an error) goes out before the close frame;
    // only a peer that does not read (`Queued::Drop`) loses its backlog, which is the problem.
    enum class Queued { Keep, Drop };
    void beginClose(std::uint16_t code, const std::string& reason, Queued queued = Queued::Keep) {
        if (closeSent_ || finished_) {
            return;
        }
        if (queued == Queued::Keep) {
            takePosted();  // may itself find the backlog too large and close
            if (closeSent_ || finished_) {
                return;
            }
        }
        closeSent_ = true;
        if (queued == Queued::Drop) {
            dropOutbox();
            for (const std::string& frame : inflight_) {
                queuedBytes_ += frame.size();
            }
        }
        // The rest of a frame the kernel took in part is on the wire already and must be
        // completed first.
        stopDirect();
        queueFrame(WsFrameParser::encode(0x8, WsFrameParser::closePayload(code, reason)));
        // The peer gets a bounded time to take the close frame and answer, also when it reads
        // nothing at all; for the service the connection is over now.
        armCloseTimer();
        tellServiceClosed();
    }

    void dropOutbox() {
        outbox_.clear();
        queued_.fetch_sub(outboxTexts_, std::memory_order_relaxed);
        outboxTexts_ = 0;
        queuedBytes_ = 0;
    }

    void tellServiceClosed() {
        if (opened_ && !serviceClosed_) {
            serviceClosed_ = true;
            service_->onClose(shared_from_this());
        }
    }

    void armCloseTimer() {
        if (closeTimer_) {
            return;
        }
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
        endIdle();
        tellServiceClosed();
    }

    tcp::socket socket_;
    std::shared_ptr<WsService> service_;
    std::shared_ptr<Listener> listener_;
    std::uint64_t id_;
    std::string remote_;
    WsFrameParser parser_;  // holds no memory while the connection is idle
    // The loop serving the connection; changes only on a move, under postedMutex_.
    std::atomic<std::uint32_t> loop_;
    std::uint32_t wantedLoop_;  // the loop a move was asked for
    // Counts moves: a wait armed on a loop the connection has left is ignored.
    std::atomic<std::uint32_t> readGeneration_{0};
    std::mutex postedMutex_;
    std::vector<Posted> posted_;  // from other threads, for the loop
    bool wakePending_ = false;
    std::condition_variable sendDone_;
    bool sending_ = false;  // another thread is in a direct send
    bool direct_ = false;   // other threads may send on the socket themselves (under postedMutex_)
    std::vector<std::string> outbox_;    // frames waiting for the next write
    std::vector<std::string> inflight_;  // frames of the write in progress
    std::size_t queuedBytes_ = 0;
    std::size_t outboxTexts_ = 0;    // texts among the frames in outbox_
    std::size_t inflightTexts_ = 0;  // and in inflight_
    std::atomic<std::size_t> queued_{0};
    std::atomic<std::uint64_t> idleTicket_{
        0};  // set and cleared from the service's threads too  // texts not yet on the wire
    std::unique_ptr<net::steady_timer> closeTimer_;
    bool writing_ = false;
    bool closeSent_ = false;
    bool opened_ = false;
    bool serviceClosed_ = false;
    bool finished_ = false;
};

}  // namespace

void startWsSession(tcp::socket socket, std::shared_ptr<WsService> service,
                    std::shared_ptr<Listener> listener, std::string handshake, std::string early,
                    std::string remote) {
    auto session = std::make_shared<WsSession>(std::move(socket), std::move(service),
                                               std::move(listener), std::move(remote));
    session->run(std::move(handshake), std::move(early));
}

}  // namespace ludo::server
