// The services the game makes for itself: the embedded server and the network clients of it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "GameServices.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"

namespace ludo::app::test {
namespace {

// The callbacks just record what happened. Tests poll the two flags through Phone::until, and the
// realtime check prints the cause when its wait fails.
struct Heard : platform::RealtimeListener, platform::ChatListener {
    bool onMaster = false;
    bool chatConnected = false;
    void OnConnectedToMaster() override { onMaster = true; }
    void OnChatConnected() override { chatConnected = true; }
    void OnDisconnected(const std::string& cause) override { disconnectCause = cause; }
    std::string disconnectCause;
};

// One phone of the game: the clients makeServerServices gives it, on a headless engine.
class Phone {
public:
    Phone(std::uint16_t port, const ServiceIds& ids, const std::filesystem::path& deviceDir) {
        // The engine shares clock_ with this object, so advancing the clock in until moves the
        // engine's time.
        auto engine =
            std::make_unique<platform::HeadlessEngine>(platform::HeadlessEngine::Options{}, clock_);
        // The services are built from the engine before it is moved into the app. Moving the
        // unique_ptr leaves the engine at the same address.
        auto services = makeServerServices(*engine, "127.0.0.1", port, ids, deviceDir);
        app_ = std::make_unique<platform::App>(std::move(engine), std::move(services));
    }
    // Chat and realtime let go of heard here, while it still exists. This also runs for phones
    // that never added the listener, so removeListener has to accept one it does not hold.
    ~Phone() {
        app_->run([&] {
            if (chat_) {
                chat_->disconnect();
            }
            app_->services().realtime->removeListener(&heard);
        });
    }
    // The clients are given the address of heard, which a copy would not share.
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    platform::Services& services() { return app_->services(); }
    void run(const std::function<void()>& fn) { app_->run(fn); }
    // Chat is optional: until this is called chat_ is null, chat() must not be used, and until
    // skips its service call.
    void makeChat() { chat_ = services().makeChatClient(); }
    platform::ChatClient& chat() { return *chat_; }

    // Frames on this phone while the network answers, for a bounded time.
    bool until(const std::function<bool()>& done) {
        // Two clocks run side by side. The deadline is ten seconds of real time, because the
        // server answers in real time, while the engine's virtual clock moves one frame per pass
        // however long the pass took.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (chat_) {
                // The chat client is serviced by hand on each pass, inside the app, so its
                // callbacks can arrive while a test waits.
                run([&] { chat_->service(); });
            }
            clock_->advance(clock_->frameSeconds());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Signs in through the social-network sandbox, as a player who taps its button does.
    std::string signInWithSocialNetwork() {
        // The optional tells "no answer yet" from an answer that carries an error; both are
        // reported differently below.
        std::optional<platform::SocialLoginResult> social;
        bool ready = false;
        // Login is asked for only after init has called back.
        run([&] { services().social->init([&] { ready = true; }); });
        EXPECT_TRUE(until([&] { return ready; }));
        run([&] {
            services().social->logInWithReadPermissions(
                {"public_profile", "user_friends"},
                [&](const platform::SocialLoginResult& result) { social = result; });
        });
        EXPECT_TRUE(until([&] { return social.has_value(); }));
        if (!social || !social->token) {
            ADD_FAILURE() << "sandbox sign-in failed: " << (social ? social->error : "no answer");
            return {};
        }
        // The two ways to sign in differ only in this call; loginWith supplies the callbacks and
        // does the waiting.
        return loginWith([&](auto ok, auto fail) {
            services().backend->loginWithSocialToken(social->token->token, true, ok, fail);
        });
    }

    std::string signInAsGuest(const std::string& deviceId) {
        return loginWith([&](auto ok, auto fail) {
            services().backend->loginWithCustomId(deviceId, true, ok, fail);
        });
    }

    // A token is asked for per app id, so realtime and chat each need their own.
    std::string tokenFor(const std::string& appId) {
        std::optional<std::string> token;
        run([&] {
            services().backend->getRealtimeToken(
                appId, [&](const std::string& t) { token = t; },
                [&](const platform::BackendError& e) {
                    ADD_FAILURE() << e.message;
                    // A refusal fills the optional too; otherwise until would go on for its full
                    // ten seconds after the answer was in.
                    token = "";
                });
        });
        EXPECT_TRUE(until([&] { return token.has_value(); }));
        return token.value_or("");
    }

