// The server's TLS port with a certificate of a CA made at run time, reached by the game's own
// HTTP and WebSocket clients: verified chains and names, plain clients refused clearly.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/ssl.hpp>

#include "RawSocket.h"
#include "core/Server.h"
#include "core/TlsBridge.h"
#include "net/BackendTransport.h"
#include "net/ChatTransport.h"
#include "net/TlsClient.h"
#include "server/app/Services.h"
#include "support/TestCertificates.h"

namespace ludo::server {
namespace {

using platform::net::ChatEvent;
using platform::net::HttpCall;
using platform::net::HttpResult;
using platform::net::makeClientTlsContext;
using testing::TestCertificates;

constexpr auto kWait = std::chrono::seconds(60);

class TlsServer {
public:
    TlsServer(const std::string& cert, const std::string& key, ServerConfig config = {})
        : dir_(std::filesystem::temp_directory_path() /
               ("ludo-tls-" + std::to_string(std::random_device{}()))),
          server_(log_) {
        addAllServices(server_);
        // Echoes the body and says whom it saw: the plain side must keep the peer's address.
        server_.addService([](ServiceRegistry& registry, ServiceContext&) {
            registry.addHttpRoute("POST", "/echo", [](const HttpRequest& r) {
                HttpResponse response;
                response.contentType = "text/plain";
                response.body = r.remoteAddress + "|" + r.body;
                return response;
            });
        });
        config.listen = "127.0.0.1:0";
        config.dataDir = dir_.string();
        config.threads = 2;
        config.tlsCert = cert;
        config.tlsKey = key;
        port_ = server_.start(config);
    }
    ~TlsServer() {
        server_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::uint16_t port() const { return port_; }
    // Complete only after stop(): the server writes it from its threads.
    std::string stoppedLog() {
        server_.stop();
        return log_.str();
    }

private:
    std::filesystem::path dir_;
    std::ostringstream log_;
    Server server_;
    std::uint16_t port_ = 0;
};

HttpResult call(const std::string& host, std::uint16_t port,
                std::shared_ptr<boost::asio::ssl::context> tls, HttpCall request) {
    auto transport = platform::net::makeHttpTransport(host, port, 30, std::move(tls));
    std::promise<HttpResult> answer;
    auto future = answer.get_future();
    transport->send(std::move(request),
                    [&answer](HttpResult r) { answer.set_value(std::move(r)); });
    if (future.wait_for(kWait) != std::future_status::ready) {
        return HttpResult{0, {}, {}, "no answer in time"};
    }
    return future.get();
}

HttpResult health(const std::string& host, std::uint16_t port,
                  std::shared_ptr<boost::asio::ssl::context> tls) {
    return call(host, port, std::move(tls), HttpCall{"GET", "/api/v1/health", {}, {}});
}

// The first event of a chat WebSocket: Opened once the upgrade went through, else Closed.
ChatEvent firstChatEvent(std::uint16_t port, std::shared_ptr<boost::asio::ssl::context> tls) {
    auto transport = platform::net::makeChatWebSocketTransport("localhost", port, "/chat", tls);
    auto first = std::make_shared<std::promise<ChatEvent>>();
    auto taken = std::make_shared<std::atomic<bool>>(false);
    transport->open([first, taken](ChatEvent event) {
        if (!taken->exchange(true)) {
            first->set_value(std::move(event));
        }
    });
    auto future = first->get_future();
    if (future.wait_for(kWait) != std::future_status::ready) {
        return {ChatEvent::Kind::Closed, "no event in time"};
    }
    return future.get();
}

class Tls : public ::testing::Test {
protected:
    TestCertificates certs;
    TlsServer server{certs.certFile(), certs.keyFile()};
};

TEST_F(Tls, ClientsTrustingTheCaReachEveryServiceByNameOrAddress) {
    const auto trusted = makeClientTlsContext(certs.caFile());
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        const auto answer = health(host, server.port(), trusted);
        EXPECT_EQ(answer.status, 200) << host << ": " << answer.transportError;
        EXPECT_EQ(answer.body, R"({"status":"ok"})");
    }
    // Many TLS records each way, and the peer's address kept across the plain side.
    const std::string big(300 * 1024, 'z');
    const auto echoed =
        call("localhost", server.port(), trusted, HttpCall{"POST", "/echo", big, {}});
    ASSERT_EQ(echoed.status, 200) << echoed.transportError;
    EXPECT_EQ(echoed.body, "127.0.0.1|" + big);

