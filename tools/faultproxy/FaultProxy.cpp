/*
 * Forwards TCP connections to a target server and puts delays and faults on them. Each accepted
 * client gets a Link with two pipes, and in each pipe data goes round read(), received(), kick()
 * and written(), waiting in a queue until it is due. Control lines pass through handleLine() and
 * execute(), scheduled and random faults through timers, and both end in Link::apply(). Everything
 * runs in handlers of one io_context and no state is locked, so a single thread has to run it.
 * Links and control sessions refer back to the proxy, which must outlive their handlers.
 */
#include "FaultProxy.h"

#include <algorithm>
#include <array>
#include <deque>
#include <sstream>

namespace ludo::faultproxy {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
// Reading pauses while this much waits to be written one way, so a slow side never makes the
// proxy hold an unbounded amount.
constexpr std::size_t kMaxQueued = 1 << 20;
// After a FIN cut, a side that never closes its end is closed anyway.
constexpr auto kFinLinger = std::chrono::seconds(5);

// "GET /realtime?x HTTP/1.1" gives "/realtime"; anything else gives nothing.
std::string requestPath(const char* data, std::size_t size) {
    const std::string_view text(data, std::min<std::size_t>(size, 2048));
    const auto space = text.find(' ');
    // A method is 1 to 10 capital letters, so traffic that isn't HTTP is mostly turned away here
    // and simply has no path.
    if (space == std::string_view::npos || space == 0 || space > 10) {
        return {};
    }
    for (std::size_t i = 0; i < space; ++i) {
        if (text[i] < 'A' || text[i] > 'Z') {
            return {};
        }
    }
    // The path must end inside these bytes, or it counts as unknown. In "GET /chat?id=1" the space
    // is at 3 and the end at 9, which gives the 5 characters "/chat". Testing npos first also
    // guarantees that text[space + 1] exists.
    const auto end = text.find_first_of(" ?\r\n", space + 1);
    if (end == std::string_view::npos || text[space + 1] != '/') {
        return {};
    }
    return std::string(text.substr(space + 1, end - space - 1));
}
}  // namespace

// One proxied connection: the client's socket, the server's, and one pipe each way.
class Link : public std::enable_shared_from_this<Link> {
public:
    Link(FaultProxy& proxy, asio::io_context& io, int index, tcp::socket client)
        : proxy_(proxy),
          index_(index),
          client_(std::move(client)),
          server_(io),
          toServer_(client_, server_, io, true),
          toClient_(server_, client_, io, false),
          finTimer_(io) {}

    int index() const { return index_; }
    const std::string& path() const { return path_; }

    void start(const tcp::endpoint& target) {
        // The handler's shared_ptr keeps the Link alive; the proxy itself holds weak references.
        // The same capture in the later handlers means a Link lives as long as some operation or
        // timer is pending.
        server_.async_connect(target, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) {
                self->proxy_.log("conn=" + std::to_string(self->index_) +
                                 " server unreachable: " + ec.message());
                self->abort(true);
                return;
            }
            boost::system::error_code ignored;
            self->client_.set_option(tcp::no_delay(true), ignored);
            self->server_.set_option(tcp::no_delay(true), ignored);
            self->connected_ = true;
            // Forwarding starts once the server is connected, so path() is still empty before then
            // and a path target can't match this link.
            self->read(self->toServer_);
            self->read(self->toClient_);
        });
    }

    void apply(const Action& action) {
        if (cut_) {
            return;  // a cut connection takes no more faults
        }
        proxy_.log("fault conn=" + std::to_string(index_) +
                   " path=" + (path_.empty() ? "-" : path_) + " action=" + describe(action));
        if (const auto* cut = std::get_if<Cut>(&action)) {
            cut->reset ? abort(true) : finish();
        } else if (std::holds_alternative<HalfOpen>(action)) {
            // Both sockets stay open, so neither end is told anything. The flag is not cleared
            // again: a later resume has no effect, because kick() returns at once.
            halfOpen_ = true;
            for (Pipe* pipe : {&toServer_, &toClient_}) {
                pipe->queue.clear();
                pipe->queued = 0;
                pipe->timer.cancel();
                read(*pipe);  // keep draining, so nothing ever pushes back
            }
        } else if (const auto* stall = std::get_if<Stall>(&action)) {
            // A stall holds back writes while reads go on until the queue is full. A new stall
            // replaces the old end time, even with an earlier one, and kick() sets any waiting
            // timer to it.
            stallUntil_ = Clock::now() + stall->duration;
            kick(toServer_);
            kick(toClient_);
        } else if (std::holds_alternative<Resume>(action)) {
            // With the stall ended now, kick() again waits only for each chunk's own due time.
            stallUntil_ = Clock::now();
            kick(toServer_);
            kick(toClient_);
        }
    }

    bool closed() const { return !client_.is_open() && !server_.is_open(); }

    std::string state() const {
        std::string s;
        // The cases run from most to least final, so a half-open link reads "half-open" even
        // during a stall. "closing" is a FIN cut still waiting for a socket to close.
        if (closed()) {
            s = cut_ ? (cutByReset_ ? "cut-rst" : "cut-fin") : "closed";
        } else if (cut_) {
            s = "closing";
        } else if (halfOpen_) {
            s = "half-open";
        } else if (Clock::now() < stallUntil_) {
            s = "stalled";
        } else {
            s = connected_ ? "open" : "connecting";
        }
        // toClient_ reads from the server, so its end means the server closed; toServer_ tells the
        // same of the client.
        if (halfOpen_ && toClient_.ended) {
            s += ",server-closed";
        }
        if (halfOpen_ && toServer_.ended) {
            s += ",client-closed";
        }
        return s;
    }

