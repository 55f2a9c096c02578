/*
 * Builds the simulated devices that the online tests drive. Each phone has its own App, headless
 * engine, HTTP transport and realtime client, while the clock, the hub and the backend are shared,
 * so waiting for one phone moves time on for all. phone() signs in, writes the player's record,
 * hands the manager an id and a token, and waits for menu and lobby; barePhone() connects the
 * realtime client directly and has no manager. Tests then act through run() and wait with until()
 * or settle().
 */
#pragma once
// Phones on one virtual clock, signed in as guests against the backend's own handlers over a
// real SQLite file, connected through their online manager to the in-process room service and
// standing in the menu scene. The game scene only records its loading, unless a test registers
// the real one. A bare phone is a room member without the game: it creates or joins rooms as a
// test needs.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/FacebookManager.h"
#include "backend/ServiceFixture.h"
#include "core/AuthToken.h"
#include "net/BackendNetClient.h"
#include "net/BackendTransport.h"
#include "net/RealtimeLoopbackClient.h"
#include "online/ConnectionLostController.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/MenuScene.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo::test {

// Passes calls on to the backend, except those a test chooses to leave unanswered.
class HoldingTransport final : public platform::net::HttpTransport {
public:
    explicit HoldingTransport(std::unique_ptr<platform::net::HttpTransport> inner)
        : inner_(std::move(inner)) {}
    // A call that hold matches is dropped and only its completion callback is kept, so the backend
    // never sees the request. With hold unset, calls go straight through.
    void send(platform::net::HttpCall call,
              std::function<void(platform::net::HttpResult)> done) override {
        if (hold && hold(call)) {
            held.push_back(std::move(done));
            return;
        }
        inner_->send(std::move(call), std::move(done));
    }
    // Asked at send time, so setting it after sign-in affects only later calls.
    std::function<bool(const platform::net::HttpCall&)> hold;
    // Callbacks of the withheld calls in the order they were sent; a non-empty list tells a test
    // that the request was made.
    std::vector<std::function<void(platform::net::HttpResult)>> held;

private:
    std::unique_ptr<platform::net::HttpTransport> inner_;
};

// The app owns the engine and the services. The raw pointers are borrowed from it and must not be
// used once it is gone.
struct OnlinePhone {
    // Starts as the name given to makePhone(); signIn() replaces it with the player id from the
    // backend, which is the id opponents see.
    std::string id;
    std::unique_ptr<platform::App> app;
    platform::HeadlessEngine* engine = nullptr;
    platform::RealtimeClient* client = nullptr;
    platform::BackendClient* backend = nullptr;
    HoldingTransport* transport = nullptr;
    // Stays null on a bare phone.
    TallyhubManager* manager = nullptr;
    int sceneLoads = 0;
    // Virtual time of the latest GameScene load, -1 while there was none.
    double sceneLoadedAt = -1;

    GameManager& gm() const { return app->state<GameManager>(); }
    void run(const std::function<void()>& fn) const { app->run(fn); }
    // Searches the whole captured log, so a line from an earlier step matches too. It depends on
    // the capture that makePhone() turns on.
    bool logged(std::string_view line) const {
        for (const std::string& l : app->log().lines()) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::optional<platform::RoomState> room() const { return client->currentRoom(); }
    // Seats count opponents only, from 0. A free seat gives an empty text, an index past the end
    // throws.
    std::string slot(int i) const {
        return gm().opponentsIDs.at(static_cast<std::size_t>(i)).value_or("");
    }
};

// What writeRecord() stores for the player. An unset field leaves its key out of the record,
// except name, which has a default.
struct PhoneRecord {
    std::optional<std::string> loggedType = "Guest";
    std::optional<std::string> name;  // the device name when unset
    std::optional<std::string> avatarIndex = "3";
    std::optional<std::string> avatarUrl;
    // Needed because an unset name already means the device name; false leaves the key out
    // whatever name holds.
    bool withName = true;
};

class OnlinePhones : public server::testing::ServiceFixture {
protected:
    // Goes into both the minted tokens and the hub, and the two must agree.
    static constexpr const char* kSecret = "online-test-secret-only-in-this-process";

    void TearDown() override {
        // Phones go first: their transports call this fixture's backend, so they must not outlive
        // what the base class tears down.
        phones_.clear();
        ServiceFixture::TearDown();
    }

    std::string appId() const { return std::string(StaticStrings::RoomlinkAppID); }

