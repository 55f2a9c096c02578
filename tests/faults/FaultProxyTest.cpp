// The fault proxy on its own, over real loopback sockets: an echo server behind it, a plain
// socket client in front, and the faults the scenarios rely on.

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio.hpp>

#include <cerrno>
#include <future>
#include <mutex>
#include <thread>

#include "FaultProxy.h"

namespace ludo::faultproxy {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Echoes every byte; remembers how each of its connections ended ("eof" or "reset").
class EchoServer {
public:
    // Port 0 lets the system pick a free one, which endpoint() can report at once because the
    // acceptor is bound here. Connections are served only while the io_context runs.
    explicit EchoServer(asio::io_context& io)
        : acceptor_(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        accept();
    }
    tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }
    // Returns a copy under the lock, since the test thread asks while the io thread may be adding
    // an ending.
    std::vector<std::string> endings() {
        std::lock_guard lock(mutex_);
        return endings_;
    }

private:
    // Lives only through the shared pointers held by its pending handlers. Once a read or write
    // fails, no new handler is queued, the last pointer goes and the socket closes with it.
    struct Conn : std::enable_shared_from_this<Conn> {
        explicit Conn(tcp::socket s, EchoServer& o) : socket(std::move(s)), owner(o) {}
        void read() {
            socket.async_read_some(
                asio::buffer(buffer),
                [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                    if (ec) {
                        std::lock_guard lock(self->owner.mutex_);
                        // Anything but an orderly end counts as "reset", whatever the exact error
                        // was.
                        self->owner.endings_.push_back(ec == asio::error::eof ? "eof" : "reset");
                        return;
                    }
                    // The next read starts only after all n bytes are written back, so the one
                    // buffer is never overwritten while it is being sent.
                    asio::async_write(self->socket, asio::buffer(self->buffer, n),
                                      [self](boost::system::error_code wec, std::size_t) {
                                          if (!wec) {
                                              self->read();
                                          }
                                      });
                });
        }
        tcp::socket socket;
        EchoServer& owner;
        std::array<char, 4096> buffer{};
    };
    // Takes one connection and then queues itself again; the first accept error ends the chain.
    void accept() {
        acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            if (!ec) {
                std::make_shared<Conn>(std::move(socket), *this)->read();
                accept();
            }
        });
    }
    tcp::acceptor acceptor_;
    std::mutex mutex_;
    std::vector<std::string> endings_;
};

// A blocking client socket whose every wait is bounded.
class Client {
public:
    explicit Client(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("connect failed");
        }
        // Without this, small sends could be held back and merged by the kernel, which would blur
        // timing and chunk boundaries in the latency test.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion; otherwise SIGPIPE
    // would end the whole test program.
    void send(const std::string& text) {
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // What comes within `limit`: data, "" for an orderly end, or nothing at all.
    struct Read {
        enum class Kind { Data, End, Reset, Nothing } kind = Kind::Nothing;
        std::string data;
    };
    // A timeout gives Nothing. A reset also wakes poll, and recv then returns -1, which is how
    // Reset is told apart from End, where recv returns 0.
    Read read(std::chrono::milliseconds limit) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) {
            return {};
        }
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            return {Read::Kind::Data, std::string(buffer, static_cast<std::size_t>(n))};
        }
        return {n == 0 ? Read::Kind::End : Read::Kind::Reset, {}};
    }
    // Waits in slices of 100 ms until enough has come, the connection ends or the limit passes.
    // The result can be shorter than size, or longer when one recv brings extra bytes, so callers
    // compare the text itself.
    std::string readExactly(std::size_t size, std::chrono::milliseconds limit = 30s) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (out.size() < size && std::chrono::steady_clock::now() < until) {
            auto r = read(100ms);
            if (r.kind == Read::Kind::Data) {
                out += r.data;
            } else if (r.kind != Read::Kind::Nothing) {
                break;
            }
        }
        return out;
    }
    // Data that arrives before the end is dropped. Nothing is returned if the connection is still
    // open at the limit.
    Read readEnd(std::chrono::milliseconds limit = 30s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            auto r = read(100ms);
            if (r.kind == Read::Kind::End || r.kind == Read::Kind::Reset) {
                return r;
            }
        }
        return {};
    }