private:
    struct Chunk {
        std::vector<char> data;
        // The earliest time this chunk may be written.
        Clock::time_point due;
    };
    // One direction of a link. At most one read and one write are outstanding, marked by `reading`
    // and `writing`; `queued` counts the bytes in `queue`, including the chunk being written.
    struct Pipe {
        Pipe(tcp::socket& f, tcp::socket& t, asio::io_context& io, bool up)
            : from(f), to(t), timer(io), upstream(up) {}
        tcp::socket& from;
        tcp::socket& to;
        std::deque<Chunk> queue;
        std::size_t queued = 0;
        asio::steady_timer timer;
        std::array<char, 16384> buffer{};
        Clock::time_point lastDue{};
        bool upstream;
        bool reading = false;
        bool writing = false;
        bool ended = false;  // `from` sent FIN or failed
        bool finSent = false;
    };

    void read(Pipe& pipe) {
        // There is one buffer per pipe, so a second read at the same time would overwrite the
        // first.
        if (pipe.reading || pipe.ended || !pipe.from.is_open()) {
            return;
        }
        // The limit is tested before a read, so one more buffer can go over it: at most 1,048,575
        // + 16,384 bytes. Half-open and cut links throw away what they read and need no limit.
        if (!halfOpen_ && !cut_ && pipe.queued >= kMaxQueued) {
            return;  // resumed when the writer drains the queue
        }
        pipe.reading = true;
        pipe.from.async_read_some(
            asio::buffer(pipe.buffer),
            [self = shared_from_this(), &pipe](boost::system::error_code ec, std::size_t n) {
                // Cleared before received(), which may start the next read itself.
                pipe.reading = false;
                self->received(pipe, ec, n);
            });
    }

    void received(Pipe& pipe, boost::system::error_code ec, std::size_t n) {
        if (ec) {
            pipe.ended = true;
            if (cut_) {
                // After a FIN cut this is the peer closing its end, which finish() was waiting
                // for.
                closeSocket(pipe.from);
            } else if (halfOpen_) {
                // Nothing crosses over, not even the close: the other side must find out alone.
            } else if (ec == asio::error::eof) {
                kick(pipe);  // the FIN follows the data still queued
            } else if (ec != asio::error::operation_aborted) {
                // A real error such as a reset is passed on as a reset to both sides, and state()
                // then reads "cut-rst". An aborted read comes from closing the socket here and
                // needs no answer.
                abort(true);
            }
            return;
        }
        if (cut_ || halfOpen_) {
            read(pipe);  // discarded
            return;
        }
        if (pipe.upstream && path_.empty() && !sniffed_) {
            // Only the first chunk from the client is examined. If the request line is split over
            // several chunks, the path stays empty for the whole connection.
            sniffed_ = true;
            path_ = requestPath(pipe.buffer.data(), n);
        }
        Chunk chunk{{pipe.buffer.begin(), pipe.buffer.begin() + static_cast<std::ptrdiff_t>(n)},
                    Clock::now() + proxy_.delayForNextChunk()};
        // A chunk read at 0 ms with a 200 ms delay is due at 200; one read at 10 ms with a 100 ms
        // delay would be due at 110 and is moved to 200.
        chunk.due = std::max(chunk.due, pipe.lastDue);  // jitter never reorders bytes
        pipe.lastDue = chunk.due;
        pipe.queued += n;
        pipe.queue.push_back(std::move(chunk));
        kick(pipe);
        read(pipe);
    }

    // Moves a pipe one step on: send the FIN, wait, or write the front chunk. It may be called at
    // any time, since it does nothing during a write and written() calls it again afterwards.
    void kick(Pipe& pipe) {
        if (cut_ || halfOpen_ || pipe.writing || !pipe.to.is_open()) {
            return;
        }
        if (pipe.queue.empty()) {
            // The source's FIN is passed on after the last queued chunk, and `finSent` keeps it to
            // one. The other direction may still carry data, so the sockets are closed only when
            // both have finished.
            if (pipe.ended && !pipe.finSent) {
                pipe.finSent = true;
                boost::system::error_code ignored;
                pipe.to.shutdown(tcp::socket::shutdown_send, ignored);
                if (toServer_.finSent && toClient_.finSent) {
                    closeBoth();
                }
            }
            return;
        }
        const auto now = Clock::now();
        // The later of the two times counts: with a chunk due in 50 ms and a stall ending in 1500
        // ms, the write waits 1500 ms.
        const auto wake = std::max(pipe.queue.front().due, stallUntil_);
        if (wake > now) {
            // Setting a new expiry cancels an earlier wait, whose handler then gets an error and
            // does nothing, so repeated calls leave one live wait.
            pipe.timer.expires_at(wake);
            pipe.timer.async_wait([self = shared_from_this(), &pipe](boost::system::error_code ec) {
                if (!ec) {
                    self->kick(pipe);
                }
            });
            return;
        }
        pipe.writing = true;
        asio::async_write(
            pipe.to, asio::buffer(pipe.queue.front().data),
            [self = shared_from_this(), &pipe](boost::system::error_code ec, std::size_t) {
                pipe.writing = false;
                self->written(pipe, ec);
            });
    }

    void written(Pipe& pipe, boost::system::error_code ec) {
        // HalfOpen has emptied the queue by now, so front() and pop_front() below must not be
        // reached.
        if (cut_ || halfOpen_) {
            return;
        }
        if (ec) {
            abort(true);
            return;
        }
        pipe.queued -= pipe.queue.front().data.size();
        pipe.queue.pop_front();
        // Restarts a read that stopped at the limit.
        if (!pipe.reading && pipe.queued < kMaxQueued) {
            read(pipe);
        }
        kick(pipe);
    }

    // RST both ways: linger 0 makes close() abortive.
    void abort(bool byCommand) {
        // Set before the sockets close, so that handlers of the operations this aborts see the cut
        // and start nothing new.
        cut_ = cut_ || byCommand;
        cutByReset_ = true;
        for (tcp::socket* socket : {&client_, &server_}) {
            boost::system::error_code ignored;
            if (socket->is_open()) {
                socket->set_option(asio::socket_base::linger(true, 0), ignored);
                socket->close(ignored);
            }
        }
        cancelTimers();
    }

    // FIN both ways; each socket is closed once its peer has closed too (or after a while), so
    // unread data never turns the FIN into a reset.
    void finish() {
        // From here kick() and written() return at once, so chunks still waiting in the queues are
        // dropped, not sent ahead of the FIN.
        cut_ = true;
        cutByReset_ = false;
        cancelTimers();
        for (Pipe* pipe : {&toServer_, &toClient_}) {
            boost::system::error_code ignored;
            pipe->to.shutdown(tcp::socket::shutdown_send, ignored);
            // A side that has already closed needs no more waiting. From the other, reads go on
            // and discard data until its FIN arrives and received() closes the socket.
            if (pipe->ended) {
                closeSocket(pipe->from);
            } else if (!pipe->reading) {
                read(*pipe);
            }
        }
        finTimer_.expires_after(kFinLinger);
        finTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) {
                self->closeBoth();
            }
        });
    }

    void closeSocket(tcp::socket& socket) {
        boost::system::error_code ignored;
        socket.close(ignored);
        // With both sockets closed the linger timer has no more use; cancelling it lets go of the
        // Link its handler holds.
        if (closed()) {
            finTimer_.cancel();
        }
    }

    void closeBoth() {
        closeSocket(client_);
        closeSocket(server_);
        cancelTimers();
    }

    void cancelTimers() {
        toServer_.timer.cancel();
        toClient_.timer.cancel();
    }

    FaultProxy& proxy_;
    int index_;
    tcp::socket client_;
    tcp::socket server_;
    // The pipes hold references to the two sockets above, and handlers hold references to the
    // pipes, so a Link must stay at one address.
    Pipe toServer_;
    Pipe toClient_;
    asio::steady_timer finTimer_;
    std::string path_;
    Clock::time_point stallUntil_{};
    bool connected_ = false;
    bool sniffed_ = false;
    bool halfOpen_ = false;
    bool cut_ = false;
    bool cutByReset_ = false;

    friend class FaultProxy;
};