    const auto opened = firstChatEvent(server.port(), trusted);
    EXPECT_EQ(opened.kind, ChatEvent::Kind::Opened) << opened.text;
}

TEST_F(Tls, AChainNotTrustedIsRefusedWithAClearReason) {
    TestCertificates strangers;
    const struct {
        const char* what;
        std::shared_ptr<boost::asio::ssl::context> context;
    } cases[] = {
        {"system store only", makeClientTlsContext("")},
        {"another CA", makeClientTlsContext(strangers.caFile())},
    };
    for (const auto& c : cases) {
        const auto answer = health("localhost", server.port(), c.context);
        EXPECT_EQ(answer.status, 0) << c.what;
        EXPECT_NE(answer.transportError.find("certificate is not trusted"), std::string::npos)
            << c.what << ": " << answer.transportError;
        const auto chat = firstChatEvent(server.port(), c.context);
        EXPECT_EQ(chat.kind, ChatEvent::Kind::Closed) << c.what;
        EXPECT_NE(chat.text.find("certificate is not trusted"), std::string::npos) << chat.text;
    }
}

TEST_F(Tls, PlainClientsOnTheTlsPortAreToldToUseHttps) {
    const auto answer = health("127.0.0.1", server.port(), nullptr);
    EXPECT_EQ(answer.status, 400) << answer.transportError;
    EXPECT_EQ(answer.body, kPlainHttpOnTlsPortText);
    EXPECT_EQ(firstChatEvent(server.port(), nullptr).kind, ChatEvent::Kind::Closed);
    // The port still serves TLS clients after them.
    EXPECT_EQ(health("localhost", server.port(), makeClientTlsContext(certs.caFile())).status, 200);
    const std::string log = server.stoppedLog();
    EXPECT_NE(log.find("plain_http_on_tls_port"), std::string::npos) << log;
    EXPECT_NE(log.find("tls=on"), std::string::npos) << log;
}

// Half-open handshakes each hold a TLS state: one address has only so many in progress, while
// other addresses and, once its handshakes end, the same one are served.
TEST(TlsLimits, HandshakesInProgressAreBoundedPerAddress) {
    TestCertificates certs;
    ServerConfig config;
    config.maxTlsHandshakesPerAddress = 4;
    TlsServer server(certs.certFile(), certs.keyFile(), config);
    std::vector<std::unique_ptr<test::RawSocket>> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(std::make_unique<test::RawSocket>(server.port()));
        stalled.back()->send("\x16");  // a handshake record begun, never finished
    }
    test::RawSocket refused(server.port());
    EXPECT_TRUE(refused.waitEndOfStream(10));             // closed at once
    EXPECT_FALSE(stalled.front()->waitEndOfStream(0.3));  // still waiting for the rest

    test::RawSocket elsewhere(server.port(), 0, "127.0.0.2");
    elsewhere.send("\x16");
    EXPECT_FALSE(elsewhere.waitEndOfStream(0.3));