    // A phone signed in as the guest of `device`, its record written, in the menu and the lobby.
    OnlinePhone& phone(const std::string& device, const PhoneRecord& record = {}) {
        OnlinePhone& p = makePhone(device);
        p.run([&] {
            p.app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            p.manager =
                &p.app->addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
            p.app->addPersistent<FacebookManager>(std::string(FacebookManager::ObjectName));
            p.app->addPersistent<ConnectionLostController>(
                std::string(ConnectionLostController::ObjectName));
        });
        // The order matters: signIn() fills p.id, which the token is minted for, and the record is
        // stored before the manager starts, so later reads find the test's values.
        signIn(p, device);
        writeRecord(p, record, device);
        // Taken from the real clock, not the virtual one, so advancing clock_ does not use up the
        // token's 3600 seconds.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        p.run([&] {
            p.manager->TallyhubId = p.id;
            p.manager->OnRoomlinkAuthenticationSuccess(
                server::mintAuthToken(kSecret, {p.id, appId(), now + 3600}));
        });
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function must return a reference.
        EXPECT_TRUE(until([&p] {
            return p.app->sceneName() == "MenuScene" && p.manager->isInLobby() &&
                   p.manager->isInMaster();
        })) << device;
        return p;
    }

    // A room member without the game, connected with its own id.
    OnlinePhone& barePhone(const std::string& id) {
        OnlinePhone& p = makePhone(id);
        p.id = id;
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        p.run([&] {
            p.client->connect(
                {id,
                 {{"username", id},
                  {"Token", server::mintAuthToken(kSecret, {id, appId(), now + 3600})}}},
                appId());
            p.client->setNickName(id);
        });
        EXPECT_TRUE(until([&p] { return p.client->isConnectedAndReady(); }));
        return p;
    }

    // The selection the setup screen and the table buttons make before matchmaking.
    static void select(OnlinePhone& p, MyGameType type, MyGameMode mode, int fee) {
        p.run([&] {
            GameManager& gm = p.gm();
            gm.type = type;
            gm.mode = mode;
            gm.payoutCoins = fee;
            // Each type but TwoPlayer asks for four seats, Private included.
            gm.requiredPlayers = type == MyGameType::TwoPlayer ? 2 : 4;
        });
    }

    // Services a fixture adds to every phone before it signs in (the chat client, say).
    virtual void addPhoneServices(OnlinePhone&, platform::Services&) {}

    // Advances the shared clock until done() holds or the virtual seconds run out; the result
    // tells which.
    bool until(const std::function<bool()>& done, double seconds = 30) {
        return clock_->runUntil(done, seconds);
    }
    // The condition never holds, so the whole span is played on all phones.
    void settle(double seconds) {
        clock_->runUntil([] { return false; }, seconds);
    }
    double now() const { return clock_->scheduler().time(); }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    // One hub for all phones, so that they can meet in its rooms.
    std::shared_ptr<realtime::LoopbackHub> hub_ =
        platform::net::RealtimeLoopbackClient::makeHub(kSecret, appId());
    // Held by pointer so that a phone keeps its address while the vector grows; references given
    // to tests and the GameScene loader rely on that.
    std::vector<std::unique_ptr<OnlinePhone>> phones_;

private:
    OnlinePhone& makePhone(const std::string& name) {
        auto p = std::make_unique<OnlinePhone>();
        // The option follows the number of phones already made, 5 for the first and 12 for the
        // second, so it differs between phones but repeats from run to run.
        auto engine = std::make_unique<platform::HeadlessEngine>(
            platform::HeadlessEngine::Options{static_cast<std::uint64_t>(phones_.size() * 7 + 5)},
            clock_);
        p->engine = engine.get();
        p->app = std::make_unique<platform::App>(std::move(engine), platform::Services{});
        p->app->log().setCapture(true);
        // Made with the phone current, so their answers arrive inside it.
        p->run([&] {
            platform::Services& services = p->app->services();
            auto transport =
                std::make_unique<HoldingTransport>(platform::net::makeLoopbackHttpTransport(
                    [this](const server::HttpRequest& r) { return backend->handle(r); }));
            // Taken before the move into the backend client, so a test can still set hold.
            p->transport = transport.get();
            services.backend = std::make_unique<platform::net::BackendNetClient>(
                std::move(transport), p->app->scheduler(),
                std::string(StaticStrings::TallyhubTitleID));
            p->backend = services.backend.get();
            services.realtime =
                std::make_unique<platform::net::RealtimeLoopbackClient>(*p->engine, hub_, 0.01);
            p->client = services.realtime.get();
            // Called last, so an override finds backend and realtime already in place.
            addPhoneServices(*p, services);
        });
        OnlinePhone* raw = p.get();
        p->app->registerScene("LoginSplash", [](platform::App&) {});
        menu::registerMenuScene(*p->app);
        p->app->registerScene("GameScene", [this, raw](platform::App&) {
            ++raw->sceneLoads;
            raw->sceneLoadedAt = now();
        });
        p->id = name;
        phones_.push_back(std::move(p));
        return *raw;
    }

    // An error adds a failure and leaves done false, so the wait then runs to its limit and fails
    // as well.
    void signIn(OnlinePhone& p, const std::string& device) {
        bool done = false;
        p.run([&] {
            p.backend->loginWithCustomId(
                device, true,
                [&](const platform::LoginResult& result) {
                    p.id = result.playerId;
                    done = true;
                },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        ASSERT_TRUE(until([&] { return done; })) << device;
    }

    // Starts from the game's initial user data and lays the test's values over it, so keys the
    // test does not name keep their usual content.
    void writeRecord(OnlinePhone& p, const PhoneRecord& record, const std::string& device) {
        std::map<std::string, std::string> values;
        p.run([&] {
            for (auto& [key, value] : MyPlayerData::InitialUserData(false)) {
                values[key] = value;
            }
        });
        const auto put = [&](std::string_view key, const std::optional<std::string>& value) {
            if (value) {
                values[std::string(key)] = *value;
            } else {
                // Erasing matters because the initial data may already hold the key.
                values.erase(std::string(key));
            }
        };
        put(MyPlayerData::LoggedTypeKey, record.loggedType);
        put(MyPlayerData::PlayerName,
            record.withName ? std::optional(record.name.value_or(device)) : std::nullopt);
        put(MyPlayerData::AvatarIndexKey, record.avatarIndex);
        put(MyPlayerData::PlayerAvatarUrlKey, record.avatarUrl);
        bool written = false;
        p.run([&] {
            p.backend->updateUserData(
                values, [&] { written = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        ASSERT_TRUE(until([&] { return written; })) << device;
    }
};

}  // namespace ludo::test