FaultProxy::FaultProxy(asio::io_context& io, ProxyOptions options)
    : io_(io),
      options_(std::move(options)),
      acceptor_(io, options_.listen),
      random_(options_.seed) {
    if (options_.control) {
        controlAcceptor_.emplace(io, *options_.control);
        acceptControl();
    }
    accept();
}

FaultProxy::~FaultProxy() = default;

// Asks the socket, so it gives the port actually bound even when the options asked for port 0.
std::uint16_t FaultProxy::port() const {
    return acceptor_.local_endpoint().port();
}

std::uint16_t FaultProxy::controlPort() const {
    return controlAcceptor_ ? controlAcceptor_->local_endpoint().port() : 0;
}

void FaultProxy::log(const std::string& line) const {
    if (options_.log) {
        options_.log(line);
    }
}

std::chrono::milliseconds FaultProxy::delayForNextChunk() {
    // Without jitter no random number is drawn. Jitter and random faults share one generator, so
    // the same seed repeats a run only if the draws come in the same order.
    if (options_.jitter.count() == 0) {
        return options_.latency;
    }
    // Latency 150 with jitter 50 gives 100 to 200 ms; latency 20 with jitter 50 gives -30 to 70,
    // and negative results become 0. The jitter must not be negative, as the distribution needs
    // its bounds in order.
    std::uniform_int_distribution<long> spread(-options_.jitter.count(), options_.jitter.count());
    return std::max(std::chrono::milliseconds(0),
                    options_.latency + std::chrono::milliseconds(spread(random_)));
}

