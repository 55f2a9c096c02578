/*
 * Runs a whole client and server pair inside one test process and moves it by hand. SetUp opens
 * the store and builds the mailer, social sandbox and backend on it; phone() then assembles an
 * engine, an app and its services, and loads the login scene. Unless a test asks for a broken
 * backend, a phone's backend requests pass through a switchable loopback transport into
 * BackendService::handle, so they can be counted by path or cut off mid-run. A test acts through
 * SignInPhone, then advances the shared virtual clock with until() or settle(). Helper sessions
 * reach the same backend on schedulers of their own, so stored state can be checked without moving
 * the phones' time.
 */
#pragma once
// Phones that start at the login scene against the server's own backend and social-network
// sandbox handlers in-process (a real SQLite file in a temporary directory) and the in-process
// realtime room service, all on one virtual clock.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeCredentialStore.h"
#include "FakeSocialSdk.h"
#include "TestFolder.h"
#include "account/FacebookManager.h"
#include "core/AuthToken.h"
#include "net/BackendNetClient.h"
#include "net/BackendTransport.h"
#include "net/RealtimeLoopbackClient.h"
#include "net/SocialSandboxSdk.h"
#include "online/ConnectionLostController.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/LoginScene.h"
#include "server/backend/BackendService.h"
#include "server/core/Http.h"
#include "server/mail/Mailer.h"
#include "server/social/SocialSandbox.h"
#include "server/store/SqliteStore.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo::test {

// A transport to a server that cannot be reached.
class UnreachableTransport final : public platform::net::HttpTransport {
public:
    // Answers before send returns, so the caller's callback runs inside its own call.
    void send(platform::net::HttpCall,
              std::function<void(platform::net::HttpResult)> done) override {
        platform::net::HttpResult result;
        result.transportError = "connection refused";
        done(result);
    }
};

// The test's backend behind a switch: while `down` holds, every call fails as when the server
// cannot be reached, and is counted.
class SwitchableTransport final : public platform::net::HttpTransport {
public:
    // Both references belong to the fixture and must outlive the transport. Since the flag is held
    // by reference, flipping it reaches phones that already exist.
    SwitchableTransport(std::unique_ptr<platform::net::HttpTransport> inner, const bool& down,
                        int& refused)
        : inner_(std::move(inner)), down_(down), refused_(refused) {}
    void send(platform::net::HttpCall call,
              std::function<void(platform::net::HttpResult)> done) override {
        // The flag is read when a call is sent, so a request already passed to the inner transport
        // is not called back by flipping it.
        if (down_) {
            ++refused_;
            platform::net::HttpResult result;
            result.transportError = "connection refused";
            done(result);
            // Without this return the call would also go to the inner transport, and done could
            // run twice for one request.
            return;
        }
        inner_->send(std::move(call), std::move(done));
    }

private:
    std::unique_ptr<platform::net::HttpTransport> inner_;
    const bool& down_;
    int& refused_;
};

// A server that answers every request with something that is not the protocol.
class GarbageTransport final : public platform::net::HttpTransport {
public:
    void send(platform::net::HttpCall,
              std::function<void(platform::net::HttpResult)> done) override {
        platform::net::HttpResult result;
        // Status 200 with no transport error: the client can notice the trouble only from the
        // content type or by reading the body.
        result.status = 200;
        result.body = "<html>not the backend</html>";
        result.contentType = "text/html";
        done(result);
    }
};

// Owns the app; the other pointers are borrowed from objects that were moved into it or its
// services, so they are valid only while the app and those services live.
struct SignInPhone {
    std::unique_ptr<platform::App> app;
    platform::HeadlessEngine* engine = nullptr;
    FakeCredentialStore* credentials = nullptr;
    FakeSocialSdk* social = nullptr;
    platform::RealtimeClient* realtime = nullptr;