    stalled.clear();
    const auto trusted = makeClientTlsContext(certs.caFile());
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {  // until the server saw them close
        served = health("localhost", server.port(), trusted).status == 200;
    }
    EXPECT_TRUE(served);
    const std::string log = server.stoppedLog();
    EXPECT_NE(log.find("reason=tls_handshake_limit address=127.0.0.1"), std::string::npos) << log;
}

// A client that finished its handshake, on a plain socket underneath so a test sees when the
// server really lets go of the connection, not only its close_notify.
class HandshakenClient {
public:
    explicit HandshakenClient(std::uint16_t port)
        : context_(boost::asio::ssl::context::tls_client), tls_(io_, context_) {
        tls_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port});
        tls_.handshake(boost::asio::ssl::stream_base::client);
    }
    // Seconds until the server closed the TCP connection, reading whatever it sent; -1 when it
    // was still open after `limit` seconds.
    double secondsUntilClosed(double limit) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = tls_.next_layer().native_handle();
        char scrap[4096];
        while (true) {
            const double waited =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (waited >= limit) {
                return -1;
            }
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>((limit - waited) * 1000) + 1) > 0 &&
                ::recv(fd, scrap, sizeof scrap, 0) <= 0) {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                    .count();
            }
        }
    }
    // The status line of one health request's answer (keep-alive unless `last`).
    std::string health(bool last = false) {
        const std::string request =
            std::string("GET /api/v1/health HTTP/1.1\r\nHost: localhost\r\n") +
            (last ? "Connection: close\r\n" : "") + "\r\n";
        boost::asio::write(tls_, boost::asio::buffer(request));
        std::string answer;
        boost::system::error_code ec;
        boost::asio::read_until(tls_, boost::asio::dynamic_buffer(answer), R"("ok"})", ec);
        return ec ? "failed: " + ec.message() : answer.substr(0, answer.find("\r\n"));
    }

private:
    boost::asio::io_context io_;
    boost::asio::ssl::context context_;
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket> tls_;
};

// Connections that open and close side by side, each on a descriptor number another one just
// gave back: every request is answered, none reset or mixed up with another's bytes.
TEST(TlsChurn, ShortConnectionsSideBySideAreEachServedWhole) {
    TestCertificates certs;
    TlsServer server(certs.certFile(), certs.keyFile());
    std::vector<std::future<std::vector<std::string>>> clients;
    for (int c = 0; c < 3; ++c) {
        clients.push_back(std::async(std::launch::async, [&] {
            std::vector<std::string> failures;
            for (int i = 0; i < 80; ++i) {
                try {
                    HandshakenClient client(server.port());
                    if (auto status = client.health(true); status != "HTTP/1.1 200 OK") {
                        failures.push_back(status);
                    }
                } catch (const std::exception& error) {
                    failures.push_back(error.what());
                }
            }
            return failures;
        }));
    }
    for (auto& client : clients) {
        EXPECT_EQ(client.get(), std::vector<std::string>{});
    }
}

// Silent connections are closed at the HTTP deadline whether they speak TLS or not: their
// descriptors come back at once, not after waiting for a close_notify that never comes.
TEST(TlsIdle, ASilentClientIsClosedAtTheDeadlineAndAWorkingOneIsNot) {
    TestCertificates certs;
    ServerConfig config;
    config.httpTimeoutSeconds = 1;
    TlsServer server(certs.certFile(), certs.keyFile(), config);

    HandshakenClient silent(server.port());
    const double closedAfter = silent.secondsUntilClosed(10);
    EXPECT_GE(closedAfter, 0.8) << "closed before the deadline";
    EXPECT_LT(closedAfter, 2.2) << "a silent TLS client was held " << closedAfter << " s";

    HandshakenClient working(server.port());
    std::vector<std::string> answers;
    for (int i = 0; i < 6; ++i) {  // 2.4 s in all, more than twice the deadline
        answers.push_back(working.health());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(answers, std::vector<std::string>(6, "HTTP/1.1 200 OK"));
    EXPECT_EQ(working.secondsUntilClosed(0.2), -1);
}

// At the connection limit, handshaken TLS clients that say nothing make room for a player who
// signs in: the last slots stay his, over TLS as over plain connections.
TEST(TlsLimits, SilentTlsClientsAtTheLimitMakeRoomForANewOne) {
    TestCertificates certs;
    ServerConfig config;
    config.maxConnections = 20;
    config.connectionReserve = 2;
    TlsServer server(certs.certFile(), certs.keyFile(), config);
    std::vector<std::unique_ptr<HandshakenClient>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<HandshakenClient>(server.port()));
    }
    const auto trusted = makeClientTlsContext(certs.caFile());
    for (int i = 0; i < 3; ++i) {
        const auto answer = health("localhost", server.port(), trusted);
        EXPECT_EQ(answer.status, 200) << answer.transportError;
    }
    int closed = 0;
    for (auto& client : silent) {
        closed += client->secondsUntilClosed(0.05) >= 0 ? 1 : 0;
    }
    EXPECT_GE(closed, 1);  // the longest silent gave up their slots
    const std::string log = server.stoppedLog();
    EXPECT_NE(log.find("reason=idle_closed_for_room"), std::string::npos) << log;
}