void FaultProxy::accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (!ec) {
            startLink(std::move(socket));
        } else if (ec == asio::error::operation_aborted) {
            return;
        } else {
            log("accept failed: " + ec.message());  // out of descriptors: keep serving
        }
        accept();
    });
}

void FaultProxy::startLink(tcp::socket client) {
    // Entries stay in links_ after their connection ends, so an index is never given out twice.
    const int index = static_cast<int>(links_.size()) + 1;
    auto link = std::make_shared<Link>(*this, io_, index, std::move(client));
    links_.push_back(link);
    log("accepted conn=" + std::to_string(index));
    link->start(options_.target);
    scheduleRules(link);
}

void FaultProxy::scheduleRules(const std::shared_ptr<Link>& link) {
    auto at = [this, weak = std::weak_ptr<Link>(link)](std::chrono::milliseconds after,
                                                       Action action) {
        // The handler holds its own timer, which would otherwise be cancelled on leaving this
        // lambda. The link is held weakly, so a pending rule doesn't prolong it and does nothing
        // once it is gone.
        auto timer = std::make_shared<asio::steady_timer>(io_, after);
        timer->async_wait([timer, weak, action](boost::system::error_code ec) {
            if (auto alive = weak.lock(); alive && !ec) {
                alive->apply(action);
            }
        });
    };
    for (const auto& rule : options_.rules) {
        if (rule.connection == 0 || rule.connection == link->index()) {
            at(rule.after, rule.action);
        }
    }
    // A rate of 0 draws nothing; a rate of 1 hits every connection, as the draw stays below 1.
    if (options_.randomFaultRate > 0 &&
        std::uniform_real_distribution<double>(0, 1)(random_) < options_.randomFaultRate) {
        const Action choices[] = {Cut{true}, Cut{false}, HalfOpen{},
                                  Stall{std::chrono::milliseconds(3000)}};
        // Both ends are included, so 0 to 3 must match the four entries of `choices`.
        const auto pick = std::uniform_int_distribution<std::size_t>(0, 3)(random_);
        const auto when =
            std::uniform_int_distribution<long>(0, options_.randomWindow.count())(random_);
        at(std::chrono::milliseconds(when), choices[pick]);
    }
}

