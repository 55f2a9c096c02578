// Two ludo-server programs on one PostgreSQL database, as an operator runs several nodes: what
// one node writes, the other serves.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../backend/HttpTestClient.h"
#include "TempPostgres.h"

#include <gtest/gtest.h>

namespace ludo::server {
namespace {

using testing::httpPost;

// A value of a flat JSON reply: "name":"value".
std::string field(const std::string& json, const std::string& name) {
    const std::string marker = "\"" + name + "\":\"";
    const auto at = json.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + marker.size();
    return json.substr(start, json.find('"', start) - start);
}

class Node {
public:
    Node(const std::filesystem::path& dataDir, const std::string& store)
        : logPath_(dataDir.string() + ".log") {
        pid_ = fork();
        if (pid_ == 0) {
            int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            ::execl(LUDO_SERVER_PROGRAM, "ludo-server", "--listen", "127.0.0.1:0", "--data-dir",
                    dataDir.c_str(), "--store", store.c_str(),
                    "--backend-logins-per-second-per-address", "1000", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Generous: the machine may be busy with other builds.
        for (int i = 0; i < 3000 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string text = log();
            const auto at = text.find("listen=127.0.0.1:");
            if (text.find("server_started") != std::string::npos && at != std::string::npos) {
                port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 17)));
            }
            if (text.find("start_failed") != std::string::npos) {
                break;
            }
        }
    }
    ~Node() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::uint16_t port() const { return port_; }
    std::string log() const {
        std::ifstream in(logPath_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string logPath_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

TEST(PostgresNodes, TwoServersOnOneDatabaseServeEachOthersPlayers) {
    test::TempPostgres* postgres = test::TempPostgres::shared();
    if (postgres == nullptr) {
        GTEST_SKIP() << test::TempPostgres::why();
    }
    const std::string store = postgres->freshDatabaseUrl();
    const auto dir =
        std::filesystem::temp_directory_path() / ("ludo-nodes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Node a(dir / "a", store);
        Node b(dir / "b", store);
        ASSERT_NE(a.port(), 0) << a.log();
        ASSERT_NE(b.port(), 0) << b.log();
        EXPECT_NE(a.log().find("store=\"postgresql:"), std::string::npos) << a.log();

        const auto registered = httpPost(a.port(), "/api/v1/register",
                                         R"({"titleId":"5E1A7","email":"ana@example.org",)"
                                         R"("password":"correct horse"})");
        ASSERT_EQ(registered.status, 200) << registered.body;
        const std::string ana = field(registered.body, "playerId");
        const auto signedIn = httpPost(b.port(), "/api/v1/login/email",
                                       R"({"titleId":"5E1A7","email":"ana@example.org",)"
                                       R"("password":"correct horse"})");
        ASSERT_EQ(signedIn.status, 200) << signedIn.body;
        EXPECT_EQ(field(signedIn.body, "playerId"), ana);
        const auto wrong = httpPost(b.port(), "/api/v1/login/email",
                                    R"({"titleId":"5E1A7","email":"ana@example.org",)"
                                    R"("password":"wrong horse"})");
        EXPECT_NE(wrong.status, 200);

        const std::map<std::string, std::string> onA = {
            {"X-Session-Ticket", field(registered.body, "sessionTicket")}};
        const std::map<std::string, std::string> onB = {
            {"X-Session-Ticket", field(signedIn.body, "sessionTicket")}};
        const auto written =
            httpPost(a.port(), "/api/v1/user-data/update", R"({"data":{"Coins":"1500"}})", onA);
        ASSERT_EQ(written.status, 200) << written.body;
        const auto read =
            httpPost(b.port(), "/api/v1/user-data/read", "{\"playerId\":\"" + ana + "\"}", onB);
        ASSERT_EQ(read.status, 200) << read.body;
        EXPECT_NE(read.body.find(R"("value":"1500")"), std::string::npos) << read.body;

        // A session opened on one node is good on the other.
        const auto crossed =
            httpPost(b.port(), "/api/v1/user-data/read", "{\"playerId\":\"" + ana + "\"}", onA);
        EXPECT_EQ(crossed.status, 200) << crossed.body;

        const auto guest =
            httpPost(b.port(), "/api/v1/login/custom-id",
                     R"({"titleId":"5E1A7","customId":"device-7","createAccount":true})");
        ASSERT_EQ(guest.status, 200) << guest.body;
        const auto added =
            httpPost(a.port(), "/api/v1/friends/add",
                     "{\"friendPlayerId\":\"" + field(guest.body, "playerId") + "\"}", onA);
        EXPECT_EQ(added.status, 200) << added.body;
        const auto listed = httpPost(b.port(), "/api/v1/friends/list", "{}", onB);
        EXPECT_NE(listed.body.find(field(guest.body, "playerId")), std::string::npos)
            << listed.body;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::server