private:
    int fd_ = -1;
};

// Puts the proxy between a Client and the echo server, with both ends of the proxy served by one
// io thread. A test calls start() once before it uses port(), command() or echoed().
class ProxyFixture : public ::testing::Test {
protected:
    // Overwrites listen, target and log, and keeps the caller's other settings such as latency,
    // seed and rules.
    void start(ProxyOptions options = {}) {
        options.listen = tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0);
        options.target = echo_.endpoint();
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_ += line + "\n";
        };
        // The proxy is built before the thread starts, so its construction cannot race with
        // handlers already running on io_.
        proxy_.emplace(io_, options);
        thread_ = std::thread([this] { io_.run(); });
    }
    void TearDown() override {
        // Pending accepts would keep run() from returning, so the stop has to come before the
        // join.
        io_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::string command(const std::string& line) {
        std::promise<std::string> reply;
        // The line is handled on the io thread, which also runs the proxy's connections, so the
        // test does not touch them from a second thread. Capturing by reference works because
        // get() blocks until the reply is set.
        asio::post(io_, [&] { reply.set_value(proxy_->handleLine(line)); });
        return reply.get_future().get();
    }
    std::uint16_t port() { return proxy_->port(); }
    // A connection that has carried one echo, so the proxy has it linked up.
    std::unique_ptr<Client> echoed(const std::string& first = "hello") {
        auto client = std::make_unique<Client>(port());
        client->send(first);
        EXPECT_EQ(client->readExactly(first.size()), first);
        return client;
    }

    // Declared before the echo server and the proxy, which use it, so that it is destroyed after
    // them.
    asio::io_context io_;
    EchoServer echo_{io_};
    std::optional<FaultProxy> proxy_;
    std::thread thread_;
    std::mutex logMutex_;
    std::string log_;
};

TEST(FaultCommands, LinesAndRulesAreParsedOrRefusedWithAReason) {
    const std::pair<const char*, const char*> good[] = {
        {"cut 2 rst", "cut-rst"},
        {"cut all fin", "cut-fin"},
        {"half-open path=/chat", "half-open"},
        {"stall 3 1500", "stall-1500ms"},
        {"resume all", "resume"},
        {"latency 150 50", "latency-150ms-jitter-50ms"},
        {"list", "list"},
    };
    for (const auto& [line, action] : good) {
        SCOPED_TRACE(line);
        const auto parsed = parseCommand(line);
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(describe(parsed.command->action), action);
    }
    // Covers missing parts, numbers below the allowed range, trailing characters as in "2x", a
    // path without its leading slash, and 99999999999, which does not fit in 32 bits.
    const char* bad[] = {"",
                         "cut",
                         "cut 0 rst",
                         "cut 2 maybe",
                         "cut 2",
                         "cut -1 rst",
                         "cut 2x rst",
                         "stall 1 -5",
                         "stall 1",
                         "latency 10",
                         "list x",
                         "half-open path=chat",
                         "explode 1",
                         "half-open 1 2",
                         "stall 1 99999999999"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const auto parsed = parseCommand(line);
        EXPECT_FALSE(parsed.command);
        EXPECT_FALSE(parsed.error.empty());
    }
    // A rule is a connection number, a delay in seconds and a command without its target: 1.5
    // becomes 1500 ms. The star is stored as connection 0, while a literal 0 is refused below.
    const auto rule = parseRule("2 1.5 cut rst");
    ASSERT_TRUE(rule.rule) << rule.error;
    EXPECT_EQ(rule.rule->connection, 2);
    EXPECT_EQ(rule.rule->after, 1500ms);
    EXPECT_EQ(parseRule("* 0 half-open").rule->connection, 0);
    for (const char* text :
         {"0 1 cut rst", "2 -1 cut rst", "2 nan cut rst", "2 1", "2 1s cut fin", "2 1 list"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseRule(text).rule);
    }
}

