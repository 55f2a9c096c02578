/*
 * Builds one simulated phone for the menu tests and gives them their verbs: sign in, write and
 * load a record, open the menu, press, type and let time pass. The server side is set up first,
 * then buildApp makes the services and hands them to the App; the plain pointers kept here are
 * good only while that App lives. A usual test calls signInGuest and then openMenu. A changed
 * record goes through writeRecord and then loadRecord, because the game reads the copy held in
 * GameManager. Answers from the services arrive while until or frames drives the engine's clock.
 */
#pragma once
// One phone in the menu scene, signed in as a guest against the backend's own handlers over a
// real SQLite file, with a realtime client over the in-process room service and recording
// notifications and credentials.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeCredentialStore.h"
#include "RecordingShareSheet.h"
#include "account/FacebookManager.h"
#include "backend/ServiceFixture.h"
#include "core/AuthToken.h"
#include "menu/InitMenuScript.h"
#include "net/BackendNetClient.h"
#include "net/RealtimeLoopbackClient.h"
#include "net/offline/LocalRoomClients.h"
#include "online/ConnectionLostController.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo::test {

// Keeps what the game asks for instead of showing it. The lists grow in call order and are not
// emptied by themselves, so a test that looks at one step clears them before it.
struct RecordingNotifications final : platform::Notifications {
    std::vector<int> cancelled;
    int cancelledAll = 0;
    std::vector<platform::NotificationRequest> scheduled;
    void schedule(const platform::NotificationRequest& r) override { scheduled.push_back(r); }
    void cancel(int id) override { cancelled.push_back(id); }
    void cancelAll() override { ++cancelledAll; }
    void clearShown() override {}
};

class MenuFixture : public server::testing::ServiceFixture {
protected:
    // The room service in hub is built with this string and the tokens in signInGuest are minted
    // with it, so both sides have to keep using the one constant.
    static constexpr const char* kSecret = "menu-test-secret-only-in-this-process";

    void SetUp() override {
        ServiceFixture::SetUp();
        buildApp();
    }

    // More services for the phone, before its App is made.
    virtual void addServices(platform::Services&) {}

    // The phone, as at a fresh start of the game (the server and its store stay).
    void buildApp() {
        // The pointer is taken before the engine moves into the App, since the unique_ptr is empty
        // after the move. The services below follow the same pattern.
        auto owned = std::make_unique<platform::HeadlessEngine>();
        engine = owned.get();
        platform::Services services;
        // Requests go straight to the backend's handle function, with no network between. The
        // lambda reaches the backend through this fixture, so the client must not be used once the
        // fixture's server side is gone.
        services.backend = std::make_unique<platform::net::BackendNetClient>(
            platform::net::makeLoopbackHttpTransport(
                [this](const server::HttpRequest& r) { return backend->handle(r); }),
            engine->scheduler(), std::string(StaticStrings::TallyhubTitleID));
        backendClient = services.backend.get();
        services.realtime =
            std::make_unique<platform::net::RealtimeLoopbackClient>(*engine, hub, 0.01);
        realtime = services.realtime.get();
        auto notes = std::make_unique<RecordingNotifications>();
        notifications = notes.get();
        services.notifications = std::move(notes);
        auto creds = std::make_unique<FakeCredentialStore>();
        credentials = creds.get();
        services.credentials = std::move(creds);
        auto sheet = std::make_unique<RecordingShareSheet>();
        shareSheet = sheet.get();
        services.shareSheet = std::move(sheet);
        // Called after the usual services are in place and before they move into the App. An
        // override must not replace a service whose plain pointer was taken above, or that pointer
        // is left dangling.
        addServices(services);
        app = std::make_unique<platform::App>(std::move(owned), std::move(services));
        // Switched on before the scenes and persistent objects are made, because lastLog and the
        // log checks of the tests read the captured lines.
        app->log().setCapture(true);
        // An empty scene under this name gives a test somewhere to go when it leaves the menu.
        app->registerScene("LoginSplash", [](platform::App&) {});
        menu::registerMenuScene(*app);
        match::registerGameScene(
            *app, match::offlineCapableSceneOptions(
                      platform::net::loopbackLocalRooms(platform::net::systemSeconds)));
        // Persistent objects outlive scene changes, so they are made once per phone here and not
        // in openMenu, which tests call repeatedly.
        app->run([this] {
            app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            app->addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
            app->addPersistent<FacebookManager>(std::string(FacebookManager::ObjectName));
            app->addPersistent<ConnectionLostController>(
                std::string(ConnectionLostController::ObjectName));
        });
    }

    // The App goes first, because its HTTP transport calls into the server side that the base
    // class then takes down.
    void TearDown() override {
        app.reset();
        ServiceFixture::TearDown();
    }

    // The clock is driven inside the phone, as the game and ludo-sim drive it: work a service
    // client scheduled before the App existed runs in this App.
    bool until(const std::function<bool()>& done, double seconds = 30) {
        // Stays false when the condition was not met in the given seconds. This does not fail the
        // test by itself, so callers wrap the result in EXPECT or ASSERT.
        bool reached = false;
        app->run([&] { reached = engine->clock().runUntil(done, seconds); });
        return reached;
    }
    void frames(double seconds) {
        app->run([&] { engine->clock().advance(seconds); });
    }

