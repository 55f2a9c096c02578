// The ludo-server program itself: the backend and chat behind its listener, over a real
// SQLite file in its data directory, killed with SIGKILL and started again.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ServiceFixture.h"
#include "net/BackendNetClient.h"
#include "net/ChatNetClient.h"
#include "net/RealtimeWsClient.h"
#include "platform/Scheduler.h"
#include "platform/headless/HeadlessEngine.h"
#include "server/store/StoreFactory.h"

namespace ludo::server::testing {
namespace {

using namespace ludo::platform;
using namespace ludo::platform::net;

const std::string kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
const std::string kRealtimeApp = "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90";

struct RealtimeEvents : RealtimeListener {
    void OnConnectedToMaster() override { connected = true; }
    void OnDisconnected(const std::string& cause) override {
        // An empty cause is stored as "?", since the test takes a non-empty string as the sign
        // that the connection ended.
        disconnected = cause.empty() ? "?" : cause;
    }
    bool connected = false;
    std::string disconnected;
};

// Owns one server child process. The constructor returns once the log names the listening port or
// after about 5 s (500 polls of 10 ms); a port() of 0 means the start failed, and log() then tells
// why. The destructor kills the child, so a failed ASSERT that leaves the test early doesn't leave
// a server running.
class ServerProcess {
public:
    // store: as --store takes it; empty for SQLite in the data directory.
    ServerProcess(const std::filesystem::path& dataDir, const std::string& store)
        : logPath_(dataDir.string() + ".log") {
        pid_ = fork();
        if (pid_ == 0) {
            // Truncated on opening, so a restart on the same directory doesn't keep the previous
            // run's port in its log.
            int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            // Without a store, the null flag ends the argument list there.
            const char* storeFlag = store.empty() ? nullptr : "--store";
            ::execl(LUDO_SERVER_PROGRAM, "ludo-server", "--listen", "127.0.0.1:0", "--data-dir",
                    dataDir.c_str(), storeFlag, store.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // that the child copied from the test process.
            _exit(127);
        }
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(logPath_);
            std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto at = log.find("listen=127.0.0.1:");
            // Both texts are required, so a port is read only after the server has reported that
            // it started.
            if (log.find("server_started") != std::string::npos && at != std::string::npos) {
                port_ = static_cast<unsigned short>(std::stoi(log.substr(at + 17)));
            }
        }
    }
    ~ServerProcess() { kill(SIGKILL); }
    // Waits until the child is really gone, so a successor can open the same store. Resetting the
    // pid makes a second call do nothing, which lets a test kill the server itself and leave the
    // destructor harmless.
    void kill(int signal) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    unsigned short port() const { return port_; }
    // Read from the file on each call, so it also works after the process has died.
    std::string log() const {
        std::ifstream in(logPath_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string logPath_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

class ServerBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("server-binary");
        const auto where = ::ludo::test::freshTestStoreLocation();
        if (!where.unavailable.empty()) {
            // Skips when the chosen test store can't be reached. TearDown() still runs then, which
            // is why the directory is made first.
            GTEST_SKIP() << where.unavailable;
        }
        store = where.location;
    }
    void TearDown() override {
        // With an error code the removals don't throw when something is missing, such as the log
        // of a server that was never started. The log lies beside the directory, so it is removed
        // separately.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::remove(dir.string() + ".log", ignored);
    }
    // Drives the scheduler and the given chat clients until the condition holds, and returns false
    // after 10 s. It doesn't advance the realtime clients, which run on an engine's own clock.
    template <class Done>
    bool waitFor(Done done, std::vector<ChatNetClient*> chats = {}) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            scheduler.advance(1.0 / 60);
            for (auto* c : chats) {
                c->service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::filesystem::path dir;
    std::string store;
    Scheduler scheduler;
};

TEST_F(ServerBinaryTest, AcknowledgedWritesSurviveSigkillAndTokensOpenOnlyTheirOwnChat) {
    std::string playerId;
    int acknowledged = 0;
    {
        // The inner scope ends the first server and its clients before the restart below.
        ServerProcess server(dir, store);
        ASSERT_NE(server.port(), 0) << server.log();
        BackendNetClient phone(makeHttpTransport("127.0.0.1", server.port()), scheduler, "5E1A7");
        phone.loginWithCustomId(
            "binary-device", true, [&](const LoginResult& r) { playerId = r.playerId; },
            [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        ASSERT_TRUE(waitFor([&] { return !playerId.empty(); })) << server.log();
        // Concurrent writes land in any order: each names its own key.
        for (int i = 1; i <= 30; ++i) {
            // Counted in the success callback, so the total covers only writes the server has
            // confirmed. Those are the ones that must outlive the kill.
            phone.updateUserData(
                {{"Key" + std::to_string(i), "v" + std::to_string(i)}}, [&] { ++acknowledged; },
                nullptr);
        }
        ASSERT_TRUE(waitFor([&] { return acknowledged == 30; }));
        // Sent alone after the other 30 are confirmed, so the last acknowledged write is a known
        // one and the kill can't be hidden by later traffic.
        phone.updateUserData(
            {{"AvatarIndex", "3000"}}, [&] { ++acknowledged; }, nullptr);
        ASSERT_TRUE(waitFor([&] { return acknowledged == 31; }));

        // Chat with a token the backend minted, and with someone else's.
        std::string token;
        phone.getRealtimeToken(
            kChatApp, [&](const std::string& t) { token = t; }, nullptr);
        ASSERT_TRUE(waitFor([&] { return !token.empty(); }));
        ChatNetClient good(makeChatWebSocketTransport("127.0.0.1", server.port()));
        ChatNetClient forged(makeChatWebSocketTransport("127.0.0.1", server.port()));
        good.connect(kChatApp, "1.4",
                     AuthValues{playerId, {{"username", playerId}, {"Token", token}}});
        // The token is genuine but was issued to another player, so the refusal rests on the user
        // name alone.
        forged.connect(
            kChatApp, "1.4",
            AuthValues{"0000000000000001", {{"username", "0000000000000001"}, {"Token", token}}});
        ASSERT_TRUE(
            waitFor([&] { return good.isConnected() && forged.lastError() == "AuthFailed"; },
                    {&good, &forged}))
            << server.log();
        EXPECT_FALSE(forged.isConnected());

        // The realtime service takes the backend's realtime token, and refuses the chat one.
        std::string realtimeToken;
        phone.getRealtimeToken(
            kRealtimeApp, [&](const std::string& t) { realtimeToken = t; }, nullptr);
        ASSERT_TRUE(waitFor([&] { return !realtimeToken.empty(); }));
        // The realtime clients take their time from this engine and not from the fixture's
        // scheduler, hence the separate polling loop below.
        HeadlessEngine engine;
        RealtimeWsClient::Options where;
        where.port = server.port();
        RealtimeWsClient realtime(engine, where);
        RealtimeWsClient wrongToken(engine, where);
        RealtimeEvents realtimeEvents, wrongEvents;
        realtime.addListener(&realtimeEvents);
        wrongToken.addListener(&wrongEvents);
        realtime.connect(AuthValues{playerId, {{"username", playerId}, {"Token", realtimeToken}}},
                         kRealtimeApp);
        // The right player with a token minted for the chat app: a token must fit the app as well
        // as the user.
        wrongToken.connect(AuthValues{playerId, {{"username", playerId}, {"Token", token}}},
                           kRealtimeApp);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Goes on until one client is in and the other has been turned away, so neither outcome is
        // judged too early.
        while (!(realtimeEvents.connected && !wrongEvents.disconnected.empty()) &&
               std::chrono::steady_clock::now() < deadline) {
            engine.clock().advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(realtimeEvents.connected) << server.log();
        EXPECT_FALSE(wrongEvents.connected);
        EXPECT_FALSE(wrongEvents.disconnected.empty());
        // The listeners were declared after the clients and are destroyed before them, so they are
        // detached while both still exist.
        realtime.removeListener(&realtimeEvents);
        wrongToken.removeListener(&wrongEvents);

        // No token reaches the log.
        std::string firstLog = server.log();
        EXPECT_EQ(firstLog.find(token), std::string::npos);
        EXPECT_EQ(firstLog.find(realtimeToken), std::string::npos);
        // SIGKILL can't be caught, so the server gets no chance to flush or close anything: what
        // the restart finds was stored before each acknowledgement.
        server.kill(SIGKILL);
    }
    ServerProcess restarted(dir, store);
    ASSERT_NE(restarted.port(), 0) << restarted.log();
    BackendNetClient phone(makeHttpTransport("127.0.0.1", restarted.port()), scheduler, "5E1A7");
    std::string again;
    // Creation is turned off, so this login succeeds only if the account itself survived.
    phone.loginWithCustomId(
        "binary-device", false, [&](const LoginResult& r) { again = r.playerId; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return !again.empty(); }));
    EXPECT_EQ(again, playerId);
    platform::UserData data;
    phone.getUserData(
        playerId, [&](const platform::UserData& d) { data = d; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return !data.empty(); }));
    // Thirty numbered keys, "AvatarIndex" and the granted coins.
    EXPECT_EQ(data.size(), 32u);  // with the server's "Coins"
    EXPECT_EQ(data.at("AvatarIndex").value, "3000");
    EXPECT_EQ(data.at("Coins").value, "5000");
    EXPECT_EQ(data.at("Key17").value, "v17");
}

// The program's coin audit over the same store a server would use: it reports a balance that no
// longer equals its ledger, by account, and says so in its exit status.
TEST_F(ServerBinaryTest, TheCoinAuditReportsABalanceWrittenBehindTheLedger) {
    // The store is opened in short scopes here, so the test has let go of it each time before the
    // audit program opens it.
    std::string playerId;
    {
        auto opened = openStore(StoreChoice{store, dir});
        playerId = opened
                       ->loginOrCreate(
                           LoginKind::CustomId, "audited", true,
                           [] { return std::string("00000000000A0D17"); }, 100)
                       .playerId;
        WalletRequest grant;
        grant.playerId = playerId;
        grant.requestId = "welcome";
        grant.reason = "welcome";
        // The grant goes through the wallet, which moves the balance and its ledger together; that
        // makes 5000 the figure both must show.
        grant.decide = [](const WalletView&) {
            WalletDecision decision;
            decision.change = 5000;
            return decision;
        };
        ASSERT_EQ(opened->applyWallet(grant).status, WalletStatus::Done);
    }
    auto audit = [&] {
        // The paths are in single quotes for the shell, and stderr is merged into the pipe so that
        // messages from either stream can be checked.
        std::string command = std::string(LUDO_SERVER_PROGRAM) + " --data-dir '" + dir.string() +
                              "'" + (store.empty() ? "" : " --store '" + store + "'") +
                              " --audit-coins 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[256];
        // fgets returns at most 255 characters at a time, so a longer line arrives in pieces and
        // is joined again in the output.
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        // If the pipe couldn't be opened, -1 doesn't count as a normal exit, so the audit reports
        // -1, which neither check accepts.
        const int status = pipe != nullptr ? ::pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    const auto [clean, cleanOutput] = audit();
    EXPECT_EQ(clean, 0) << cleanOutput;
    EXPECT_NE(cleanOutput.find("every balance matches its ledger"), std::string::npos);

    {
        auto opened = openStore(StoreChoice{store, dir});
        // Overwrites the balance as ordinary user data, with no ledger entry: the record now says
        // 77 while the ledger still adds up to 5000.
        ASSERT_EQ(opened->writeUserData(playerId, {{"Coins", "77"}}, "Public", 200, 300),
                  UserDataWrite::Done);
    }
    const auto [found, foundOutput] = audit();
    // Exit status 3 is the audit's answer for a mismatch, so a caller can tell it from the 0 of a
    // matching store without reading the text.
    EXPECT_EQ(found, 3) << foundOutput;
    EXPECT_NE(foundOutput.find("mismatch " + playerId + ": balance 77, ledger 5000"),
              std::string::npos)
        << foundOutput;
}

}  // namespace
}  // namespace ludo::server::testing