TEST_F(ProxyFixture, LatencyDelaysEveryChunkAndJitterNeverReordersBytes) {
    ProxyOptions options;
    options.latency = 60ms;
    options.jitter = 50ms;
    options.seed = 7;
    start(options);
    Client client(port());
    // Taken before the send so that both crossings are measured: at the least 60 - 50 = 10 ms
    // there and 10 ms back, hence the 20 ms below.
    const auto before = std::chrono::steady_clock::now();
    client.send("ping");
    EXPECT_EQ(client.readExactly(4), "ping");
    // Each way at least latency - jitter: a lower bound, which a loaded machine cannot break.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
    // Numbered pieces make a swap visible: if "7," overtook "6,", the echoed text would differ
    // from what was sent.
    std::string sent;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = std::to_string(i) + ",";
        sent += piece;
        client.send(piece);
    }
    EXPECT_EQ(client.readExactly(sent.size()), sent);
}

TEST_F(ProxyFixture, CutsResetOrCloseBothSidesAndLeaveOtherConnectionsAlone) {
    start();
    struct Case {
        const char* how;
        Client::Read::Kind clientSees;
        const char* serverSees;
    };
    const Case cases[] = {{"rst", Client::Read::Kind::Reset, "reset"},
                          {"fin", Client::Read::Kind::End, "eof"}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto victim = echoed();
        auto bystander = echoed();
        // Each round opens two connections, numbered in the order they were made. The first round
        // cuts 1 and spares 2; the second cuts 3 and spares 4.
        index += 2;
        EXPECT_EQ(command("cut " + std::to_string(index - 1) + " " + c.how),
                  "ok " + std::to_string(index - 1));
        EXPECT_EQ(victim->readEnd().kind, c.clientSees);
        bystander->send("still here");
        EXPECT_EQ(bystander->readExactly(10), "still here");
        // The server's side ended the same way.
        bool seen = false;
        // The echo server records its ending on the io thread, possibly after the client has seen
        // its own, so this polls for about 3 seconds.
        for (int i = 0; i < 300 && !seen; ++i) {
            const auto endings = echo_.endings();
            seen = std::count(endings.begin(), endings.end(), c.serverSees) > 0;
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(seen);
    }
    // No connection has this number, so the command must report an error instead of an empty
    // success.
    EXPECT_EQ(command("cut 99 rst"), "error no open connection matches");
}

TEST_F(ProxyFixture, HalfOpenForwardsNothingAndClosesNothing) {
    start();
    auto client = echoed();
    EXPECT_EQ(command("half-open 1"), "ok 1");
    client->send("lost in the void");
    // Neither data nor an end: the client's socket stays open and silent.
    EXPECT_EQ(client->read(500ms).kind, Client::Read::Kind::Nothing);
    EXPECT_TRUE(echo_.endings().empty());  // and the server saw no close either
    // The dash is the path column: this connection's first bytes were "hello", which is no HTTP
    // request line.
    EXPECT_NE(command("list").find("1 - half-open"), std::string::npos);
    // A half-open connection takes a later cut: the scenario's clean-up.
    EXPECT_EQ(command("cut 1 rst"), "ok 1");
    EXPECT_EQ(client->readEnd().kind, Client::Read::Kind::Reset);
}

TEST_F(ProxyFixture, StallHoldsDataUntilItEndsOrIsResumed) {
    start();
    auto client = echoed();
    // Ten minutes is far beyond the 30 seconds readExactly() waits, so the bytes can arrive in
    // time only through the resume.
    EXPECT_EQ(command("stall 1 600000"), "ok 1");
    client->send("held");
    EXPECT_EQ(client->read(300ms).kind, Client::Read::Kind::Nothing);
    EXPECT_NE(command("list").find("1 - stalled"), std::string::npos);
    EXPECT_EQ(command("resume 1"), "ok 1");
    EXPECT_EQ(client->readExactly(4), "held");
}

TEST_F(ProxyFixture, ScheduleAndPathTargetOnlyTheirConnections) {
    ProxyOptions options;
    // Resets the second connection as soon as it is made. The order in which the clients below
    // connect therefore matters: first is 1, second is 2, chat is 3 and realtime is 4.
    options.rules.push_back(*parseRule("2 0 cut rst").rule);
    start(options);
    auto first = echoed();
    // Built directly, since echoed() would expect a reply that the reset prevents.
    Client second(port());
    EXPECT_EQ(second.readEnd().kind, Client::Read::Kind::Reset);
    // The proxy picks the path out of the request line as it passes; the echo server just sends
    // the text back. The query is not part of the path, so "/realtime?v=1" is listed as /realtime.
    auto chat = echoed("GET /chat HTTP/1.1\r\n\r\n");
    auto realtime = echoed("GET /realtime?v=1 HTTP/1.1\r\n\r\n");
    EXPECT_EQ(command("cut path=/chat fin"), "ok 3");
    EXPECT_EQ(chat->readEnd().kind, Client::Read::Kind::End);
    // One survivor has no path and the other a different one, so neither may match path=/chat.
    for (Client* alive : {first.get(), realtime.get()}) {
        alive->send("ok?");
        EXPECT_EQ(alive->readExactly(3), "ok?");
    }
    const std::string list = command("list");
    EXPECT_NE(list.find("4 /realtime open"), std::string::npos) << list;
    std::lock_guard lock(logMutex_);
    EXPECT_NE(log_.find("fault conn=2 path=- action=cut-rst"), std::string::npos) << log_;
    EXPECT_NE(log_.find("fault conn=3 path=/chat action=cut-fin"), std::string::npos) << log_;
}

TEST_F(ProxyFixture, RandomFaultsFollowTheSeed) {
    // Every connection gets a fault at once; which one is the seed's choice, so two proxies with
    // one seed do the same to the same connections.
    auto faultsWith = [](std::uint32_t seed) {
        // Each run has its own io_context, echo server and proxy, so connection numbers start
        // afresh and the seed is the only input that can differ.
        asio::io_context io;
        EchoServer echo(io);
        ProxyOptions options;
        options.listen = tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0);
        options.target = echo.endpoint();
        options.randomFaultRate = 1;
        options.randomWindow = 0ms;
        options.seed = seed;
        std::mutex mutex;
        std::vector<std::string> faults;
        options.log = [&](const std::string& line) {
            // Keeps only lines that begin with "fault "; other log lines would upset the count of
            // six.
            if (line.rfind("fault ", 0) == 0) {
                std::lock_guard lock(mutex);
                faults.push_back(line);
            }
        };
        FaultProxy proxy(io, options);
        std::thread runner([&] { io.run(); });
        // The clients stay open until the function returns, so no connection is closed from this
        // side before its fault is logged.
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 6; ++i) {
            clients.push_back(std::make_unique<Client>(proxy.port()));
        }
        // Stops as soon as six faults are in, or after about 5 seconds; a shortfall then shows up
        // in the size check on the first run.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (faults.size() == 6) {
                    break;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        io.stop();
        runner.join();
        // Faults on different connections may be logged in a different order from run to run, so
        // sorting leaves only what happened to which connection. The io thread has been joined, so
        // no lock is needed.
        std::sort(faults.begin(), faults.end());
        return faults;
    };
    const auto once = faultsWith(42);
    EXPECT_EQ(once.size(), 6u);
    EXPECT_EQ(once, faultsWith(42));
}

}  // namespace
}  // namespace ludo::faultproxy
