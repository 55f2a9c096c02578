// A match between two phones, kept by the server: exported by `ludo-server --export-match` from
// the server's store and replayed by `ludo-sim replay` to the finishing order both phones showed.
// Every program a separate process on loopback.

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <thread>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

// The id of the first match the server's log says it kept.
std::string keptMatchId(const ServerProcess& server) {
    const auto until = std::chrono::steady_clock::now() + seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        const std::string log = server.log();
        const auto kept = log.find("event=match_kept");
        const auto at = log.find(" match=", kept == std::string::npos ? 0 : kept);
        if (kept != std::string::npos && at != std::string::npos && log.size() >= at + 39) {
            return log.substr(at + 7, 32);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// GET of the server's admin export, with the token when given: the status and the body.
std::pair<int, std::string> adminGet(std::uint16_t port, const std::string& path,
                                     const std::string& token) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    boost::asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    http::request<http::empty_body> request{http::verb::get, path, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) {
        request.set("X-Admin-Token", token);
    }
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& output) {
    Process process(program, args, output);
    return process.wait(seconds(60));
}

TEST(MatchLog, ATwoPhoneMatchIsKeptExportedAndReplaysToTheOrderThePhonesShowed) {
    TempDir dir;
    // The admin token is a secret: from the settings file, never the command line.
    const std::string adminToken = "e2e-admin-token-8c1f";
    writeFile(dir.path() / "server.json", "{\"admin-token\": \"" + adminToken + "\"}\n");
    ServerProcess server{
        dir.path() / "server", 0, {"--config", (dir.path() / "server.json").string()}};
    auto phone = [&](const std::string& who, const std::filesystem::path& go) {
        return startPhone(
            server.address(), scriptPath("match-two.phone"), dir.path() / who,
            scriptVars({"out=" + dir.path().string(), "who=" + who, "go=" + go.string()}));
    };
    writeFile(dir.path() / "go-a", "go\n");
    auto a = phone("a", dir.path() / "go-a");
    auto b = phone("b", dir.path() / "go-b");
    // B searches once A's room exists, so they meet instead of each creating one.
    ASSERT_TRUE(
        waitForFile(dir.path() / "a" / "phone-1" / "log.txt", seconds(180), "OnCreatedRoom"));
    writeFile(dir.path() / "go-b", "go\n");
    const auto resultA = a->wait(seconds(270));
    const auto resultB = b->wait(seconds(60));
    ASSERT_EQ(resultA.exitCode, 0) << resultA.output;
    ASSERT_EQ(resultB.exitCode, 0) << resultB.output;
    auto saved = [&](const std::string& name) {
        return firstLine(readFile(dir.path() / (name + ".txt")));
    };
    const std::string first = saved("first-a");
    const std::string second = saved("second-a");
    ASSERT_EQ(first, saved("first-b"));
    ASSERT_EQ(second, saved("second-b"));

    const std::string id = keptMatchId(server);
    ASSERT_EQ(id.size(), 32U) << server.log();
    const auto file = dir.path() / "match.json";
    const std::vector<std::string> store{"--data-dir", server.dataDir().string()};
    auto exportArgs = [&](const std::string& match, const std::filesystem::path& out) {
        std::vector<std::string> args{"--export-match", match, "--out", out.string()};
        args.insert(args.end(), store.begin(), store.end());
        return args;
    };
    const auto exported = run(LUDO_SERVER_PROGRAM, exportArgs(id, file), dir.path() / "export.log");
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // The running server answers the operator's request with the same document.
    const auto [status, body] = adminGet(server.port(), "/admin/v1/matches/" + id, adminToken);
    EXPECT_EQ(status, 200) << body;
    EXPECT_EQ(body, readFile(file));
    EXPECT_EQ(adminGet(server.port(), "/admin/v1/matches/" + id, "").first, 403);

    const auto replayed =
        run(LUDO_SIM_PROGRAM, {"replay", file.string()}, dir.path() / "replay.log");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("finishing order:\n1. " + first + "\n2. " + second + "\n"),
              std::string::npos)
        << replayed.output << "\nthe phones showed " << first << ", then " << second;

    // Half a file, and a match nobody kept, are refused with a word of why.
    const std::string text = readFile(file);
    writeFile(dir.path() / "half.json", text.substr(0, text.size() / 2));
    const auto damaged = run(LUDO_SIM_PROGRAM, {"replay", (dir.path() / "half.json").string()},
                             dir.path() / "half.log");
    EXPECT_EQ(damaged.exitCode, 2) << damaged.output;
    EXPECT_NE(damaged.output.find("not whole JSON"), std::string::npos) << damaged.output;
    const auto unknown =
        run(LUDO_SERVER_PROGRAM, exportArgs(std::string(32, 'f'), dir.path() / "none.json"),
            dir.path() / "none.log");
    EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
    EXPECT_NE(unknown.output.find("no kept match"), std::string::npos) << unknown.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.json"));
}

}  // namespace
}  // namespace ludo::e2e
