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
#include "../realtime/RawWsClient.h"
#include "TempPostgres.h"

#include <gtest/gtest.h>

namespace ludo::server {
namespace {

using nlohmann::json;
using testing::httpPost;

constexpr const char* kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";

// A value of a flat JSON reply: "name":"value".
std::string field(const std::string& reply, const std::string& name) {
    const std::string marker = "\"" + name + "\":\"";
    const auto at = reply.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + marker.size();
    return reply.substr(start, reply.find('"', start) - start);
}

class Node {
public:
    Node(const std::filesystem::path& dataDir, const std::string& store)
        : logPath_(dataDir.string() + ".log") {
        pid_ = fork();
        if (pid_ == 0) {
            int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            // The test's own sockets stay with the test: a node holding one would keep it open.
            ::close_range(3, ~0U, 0);
            ::execl(LUDO_SERVER_PROGRAM, "ludo-server", "--listen", "127.0.0.1:0", "--data-dir",
                    dataDir.c_str(), "--store", store.c_str(),
                    "--backend-logins-per-second-per-address", "1000", "--log-level", "debug",
                    static_cast<char*>(nullptr));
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

// A guest signed in on one node, with the session ticket that node issued.
struct Player {
    std::string id;
    std::map<std::string, std::string> session;
};

Player guestOn(const Node& node, const std::string& device) {
    const auto reply =
        httpPost(node.port(), "/api/v1/login/custom-id",
                 R"({"titleId":"5E1A7","customId":")" + device + R"(","createAccount":true})");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return {field(reply.body, "playerId"),
            {{"X-Session-Ticket", field(reply.body, "sessionTicket")}}};
}

// A chat connection to a node, authenticated with a token that node minted.
std::unique_ptr<test::RawWsClient> chatOn(const Node& node, const Player& player) {
    const auto token = httpPost(node.port(), "/api/v1/auth-token",
                                std::string(R"({"appId":")") + kChatApp + "\"}", player.session);
    EXPECT_EQ(token.status, 200) << token.body;
    auto chat = std::make_unique<test::RawWsClient>(node.port(), "/chat");
    chat->send(
        json{{"op", "auth"},
             {"userId", player.id},
             {"appId", kChatApp},
             {"appVersion", "1.4"},
             {"authType", "custom"},
             {"authParameters", {{"username", player.id}, {"Token", field(token.body, "token")}}}});
    EXPECT_TRUE(chat->waitFor("connected", 30)) << "chat sign-in of " << player.id;
    return chat;
}

// Follows `user` and returns the status the server answers with at once.
int followed(test::RawWsClient& chat, const std::string& user) {
    chat.send(json{{"op", "addFriends"}, {"users", {user}}});
    auto status = chat.waitFor("status", 30);
    EXPECT_TRUE(status) << "no status for " << user;
    return status ? status->value("status", -1) : -1;
}

// Waits for the status frame about `user` that carries `status`.
bool sees(test::RawWsClient& chat, const std::string& user, int status) {
    for (int i = 0; i < 10; ++i) {
        auto frame = chat.waitFor("status", 30);
        if (!frame) {
            return false;
        }
        if (frame->value("user", "") == user && frame->value("status", -1) == status) {
            return true;
        }
    }
    return false;
}

class PostgresNodesChat : public ::testing::Test {
protected:
    void SetUp() override {
        postgres_ = test::TempPostgres::shared();
        if (postgres_ == nullptr) {
            GTEST_SKIP() << test::TempPostgres::why();
        }
        store_ = postgres_->freshDatabaseUrl();
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-nodes-chat-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    test::TempPostgres* postgres_ = nullptr;
    std::string store_;
    std::filesystem::path dir_;
};

// X on node A and Y on node B befriend each other; the stranger Z is on node B too.
TEST_F(PostgresNodesChat, PresenceAndAnInvitationReachAFriendOnTheOtherNodeOnly) {
    Node a(dir_ / "a", store_);
    Node b(dir_ / "b", store_);
    ASSERT_NE(a.port(), 0) << a.log();
    ASSERT_NE(b.port(), 0) << b.log();
    const Player x = guestOn(a, "device-x");
    const Player y = guestOn(b, "device-y");
    const Player z = guestOn(b, "device-z");
    const auto added = httpPost(a.port(), "/api/v1/friends/add",
                                "{\"friendPlayerId\":\"" + y.id + "\"}", x.session);
    ASSERT_EQ(added.status, 200) << added.body;
    // Y befriends X back, as match mates do: only then do X's private messages reach Y.
    const auto addedBack = httpPost(b.port(), "/api/v1/friends/add",
                                    "{\"friendPlayerId\":\"" + x.id + "\"}", y.session);
    ASSERT_EQ(addedBack.status, 200) << addedBack.body;

    auto chatX = chatOn(a, x);
    auto chatY = chatOn(b, y);
    auto chatZ = chatOn(b, z);
    EXPECT_EQ(followed(*chatY, x.id), 0);
    EXPECT_EQ(followed(*chatZ, x.id), 0);

    chatX->send(json{{"op", "setStatus"}, {"status", 2}, {"message", "in the menu"}});
    EXPECT_TRUE(sees(*chatY, x.id, 2)) << b.log();

    const std::string invitation = R"({"kind":"invite","room":"01234567"})";
    chatX->send(json{{"op", "sendPrivate"}, {"to", y.id}, {"message", invitation}});
    auto received = chatY->waitFor("private", 30);
    ASSERT_TRUE(received) << a.log() << b.log();
    EXPECT_EQ(received->value("sender", ""), x.id);  // stamped by the server, not the client
    EXPECT_EQ(received->value("message", ""), invitation);
    auto copy = chatX->waitFor("private", 30);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value("to", ""), y.id);

    // A node started later learns the presence already set on the others.
    Node c(dir_ / "c", store_);
    ASSERT_NE(c.port(), 0) << c.log();
    auto lateY = chatOn(c, y);
    bool current = followed(*lateY, x.id) == 2;
    for (int i = 0; i < 300 && !current; ++i) {
        // The answer may come before c heard the others' presence: ask again.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lateY->send(json{{"op", "removeFriends"}, {"users", {x.id}}});
        current = followed(*lateY, x.id) == 2;
    }
    EXPECT_TRUE(current) << a.log() << c.log();

    chatX.reset();  // X leaves: his friend on the other node sees him go offline
    EXPECT_TRUE(sees(*chatY, x.id, 0)) << a.log() << b.log();

    // By now every frame for Y has come; the stranger got none of them.
    auto leaked = chatZ->waitForAny({"status", "private"}, 1);
    EXPECT_FALSE(leaked) << leaked->dump();
}

// A node that stops takes its players' presence with it, whether or not they left first.
TEST_F(PostgresNodesChat, AStoppedNodesPlayersGoOfflineOnTheOthers) {
    Node b(dir_ / "b", store_);
    ASSERT_NE(b.port(), 0) << b.log();
    const Player y = guestOn(b, "device-y");
    Player x;
    auto chatY = chatOn(b, y);
    {
        Node a(dir_ / "a", store_);
        ASSERT_NE(a.port(), 0) << a.log();
        x = guestOn(a, "device-x");
        ASSERT_EQ(httpPost(a.port(), "/api/v1/friends/add", "{\"friendPlayerId\":\"" + y.id + "\"}",
                           x.session)
                      .status,
                  200);
        auto chatX = chatOn(a, x);
        EXPECT_EQ(followed(*chatY, x.id), 0);
        chatX->send(json{{"op", "setStatus"}, {"status", 3}, {"message", "playing"}});
        EXPECT_TRUE(sees(*chatY, x.id, 3)) << b.log();
    }  // node A stops with X still connected
    EXPECT_TRUE(sees(*chatY, x.id, 0)) << b.log();
}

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
            httpPost(a.port(), "/api/v1/user-data/update", R"({"data":{"Level":"1500"}})", onA);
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