    Heard heard;

private:
    template <typename Call>
    std::string loginWith(Call call) {
        std::optional<std::string> playerId;
        run([&] {
            call([&](const platform::LoginResult& r) { playerId = r.playerId; },
                 [&](const platform::BackendError& e) {
                     ADD_FAILURE() << "login refused: " << e.message;
                     playerId = "";
                 });
        });
        EXPECT_TRUE(until([&] { return playerId.has_value(); }));
        return playerId.value_or("");
    }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::unique_ptr<platform::App> app_;
    // Declared after app_, so it is destroyed before the app whose services made it.
    std::unique_ptr<platform::ChatClient> chat_;
};

TEST(GameServices, EveryClientReachesTheEmbeddedServerWithTheIdsItWasStartedWith) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    EmbeddedServer server(root / "embedded-server");
    // Port 0 is not one a client can connect to, so the test stops here if the server has none.
    ASSERT_NE(server.port(), 0);
    Phone phone(server.port(), server.ids(), root);

    const std::string playerId = phone.signInWithSocialNetwork();
    // An ASSERT, because the id is the user name in both connections below.
    ASSERT_EQ(playerId.size(), 16u) << playerId;

    const std::string realtimeToken = phone.tokenFor(server.ids().realtimeAppId);
    phone.run([&] {
        auto& realtime = *phone.services().realtime;
        // The listener is added before connect, so the answer cannot come too early to be heard.
        realtime.addListener(&phone.heard);
        realtime.connect({playerId, {{"username", playerId}, {"Token", realtimeToken}}},
                         server.ids().realtimeAppId);
    });
    EXPECT_TRUE(phone.until([&] { return phone.heard.onMaster; })) << phone.heard.disconnectCause;

    const std::string chatToken = phone.tokenFor(server.ids().chatAppId);
    phone.makeChat();
    phone.run([&] {
        phone.chat().setListener(&phone.heard);
        phone.chat().connect(server.ids().chatAppId, server.ids().chatAppVersion,
                             {playerId, {{"username", playerId}, {"Token", chatToken}}});
    });
    EXPECT_TRUE(phone.until([&] { return phone.heard.chatConnected; }));
}

TEST(GameServices, AccountsOutliveTheGameThatHostedThem) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::string guest;
    std::string social;
    {
        // The phone is destroyed before the server it talks to, and both are gone when the block
        // ends, so the same directory can be hosted again below.
        EmbeddedServer server(root / "embedded-server");
        Phone phone(server.port(), server.ids(), root);
        guest = phone.signInAsGuest("device-7f3a");
        social = phone.signInWithSocialNetwork();
    }
    // The next start: a new port, the same database and the same sandbox account on the device.
    EmbeddedServer server(root / "embedded-server");
    Phone phone(server.port(), server.ids(), root);
    EXPECT_EQ(phone.signInAsGuest("device-7f3a"), guest);
    EXPECT_EQ(phone.signInWithSocialNetwork(), social);
    // Without this, the two checks above would also pass if both ways of signing in led to one
    // account.
    EXPECT_NE(guest, social);
}

TEST(GameServices, AnUnusableDataDirectoryIsReportedNotIgnored) {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("a-file")).toStdString();
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // server tries to use a folder beneath it, which a regular file cannot have.
    std::ofstream(file) << "not a directory";
    EXPECT_THROW(EmbeddedServer(file / "embedded-server"), std::runtime_error);
}

TEST(GameServices, ASecondGameOnTheSameDataDirectoryUsesTheFirstOnesServer) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const auto serverDir = root / "embedded-server";
    std::string guest;
    {
        auto first = openEmbeddedServices(serverDir);
        ASSERT_TRUE(first.hosted);
        // first is still alive here and keeps the directory, so second gets the host's port and
        // does not start a server.
        auto second = openEmbeddedServices(serverDir);
        EXPECT_FALSE(second.hosted) << "one SQLite file, one secret, one log: one host";
        EXPECT_EQ(second.port, first.port);
        // The phones have separate device folders, so an id they share must come from the server's
        // accounts and not from files on the device.
        Phone one(first.port, first.ids, root / "one");
        Phone two(second.port, second.ids, root / "two");
        guest = one.signInAsGuest("device-1");
        EXPECT_EQ(two.signInAsGuest("device-1"), guest) << "both talk to the same accounts";
    }
    // Once the host is gone the next game hosts the directory itself, with what was stored.
    auto next = openEmbeddedServices(serverDir);
    ASSERT_TRUE(next.hosted);
    Phone phone(next.port, next.ids, root / "one");
    EXPECT_EQ(phone.signInAsGuest("device-1"), guest);
}

TEST(GameServices, AHostThatDoesNotAnswerIsReportedAfterTheWait) {
    QTemporaryDir dir;
    const std::filesystem::path serverDir = dir.filePath(QStringLiteral("s")).toStdString();
    EmbeddedServer host(serverDir);
    // The host still holds the directory but its endpoint file is gone, so the call can neither
    // host nor learn where to connect. The 200 ms keeps the wait for it short.
    std::filesystem::remove(serverDir / "endpoint");  // as if it had not started listening yet
    EXPECT_THROW(openEmbeddedServices(serverDir, std::chrono::milliseconds(200)),
                 std::runtime_error);
}

}  // namespace
}  // namespace ludo::app::test