    // A guest account with its initial record, loaded as the local player's record.
    void signInGuest(const std::string& device = "menu-device", bool connectRealtime = false) {
        bool loggedIn = false;
        app->run([&] {
            backendClient->loginWithCustomId(
                device, true, [&](const platform::LoginResult&) { loggedIn = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        // The login answers through a callback, which needs the clock to run. A failed ASSERT
        // leaves this helper only; the calling test goes on unless it checks for fatal failures.
        ASSERT_TRUE(until([&] { return loggedIn; }));
        std::map<std::string, std::string> initial;
        app->run([&] {
            for (auto& [key, value] : MyPlayerData::InitialUserData(false)) {
                initial[key] = value;
            }
            // Overwrites the name among the initial values, so the tests can look for "Ada".
            initial[std::string(MyPlayerData::PlayerName)] = "Ada";
        });
        writeRecord(initial);
        loadRecord();
        if (connectRealtime) {
            const std::string id = backendClient->playerId();
            // The token's expiry is an absolute time, so it is taken from the wall clock and not
            // from the engine's clock. Adding 3600 seconds makes it good for one hour.
            const auto wallNow = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
            const std::string appId(StaticStrings::RoomlinkAppID);
            app->run([&] {
                realtime->connect(
                    {id,
                     {{"username", id},
                      {"Token", server::mintAuthToken(kSecret, {id, appId, wallNow + 3600})}}},
                    appId);
            });
            ASSERT_TRUE(until([&] { return realtime->isConnectedAndReady(); }));
        }
    }

    // The phone's own keys are written as the phone writes them; the balance and statistics,
    // which only the server writes, are set in its store (the balance as a ledger row).
    void writeRecord(const std::map<std::string, std::string>& changes) {
        std::map<std::string, std::string> phones;
        const auto serverKeys = server::CoinWallet::serverWrittenKeys();
        for (const auto& [key, value] : changes) {
            // Coins is picked out before the list of server keys is asked, because the balance has
            // a road of its own through setCoins. The text must be a number, or std::stoll throws.
            if (key == "Coins") {
                setCoins(backendClient->playerId(), std::stoll(value));
            } else if (std::find(serverKeys.begin(), serverKeys.end(), key) != serverKeys.end()) {
                ASSERT_EQ(store->writeUserData(backendClient->playerId(), {{key, value}}, "Public",
                                               now.load(), 1000),
                          server::UserDataWrite::Done);
            } else {
                phones[key] = value;
            }
        }
        // When only server-side keys changed, as with Coins alone, the phone has nothing to send
        // and no request is made.
        if (phones.empty()) {
            return;
        }
        bool written = false;
        app->run([&] {
            backendClient->updateUserData(
                phones, [&] { written = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        ASSERT_TRUE(until([&] { return written; }));
    }

    // The record as the backend holds it now.
    platform::UserData storedRecord() {
        // The optional tells "no answer yet" from an answer that holds an empty record.
        std::optional<platform::UserData> data;
        app->run([&] {
            backendClient->getUserData(
                backendClient->playerId(), [&](const platform::UserData& d) { data = d; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        EXPECT_TRUE(until([&] { return data.has_value(); }));
        // If no answer came, the wait above has already failed the test, and the caller gets an
        // empty record in place of an invalid read.
        return data.value_or(platform::UserData{});
    }

    void loadRecord() {
        platform::UserData data = storedRecord();
        app->run([&] { gm().myPlayerData = std::make_shared<MyPlayerData>(data, true); });
    }

    // May be called repeatedly: each call loads the scene anew, which is how tests play a later
    // start of the menu.
    void openMenu() {
        bool loaded = false;
        app->run([&] { loaded = app->loadSceneNow("MenuScene"); });
        ASSERT_TRUE(loaded) << lastLog();
    }

    std::string lastLog() const {
        const auto& lines = app->log().lines();
        return lines.empty() ? std::string{} : lines.back();
    }

    GameManager& gm() { return app->state<GameManager>(); }
    platform::HeadlessUiObject& object(const std::string& path) { return engine->object(path); }
    // A press as the player makes it.
    void press(const std::string& path) {
        // click() returns false for something that takes no presses, such as a button in a closed
        // window, and the test then fails naming the path.
        app->run([&] { EXPECT_TRUE(object(path).click()) << path; });
    }
    // A press of a switch: the game flips it in its click listener.
    void pressToggle(const std::string& path) { press(path); }
    void type(const std::string& path, const std::string& text) {
        app->run([&] { object(path).setText(text); });
    }
    // Call this with the menu scene loaded: the component found is dereferenced at once.
    InitMenuScript& menuScript() { return *app->findSceneComponent<InitMenuScript>(); }

    // The hub belongs to the fixture and not to the App, so it outlasts a rebuilt phone, and a
    // second client can be put on the same rooms. Being declared before app, it is also destroyed
    // after it.
    std::shared_ptr<realtime::LoopbackHub> hub = platform::net::RealtimeLoopbackClient::makeHub(
        kSecret, std::string(StaticStrings::RoomlinkAppID));
    platform::HeadlessEngine* engine = nullptr;
    platform::BackendClient* backendClient = nullptr;
    platform::RealtimeClient* realtime = nullptr;
    RecordingNotifications* notifications = nullptr;
    FakeCredentialStore* credentials = nullptr;
    RecordingShareSheet* shareSheet = nullptr;
    std::unique_ptr<platform::App> app;
};

}  // namespace ludo::test
