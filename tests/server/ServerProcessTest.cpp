// The ludo-server program and the in-process server: HTTP routes on the shared port, clean
// shutdown on SIGTERM, a busy port refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "RawSocket.h"
#include "core/Server.h"

namespace ludo::server {
namespace {

namespace http = boost::beast::http;

std::filesystem::path tempDir() {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("ludo-srv-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One blocking exchange on a connection of its own, closed on return. prepare_payload sets the
// Content-Length from the body, so it must follow the body assignment; 11 means HTTP/1.1.
// Connection and read errors throw, which fails the calling test.
http::response<http::string_body> request(std::uint16_t port, http::verb verb,
                                          const std::string& target, std::string body = {}) {
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    boost::asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.body() = std::move(body);
    req.prepare_payload();
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return res;
}

TEST(Server, ServesRegisteredRoutesHealthAndMetricsOnOnePort) {
    const auto dir = tempDir();
    std::ostringstream log;
    // The server writes to `log` while it runs, so `log` is declared first and destroyed last.
    Server server(log);
    server.addService([](ServiceRegistry& registry, ServiceContext& context) {
        // The handler asks for "x-test" while the client sends "X-Test", so header names must
        // match whatever their case. query.at throws when `q` is absent, so requests meant to
        // reach this handler have to carry it.
        registry.addHttpRoute("POST", "/api/v1/echo", [](const HttpRequest& r) {
            HttpResponse response;
            response.body = r.body + "|" + r.header("x-test") + "|" + r.query.at("q");
            return response;
        });
        registry.addHttpRoute("GET", "/api/v1/boom", [](const HttpRequest&) -> HttpResponse {
            throw std::runtime_error("handler fault");
        });
        EXPECT_FALSE(context.secret.empty());
    });
    ServerConfig config;
    // Port 0 lets the system pick a free one; start() returns the port actually bound.
    config.listen = "127.0.0.1:0";
    config.dataDir = dir.string();
    config.threads = 2;
    config.maxHttpBodyBytes = 2048;
    const auto port = server.start(config);

    auto health = request(port, http::verb::get, "/api/v1/health");
    EXPECT_EQ(health.result_int(), 200u);
    EXPECT_EQ(health.body(), R"({"status":"ok"})");
    auto metrics = request(port, http::verb::get, "/metrics");
    EXPECT_NE(metrics.body().find("# TYPE ludo_connections gauge"), std::string::npos);

    // Written out because request() cannot set extra headers. The "%20" must reach the handler as
    // a space. This connection's client end stays open until the test returns, also while
    // server.stop() runs.
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> echo{http::verb::post, "/api/v1/echo?q=a%20b", 11};
    echo.set(http::field::host, "x");
    echo.set("X-Test", "yes");
    echo.body() = "hi";
    echo.prepare_payload();
    http::write(stream, echo);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> echoed;
    http::read(stream, buffer, echoed);
    EXPECT_EQ(echoed.body(), "hi|yes|a b");

    // A known path with the wrong method gives 405, an unknown path 404, and a handler that throws
    // 500. The 4096-byte body is over the 2048 set above, so it gets 413 and is counted under its
    // own reason in the metrics.
    EXPECT_EQ(request(port, http::verb::get, "/api/v1/echo").result_int(), 405u);
    EXPECT_EQ(request(port, http::verb::get, "/nothing").result_int(), 404u);
    EXPECT_EQ(request(port, http::verb::get, "/api/v1/boom").result_int(), 500u);
    EXPECT_EQ(
        request(port, http::verb::post, "/api/v1/echo?q=1", std::string(4096, 'x')).result_int(),
        413u);
    EXPECT_NE(server.metrics().render().find("reason=\"http_body_too_large\""), std::string::npos);

    // The port is taken now: a second server says so instead of starting.
    Server second(log);
    ServerConfig clash = config;
    clash.listen = "127.0.0.1:" + std::to_string(port);
    EXPECT_THROW(second.start(clash), std::runtime_error);

    // Stopping comes before log.str(), so the text is not read while requests are still being
    // served and logged.
    server.stop();
    EXPECT_NE(log.str().find("http_handler_failed"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The program exits 0 on SIGTERM, after writing its secret owner-only.
TEST(ServerProgram, StartsOnAFreePortAndStopsCleanlyOnSigterm) {
    const auto dir = tempDir();
    const auto logPath = dir / "log";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child sends its stderr to the log file, which the parent polls. If exec fails, _exit
    // ends the child at once; otherwise a second copy of the test program would carry on with the
    // remaining tests.
    if (child == 0) {
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const std::string dataDir = (dir / "data").string();
        ::execl(LUDO_SERVER_PROGRAM, "ludo-server", "--listen", "127.0.0.1:0", "--data-dir",
                dataDir.c_str(), "--threads", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string log;
    // Waits up to 200 × 25 ms, 5 seconds, rereading the whole file each time. A file not created
    // yet simply reads as empty.
    for (int i = 0; i < 200 && log.find("server_started") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(logPath);
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(log.find("server_started"), std::string::npos) << log;
    const auto at = log.find("listen=127.0.0.1:") + 17;
    const auto port = static_cast<std::uint16_t>(std::stoi(log.substr(at)));
    EXPECT_EQ(request(port, http::verb::get, "/api/v1/health").result_int(), 200u);

    ::kill(child, SIGTERM);
    // WIFEXITED is false for a process killed by the signal itself, so this holds only if the
    // program handles SIGTERM and exits on its own.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(logPath);
    log.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(log.find("server_stopped"), std::string::npos);
    // Reading with >> leaves out a trailing newline, which would keep the search from matching. A
    // missing or empty file fails too: find("") returns 0, not npos.
    std::ifstream secret(dir / "data" / "secret");
    std::string secretText;
    secret >> secretText;
    EXPECT_EQ(log.find(secretText), std::string::npos);  // never logged
    std::filesystem::remove_all(dir);
}

// The program started under the given open-file limits (soft, hard) with these settings;
// returns its pid once its log says it started, and the log so far.
std::pair<pid_t, std::string> startUnderFileLimit(const std::filesystem::path& dir, rlim_t soft,
                                                  rlim_t hard, std::vector<std::string> args) {
    const auto logPath = dir / "log";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        // Set between fork and exec: the limits carry over into the new program, while the test
        // process keeps its own.
        const rlimit limit{soft, hard};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const std::string dataDir = (dir / "data").string();
        // `all` owns the texts and argv only points into them, so every argument has to be added
        // before the pointers are taken. The caller's settings come after the fixed ones.
        std::vector<std::string> all = {
            "ludo-server", "--listen", "127.0.0.1:0", "--data-dir", dataDir, "--threads", "1"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(LUDO_SERVER_PROGRAM, argv.data());
        ::_exit(127);
    }
    std::string log;
    // Up to 400 × 25 ms, 10 seconds. The result is returned even if the program never reported a
    // start, so callers check the log first.
    for (int i = 0; i < 400 && log.find("server_started") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(logPath);
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    return {child, log};
}

// Waiting reaps the child and makes sure it is gone before the caller deletes its directory.
void stopProgram(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

std::string softFileLimitOf(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max open files", 0) == 0) {
            // "Max open files" is 14 characters long; the first field after it is the soft limit,
            // the next the hard one. If no such line can be read, the "?" below makes the caller's
            // comparison fail visibly.
            std::istringstream fields(line.substr(14));
            std::string soft;
            fields >> soft;
            return soft;
        }
    }
    return "?";
}

// Started from a shell whose soft open-file limit is low, the server raises it to the hard one;
// when even that is below max-connections it serves fewer at once and says so, so a flood of
// silent sockets never starves the health check.
TEST(ServerProgram, TheOpenFileLimitIsRaisedOrMaxConnectionsLoweredWithAWarning) {
    {
        const auto dir = tempDir();
        // 4096 leaves room for 2000 connections, so raising the soft limit from 256 is enough and
        // no warning may appear.
        auto [child, log] = startUnderFileLimit(dir, 256, 4096, {"--max-connections", "2000"});
        ASSERT_NE(log.find("server_started"), std::string::npos) << log;
        EXPECT_EQ(softFileLimitOf(child), "4096");
        EXPECT_EQ(log.find("max_connections_lowered"), std::string::npos) << log;
        stopProgram(child);
        std::filesystem::remove_all(dir);
    }
    const auto dir = tempDir();
    // Soft and hard limits are equal, so nothing can be raised. No --max-connections is given, so
    // the 19500 in the warning is the default; the effective 896 stays 128 below the limit of
    // 1024. The sockets opened below all come from one address, hence the per-address setting.
    auto [child, log] =
        startUnderFileLimit(dir, 1024, 1024, {"--max-connections-per-address", "0"});
    ASSERT_NE(log.find("server_started"), std::string::npos) << log;
    const auto warning = log.find("event=max_connections_lowered");
    ASSERT_NE(warning, std::string::npos) << log;
    // Cuts out just the warning's line, so the values are not matched in some other log entry.
    const std::string line = log.substr(warning, log.find('\n', warning) - warning);
    EXPECT_NE(line.find("max_connections=19500"), std::string::npos) << line;
    EXPECT_NE(line.find("open_file_limit=1024"), std::string::npos) << line;
    EXPECT_NE(line.find("effective_max_connections=896"), std::string::npos) << line;
    const auto at = log.find("listen=127.0.0.1:") + 17;
    const auto port = static_cast<std::uint16_t>(std::stoi(log.substr(at)));

    // 1100 is more than both the 896 connections served and the 1024 files the server may open.
    // The sockets count against the test process's own open-file limit too, and RawSocket throws
    // when it cannot open one. It can be neither copied nor moved, hence the pointers.
    std::vector<std::unique_ptr<test::RawSocket>> silent;
    for (int i = 0; i < 1100; ++i) {
        silent.push_back(std::make_unique<test::RawSocket>(port));
    }
    // Opened while all the silent sockets are still connected; the answer has to come within 2
    // seconds.
    test::RawSocket health(port);
    health.send("GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto head = health.readUntil("\r\n\r\n", 2);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->rfind("HTTP/1.1 200", 0), 0u) << *head;
    silent.clear();
    stopProgram(child);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::server