TEST(TlsNames, ACertificateForAnotherNameIsRefused) {
    TestCertificates elsewhere("DNS:ludo.example");
    TlsServer server(elsewhere.certFile(), elsewhere.keyFile());
    const auto trusted = makeClientTlsContext(elsewhere.caFile());
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        const auto answer = health(host, server.port(), trusted);
        EXPECT_EQ(answer.status, 0) << host;
        EXPECT_NE(answer.transportError.find("mismatch"), std::string::npos)
            << host << ": " << answer.transportError;
    }
}

TEST(TlsClient, ATlsClientOfAPlainServerSaysTheServerIsNotEncrypted) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ludo-plain-" + std::to_string(std::random_device{}()));
    std::ostringstream log;
    Server plain(log);
    ServerConfig config;
    config.listen = "127.0.0.1:0";
    config.dataDir = dir.string();
    config.threads = 1;
    const auto port = plain.start(config);
    TestCertificates certs;
    const auto answer = health("localhost", port, makeClientTlsContext(certs.caFile()));
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.transportError.find("does not speak TLS"), std::string::npos)
        << answer.transportError;
    plain.stop();
    std::filesystem::remove_all(dir);
}

TEST(TlsClient, AnUnreadableCaFileIsRefusedByName) {
    try {
        makeClientTlsContext("/nonexistent/ca.pem");
        FAIL() << "a missing CA file was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/ca.pem"), std::string::npos);
    }
}

TEST(TlsSetup, UnusableCertificatesStopTheStartAndAnOpenKeyIsWarnedAbout) {
    TestCertificates one;
    TestCertificates two;
    const struct {
        std::string cert, key, expected;
    } refused[] = {
        {one.certFile(), two.keyFile(), "mismatch"},
        {one.dir().string() + "/missing.pem", one.keyFile(), "cannot use the TLS certificate"},
        {one.certFile(), one.certFile(), "cannot use the TLS key"},
        {one.certFile(), "", "go together"},
    };
    for (const auto& c : refused) {
        try {
            TlsServer server(c.cert, c.key);
            ADD_FAILURE() << "started with " << c.cert << " and " << c.key;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << error.what();
        }
    }

    std::filesystem::permissions(one.keyFile(), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    TlsServer open(one.certFile(), one.keyFile());
    const std::string log = open.stoppedLog();
    EXPECT_NE(log.find("tls_key_readable_by_others"), std::string::npos) << log;
}

TEST(TlsSetup, TheSettingsComeInPairsOnTheCommandLine) {
    const char* half[] = {"ludo-server", "--tls-cert", "/tmp/cert.pem"};
    const auto load = loadConfig(3, half, {});
    EXPECT_TRUE(load.exit);
    EXPECT_EQ(load.exitCode, 2);
    EXPECT_NE(load.message.find("go together"), std::string::npos) << load.message;

    const char* both[] = {"ludo-server", "--tls-cert", "/tmp/c.pem", "--tls-key", "/tmp/k.pem"};
    const auto paired = loadConfig(5, both, {{"LUDO_DATA_DIR", "/tmp/x"}});
    EXPECT_FALSE(paired.exit) << paired.message;
    EXPECT_EQ(paired.config.tlsCert, "/tmp/c.pem");
    EXPECT_EQ(paired.config.tlsKey, "/tmp/k.pem");
}

}  // namespace
}  // namespace ludo::server