    GameManager& gm() const { return app->state<GameManager>(); }
    platform::HeadlessUiObject& object(std::string_view path) const { return engine->object(path); }
    bool active(std::string_view path) const { return object(path).active(); }
    std::string text(std::string_view path) const { return object(path).text(); }
    // The click runs inside app->run, whereas type() below sets the text directly.
    void click(std::string_view path) const {
        app->run([&] { object(path).click(); });
    }
    void type(std::string_view path, const std::string& value) const {
        object(path).setText(value);
    }
    void run(const std::function<void()>& fn) const { app->run(fn); }
    std::string scene() const { return app->sceneName(); }
    // Looked up afresh on each call, because a persistent object can be destroyed and another
    // added under its name. A pointer kept across that would dangle.
    TallyhubManager* tallyhub() const {
        return app->findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    FacebookManager* facebook() const {
        return app->findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName));
    }
    // Matches any part of any captured line, however old. Waiting for a text that was logged
    // earlier therefore succeeds at once.
    bool logged(std::string_view line) const {
        for (const auto& l : engine->log().lines()) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int loggedCount(std::string_view line) const {
        int n = 0;
        for (const auto& l : engine->log().lines()) {
            n += l.find(line) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Reads the phone's own copy, not the backend's. No record at all, a missing key and an empty
    // value stay distinct: "<no record>", "<absent>" and "".
    std::string record(std::string_view key) const {
        const auto& data = gm().myPlayerData->data;
        if (!data) {
            return "<no record>";
        }
        auto it = data->find(std::string(key));
        return it == data->end() ? "<absent>" : it->second.value;
    }
};

// Tests fill this with designated initialisers, which C++ requires in declaration order, so moving
// a field can break a caller that sets several.
struct PhoneOptions {
    // Wins over garbageBackend when both are set. Either one bypasses the fixture's own transport,
    // so backendCalls() and backendDown_ do not apply to such a phone's requests.
    bool unreachableBackend = false;
    bool garbageBackend = false;
    bool cancelSocialDialogs = false;
    // Sets only what the engine reports about reachability; the transports do not look at it.
    bool internet = true;
    // A realtime client of the test's own instead of the in-process room service.
    std::function<std::unique_ptr<platform::RealtimeClient>()> realtime;
    // Values the device's preferences hold before the game starts (a second start).
    std::map<std::string, std::string> preferences;
    std::map<std::string, std::string> credentials;
    // Applies to later writes: the values above are put into the store directly and are there
    // either way.
    bool failCredentialWrites = false;
    // The device's social-network sandbox account, shared by the starts of one device.
    std::shared_ptr<std::optional<platform::net::SocialSandboxAccount>> socialAccount;
};

// A derived fixture shapes the server before it exists, by overriding configure() or by setting a
// member in its constructor, which gtest runs before SetUp.
class SignInFixture : public ::testing::Test {
protected:
    // The backend's tokens are minted with the same key the room hub is given, so the two must not
    // drift apart.
    static constexpr const char* kSecret = "sign-in-test-secret-only-in-this-process";

    void SetUp() override {
        // The process id keeps test processes that run at the same time in separate folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-signin-" + std::to_string(::getpid()) + "-" + ::ludo::test::testFolderName());
        // Process ids are reused, so a run that died may have left this folder behind; its
        // database would bring old accounts into the test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<server::SqliteStore>(
            server::SqliteStoreOptions{(dir_ / "ludo.sqlite").string(), 2, 512});
        server::LogSink sink = [](server::EventLevel, std::string_view, std::string_view) {};
        mailer_ = server::makeOutboxMailer(dir_, sink);
        server::SocialSandboxConfig socialConfig;
        socialConfig.publicBaseUrl = "http://127.0.0.1:7777";
        social_ = std::make_unique<server::SocialSandbox>(socialConfig, *store_, sink, unixNow);
        server::BackendConfig config;
        // Small limits keep password work cheap. They are set before configure(), so a derived
        // fixture can still change them.
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        configure(config);
        // With socialLogins_ false the backend gets a null social pointer, while the phones' SDK
        // still talks to social_. The network's own login then works and the backend alone
        // refuses.
        backend_ = std::make_unique<server::BackendService>(
            config,
            server::BackendDependencies{
                *store_,
                *mailer_,
                socialLogins_ ? social_.get() : nullptr,
                [](const std::string& player, const std::string& app, std::int64_t expires) {
                    return server::mintAuthToken(kSecret, {player, app, expires});
                },
                sink,
                unixNow,
                {},
                nullptr,
                store_.get()});
    }

    // Called once from SetUp, just before the backend is built from the config.
    virtual void configure(server::BackendConfig&) {}

    void TearDown() override {
        // Reverse order of building. The phones' transports call into backend_ and social_, and
        // those were given the store, so each user goes before what it uses. The store goes last,
        // before its folder is deleted.
        phones_.clear();
        backend_.reset();
        social_.reset();
        mailer_.reset();
        store_.reset();
        // The error_code overload does not throw on a file system error, so a folder that cannot
        // be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Real time, unlike the phones' virtual clock: settle(60) moves the phones a minute ahead but
    // leaves the server's time where it was.
    static std::int64_t unixNow() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    std::unique_ptr<platform::net::HttpTransport> backendTransport() {
        return std::make_unique<SwitchableTransport>(
            platform::net::makeLoopbackHttpTransport([this](const server::HttpRequest& r) {
                // Counted before the backend handles it, so requests it refuses are included.
                // Calls made while backendDown_ holds never get this far and are counted in
                // refusedWhileDown_ instead.
                ++backendCalls_[r.path];
                return backend_->handle(r);
            }),
            backendDown_, refusedWhileDown_);
    }

    // A phone with the services of the game, at the login scene's start.
    SignInPhone& phone(PhoneOptions options = {}) {
        auto p = std::make_unique<SignInPhone>();
        // The first phone of a test gets 7 here and the second 8, so phones differ from each other
        // but are the same on each run.
        auto engine = std::make_unique<platform::HeadlessEngine>(
            platform::HeadlessEngine::Options{static_cast<std::uint64_t>(phones_.size() + 7)},
            clock_);
        // Taken before the engine is moved into the app, after which the local pointer is null.
        p->engine = engine.get();
        engine->setInternetReachable(options.internet);
        // Written before the app exists, so whatever the login scene reads at its start is already
        // there.
        for (const auto& [key, value] : options.preferences) {
            engine->preferences().setString(key, value);
        }
        p->app = std::make_unique<platform::App>(std::move(engine), platform::Services{});
        // Switched on before services and scenes are made, so logged() can also find lines written
        // during the start.
        p->app->log().setCapture(true);
        SignInPhone* raw = p.get();
        // Services are installed in a run of their own, before the scene that may use them is
        // loaded.
        p->run([&] { makeServices(*raw, options); });
        p->run([&] {
            account::registerLoginScene(*raw->app);
            // The menu builds nothing here. It gives the login somewhere to go, and reachesMenu()
            // watches for its name.
            raw->app->registerScene("MenuScene", [](platform::App&) {});
            ASSERT_TRUE(raw->app->loadSceneNow("LoginSplash"));
        });
        // The vector holds pointers, so its growth moves no phone: a reference from an earlier
        // phone() call stays good until TearDown.
        phones_.push_back(std::move(p));
        return *raw;
    }

    // The next start of the same device: its preferences, credentials and sandbox account.
    PhoneOptions sameDevice(const SignInPhone& before, PhoneOptions options = {}) {
        // Only these two preferences are carried over, replacing any value the caller gave for
        // them. A key the first run never stored stays absent instead of becoming an empty string.
        for (auto key : {LocalPreferences::LoggedType, LocalPreferences::UniqueIdentifier}) {
            if (before.engine->preferences().has(key)) {
                options.preferences[std::string(key)] = before.engine->preferences().getString(key);
            }
        }
        options.credentials = before.credentials->values;
        // This is the account of the phone made last, so call sameDevice() while `before` is still
        // the newest phone.
        options.socialAccount = lastSocialAccount_;
        return options;
    }

    // The limit is in virtual seconds, not real ones.
    bool until(const std::function<bool()>& done, double seconds = 30) {
        return clock_->runUntil(done, seconds);
    }
    // The condition never holds, so the full time passes. Use it before checking that something
    // did not happen.
    void settle(double seconds = 1) {
        clock_->runUntil([] { return false; }, seconds);
    }
    bool reachesMenu(SignInPhone& p) {
        return until([&] { return p.scene() == "MenuScene"; });
    }

    // Runs a request of a client of the test's own until it is answered.
    template <typename Start>
    bool answered(platform::Scheduler& scheduler, Start start) {
        bool done = false;
        start(done);
        // At most 30 steps of 1/60 second, half a second of this scheduler's time. The error
        // callbacks in this fixture leave done false, so a refused request ends as false here too.
        for (int i = 0; i < 30 && !done; ++i) {
            scheduler.advance(1.0 / 60);
        }
        return done;
    }

    // A session of the test's own at the backend, signed in by custom id.
    struct Session {
        // Declared before the client, which is built on it, so that it is destroyed after the
        // client.
        platform::Scheduler scheduler;
        std::unique_ptr<platform::net::BackendNetClient> client;
        std::string playerId;
    };
    // Uses backendTransport(), so its login counts in backendCalls() and fails while backendDown_
    // holds. Take a baseline count after such a helper, not before.
    std::unique_ptr<Session> session(const std::string& customId) {
        auto s = std::make_unique<Session>();
        s->client = std::make_unique<platform::net::BackendNetClient>(
            backendTransport(), s->scheduler, std::string(StaticStrings::TallyhubTitleID));
        EXPECT_TRUE(answered(s->scheduler, [&](bool& done) {
            s->client->loginWithCustomId(
                customId, true,
                [&](const platform::LoginResult& r) {
                    s->playerId = r.playerId;
                    done = true;
                },
                [&](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        }));
        return s;
    }

    // A guest account made directly at the backend, with a record of the test's choosing.
    std::string backendGuest(const std::string& customId,
                             const std::map<std::string, std::string>& record) {
        auto s = session(customId);
        std::map<std::string, std::string> phones = record;
        // Coins cannot go through the player's own update, so the difference is booked instead:
        // asked for 300 with 100 stored, it books +200.
        if (auto coins = phones.find("Coins"); coins != phones.end()) {
            bookCoins(s->playerId, std::stoll(coins->second) - storedBalance(s->playerId));
            phones.erase(coins);  // the server's to write
        }
        // A record that named only Coins is empty by now and needs no update request.
        if (!phones.empty()) {
            EXPECT_TRUE(answered(s->scheduler, [&](bool& done) {
                s->client->updateUserData(
                    phones, [&] { done = true; },
                    [&](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
            }));
        }
        return s->playerId;
    }

    // A change of the balance as the server books it (a prize, a purchase...).
    void bookCoins(const std::string& playerId, std::int64_t change) {
        server::WalletRequest request;
        request.playerId = playerId;
        // The counter gives each booking its own request id, so none can pass for a repeat of an
        // earlier one.
        request.requestId = "fixture-" + std::to_string(++bookings_);
        request.reason = "fixture";
        // The decision ignores the current balance and returns the fixed change, which is captured
        // by value.
        request.decide = [change](const server::WalletView&) {
            server::WalletDecision decision;
            decision.change = change;
            return decision;
        };
        EXPECT_EQ(store_->applyWallet(request).status, server::WalletStatus::Done);
    }
    std::int64_t storedBalance(const std::string& playerId) {
        // An unknown player and a record without Coins both read as 0; other values are parsed
        // with the server's own function.
        const auto data = store_->readUserData(playerId, {"Coins"});
        return data && data->count("Coins") ? server::storedCoins(data->at("Coins").value) : 0;
    }

    // A player's record as the backend holds it, read by another player's session.
    platform::UserData backendRecord(const std::string& playerId) {
        auto s = session("record-reader");
        platform::UserData data;
        EXPECT_TRUE(answered(s->scheduler, [&](bool& done) {
            s->client->getUserData(
                playerId,
                [&](const platform::UserData& d) {
                    data = d;
                    done = true;
                },
                [&](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        }));
        return data;
    }

    // The backend display name of a player, as his friends see it.
    std::string displayNameOf(const std::string& playerId) {
        // Leaves a trace: the player becomes a friend of the reader account, because the name is
        // read from its friends list. The add must be answered before the list is asked for.
        auto s = session("display-name-reader");
        std::string name = "<not listed>";
        EXPECT_TRUE(answered(s->scheduler, [&](bool& done) {
            s->client->addFriend(
                playerId, [&] { done = true; },
                [&](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        }));
        EXPECT_TRUE(answered(s->scheduler, [&](bool& done) {
            s->client->getFriendsList(
                false,
                [&](const std::vector<platform::FriendInfo>& friends) {
                    for (const auto& f : friends) {
                        if (f.playerId == playerId) {
                            name = f.displayName;
                        }
                    }
                    done = true;
                },
                [&](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        }));
        return name;
    }

    // A path that was never called gives 0. Calls of the helper sessions are included.
    int backendCalls(const std::string& path) const {
        auto it = backendCalls_.find(path);
        return it == backendCalls_.end() ? 0 : it->second;
    }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    // One hub for all phones of a test that bring no realtime client of their own.
    std::shared_ptr<realtime::LoopbackHub> hub_ = platform::net::RealtimeLoopbackClient::makeHub(
        kSecret, std::string(StaticStrings::RoomlinkAppID));
    std::map<std::string, int> backendCalls_;
    // True: the backend cannot be reached (a server outage); calls refused meanwhile.
    bool backendDown_ = false;
    int refusedWhileDown_ = 0;
    // False: the backend refuses every social-network login.
    bool socialLogins_ = true;

private:
    void makeServices(SignInPhone& p, const PhoneOptions& options) {
        platform::App& app = *p.app;
        platform::Services& services = app.services();
        std::unique_ptr<platform::net::HttpTransport> transport;
        if (options.unreachableBackend) {
            transport = std::make_unique<UnreachableTransport>();
        } else if (options.garbageBackend) {
            transport = std::make_unique<GarbageTransport>();
        } else {
            transport = backendTransport();
        }
        services.backend = std::make_unique<platform::net::BackendNetClient>(
            std::move(transport), app.scheduler(), std::string(StaticStrings::TallyhubTitleID));
        if (options.realtime) {
            services.realtime = options.realtime();
        } else {
            services.realtime =
                std::make_unique<platform::net::RealtimeLoopbackClient>(*p.engine, hub_, 0.01);
        }
        p.realtime = services.realtime.get();
        // Without an account from an earlier start, the phone begins with an empty one of its own.
        auto account = options.socialAccount
                           ? options.socialAccount
                           : std::make_shared<std::optional<platform::net::SocialSandboxAccount>>();
        lastSocialAccount_ = account;
        // Both lambdas hold the shared pointer, so an account saved in one start is seen by the
        // next start given the same pointer.
        platform::net::SocialSandboxAccountStore accounts{
            [account] { return *account; },
            [account](const platform::net::SocialSandboxAccount& a) { *account = a; }};
        platform::net::SocialSandboxOptions socialOptions;
        socialOptions.cancelDialogs = options.cancelSocialDialogs;
        // Goes straight to social_, past the switch and the counters: the social network stays
        // reachable while backendDown_ holds.
        auto sandbox = std::make_unique<platform::net::SocialSandboxSdk>(
            platform::net::makeLoopbackHttpTransport(
                [this](const server::HttpRequest& r) { return social_->handle(r); }),
            app.scheduler(), accounts, socialOptions);
        // The wrapper is what p.social points to: tests set its answers and read its counts, with
        // the sandbox SDK inside.
        auto scripted = std::make_unique<FakeSocialSdk>(std::move(sandbox), app.scheduler());
        p.social = scripted.get();
        services.social = std::move(scripted);
        auto credentials = std::make_unique<FakeCredentialStore>(&app.scheduler());
        credentials->values = options.credentials;
        credentials->failWrites = options.failCredentialWrites;
        p.credentials = credentials.get();
        services.credentials = std::move(credentials);
    }

    std::filesystem::path dir_;
    std::unique_ptr<server::SqliteStore> store_;
    int bookings_ = 0;
    std::unique_ptr<server::Mailer> mailer_;
    std::unique_ptr<server::SocialSandbox> social_;
    std::unique_ptr<server::BackendService> backend_;
    std::shared_ptr<std::optional<platform::net::SocialSandboxAccount>> lastSocialAccount_;
    // Declared last and so destroyed first, the same order TearDown keeps.
    std::vector<std::unique_ptr<SignInPhone>> phones_;
};

}  // namespace ludo::test