std::vector<std::shared_ptr<Link>> FaultProxy::matching(const Target& target) {
    std::vector<std::shared_ptr<Link>> out;
    for (const auto& weak : links_) {
        auto link = weak.lock();
        if (!link || link->closed()) {
            continue;
        }
        const bool hit =
            target.kind == Target::Kind::All ||
            (target.kind == Target::Kind::Index && link->index() == target.index) ||
            (target.kind == Target::Kind::Path && link->path().rfind(target.path, 0) == 0);
        if (hit) {
            out.push_back(std::move(link));
        }
    }
    return out;
}

std::string FaultProxy::listing() {
    std::ostringstream out;
    out << "ok " << links_.size() << " accepted";
    for (std::size_t i = 0; i < links_.size(); ++i) {
        auto link = links_[i].lock();
        // An example is "ok 2 accepted | 1 /chat open | 2 - connecting". Once a Link is destroyed
        // its path and kind of cut are gone, and it shows as "-" and "closed".
        out << " | " << (i + 1) << " " << (link && !link->path().empty() ? link->path() : "-")
            << " " << (link ? link->state() : "closed");
    }
    return out.str();
}

std::string FaultProxy::execute(const Command& command) {
    if (std::holds_alternative<List>(command.action)) {
        return listing();
    }
    if (const auto* latency = std::get_if<SetLatency>(&command.action)) {
        // Applies to chunks read from now on, on every link. Queued chunks keep their due times,
        // and with a lower latency new ones still wait behind them.
        options_.latency = latency->latency;
        options_.jitter = latency->jitter;
        log("latency " + std::to_string(latency->latency.count()) + " ms, jitter " +
            std::to_string(latency->jitter.count()) + " ms");
        return "ok";
    }
    const auto links = matching(command.target);
    if (links.empty()) {
        return "error no open connection matches";
    }
    std::string applied;
    // `links` holds shared pointers, so no link can vanish while its fault is applied.
    for (const auto& link : links) {
        link->apply(command.action);
        applied += " " + std::to_string(link->index());
    }
    return "ok" + applied;
}

std::string FaultProxy::handleLine(const std::string& line) {
    const auto parsed = parseCommand(line);
    if (!parsed.command) {
        log("refused command \"" + line + "\": " + parsed.error);
        return "error " + parsed.error;
    }
    return execute(*parsed.command);
}

// One control connection: a line in, one reply line out, until the client closes.
class ControlSession : public std::enable_shared_from_this<ControlSession> {
public:
    // A session has no other owner than its pending handler, so it ends, closing its socket, as
    // soon as a handler starts no further operation.
    ControlSession(FaultProxy& proxy, tcp::socket socket)
        : proxy_(proxy), socket_(std::move(socket)) {}

    void next() {
        asio::async_read_until(
            socket_, input_, '\n',
            [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                self->lineRead(ec, n);
            });
    }

private:
    void lineRead(boost::system::error_code ec, std::size_t n) {
        if (ec) {
            // The buffer filled up without a newline.
            if (ec == asio::error::not_found) {
                proxy_.log("control line too long; connection closed");
            }
            return;
        }
        // The buffer may already hold the start of the next line, so exactly n bytes are taken and
        // the rest stays for the next read.
        std::string line(asio::buffers_begin(input_.data()),
                         asio::buffers_begin(input_.data()) + static_cast<std::ptrdiff_t>(n));
        input_.consume(n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        // Kept in a member because the buffer must last until the write completes. The next line
        // is read only after that, so one reply at a time is enough.
        reply_ = proxy_.handleLine(line) + "\n";
        asio::async_write(socket_, asio::buffer(reply_),
                          [self = shared_from_this()](boost::system::error_code wec, std::size_t) {
                              if (!wec) {
                                  self->next();
                              }
                          });
    }

    FaultProxy& proxy_;
    tcp::socket socket_;
    asio::streambuf input_{4096};  // a longer line is refused, never buffered
    std::string reply_;
};

void FaultProxy::acceptControl() {
    controlAcceptor_->async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        // Checked first, because the proxy may be gone when its acceptor is aborted; other errors
        // go on to the next accept.
        if (ec == asio::error::operation_aborted) {
            return;
        }
        if (!ec) {
            std::make_shared<ControlSession>(*this, std::move(socket))->next();
        }
        acceptControl();
    });
}

}  // namespace ludo::faultproxy
