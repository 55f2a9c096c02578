/*
 * Builds the world the match tests run in: one virtual clock and one loopback hub, shared by the
 * simulated phones of a test. A test first makes phones, which connect, then lets them meet in one
 * room, then starts the game scene on those that play; the others raise events and read their
 * recorder. Start fills the GameManager before it loads the scene, so the settings are in place
 * when the scene begins. Nothing moves unless the clock is run, which the waiting helpers do.
 */
#pragma once
// Phones on one virtual clock and one in-process room service: some run the game scene, others
// stand by as bare room members that raise crafted events and record what they receive.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "core/AuthToken.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "net/RealtimeLoopbackClient.h"
#include "online/BotMoves.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/GameScene.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo::test {

struct Received {
    int code;
    platform::EventContent content;
};

// Keeps the incoming events in order of arrival with their content; the sender number is dropped,
// so a test that cares who sent something must read it from the content.
struct Recorder : platform::RealtimeListener {
    std::vector<Received> events;
    void OnEvent(int code, const platform::EventContent& content, int) override {
        events.push_back({code, content});
    }
    int count(int code) const {
        int n = 0;
        for (const auto& e : events) {
            n += e.code == code ? 1 : 0;
        }
        return n;
    }
};

// The app owns the engine and the services; client and engine are borrowed pointers into it and
// die with it. The client holds the address of recorder, so a Phone must stay where it was built.
struct Phone {
    std::string id;
    std::unique_ptr<platform::App> app;
    platform::RealtimeClient* client = nullptr;
    platform::HeadlessEngine* engine = nullptr;
    Recorder recorder;

    // Looks the component up anew on each call, so it follows a scene change; throws when the
    // phone has no game scene, as on a bare room member.
    GameGUIController& gui() const {
        auto* g = app->findSceneComponent<GameGUIController>();
        if (g == nullptr) {
            throw std::runtime_error("no game scene on " + id);
        }
        return *g;
    }
    GameManager& gm() const { return app->state<GameManager>(); }
    void run(const std::function<void()>& fn) const { app->run(fn); }
    void raise(int code, platform::EventContent content) {
        run([&] { client->raiseEvent(code, content, true); });
    }
    int coins() const { return gm().myPlayerData->GetCoins(); }
    // Reads the raw stored text of a profile entry; a missing key throws from at().
    std::string record(std::string_view key) const {
        return gm().myPlayerData->data->at(std::string(key)).value;
    }
};

// The defaults describe four seats at a fee of 1000, which gives a first prize of 3000 and a
// second of 1000.
struct MatchSetup {
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::FourPlayer;
    int required = 4;
    int fee = 1000;
    // A seat in the order of participants sorted by id, not a slot of the opponents list.
    int firstPlayer = 0;
    bool diagonal = true;
    std::string schedule = "3,5,2,6,1,4,2,3;2.1,2.2,2.3";
};

// A fresh profile: the four counters at "0" and the coins as decimal text, so 100000 is stored as
// "100000".
inline platform::UserData record(int coins) {
    platform::UserData data;
    for (auto key : {MyPlayerData::TotalEarningsKey, MyPlayerData::GamesPlayedKey,
                     MyPlayerData::TwoPlayerWinsKey, MyPlayerData::FourPlayerWinsKey}) {
        data[std::string(key)] = {"0", 0, true};
    }
    data[std::string(MyPlayerData::CoinsKey)] = {std::to_string(coins), 0, true};
    data[std::string(MyPlayerData::EmojiKey)] = {"", 0, true};
    data[std::string(MyPlayerData::ChatsKey)] = {"", 0, true};
    return data;
}

// Jumps from due call to due call; a plain frame when something polls every frame, so time
// always passes.
inline bool runClock(platform::VirtualClock& clock, const std::function<bool()>& done,
                     double seconds) {
    return clock.runUntil(done, seconds);
}

class MatchFixture : public ::testing::Test {
protected:
    static constexpr const char* kSecret = "match-test-secret-only-in-this-process";
    static constexpr int kStartCoins = 100000;

    std::string appId() const { return std::string(StaticStrings::RoomlinkAppID); }

    // Returns a phone that is already connected. The fixture owns it on the heap, so the reference
    // survives further calls and ends when phones_ is cleared.
    Phone& phone(const std::string& id) {
        auto p = std::make_unique<Phone>();
        p->id = id;
        // The option differs between phones alive together: the first gets 3, the second 4.
        auto engine = std::make_unique<platform::HeadlessEngine>(
            platform::HeadlessEngine::Options{static_cast<std::uint64_t>(phones_.size() + 3)},
            clock_);
        // Taken before the engine is moved into the app; the local unique_ptr is empty afterwards.
        // The client pointer below follows the same rule.
        p->engine = engine.get();
        platform::Services services;
        services.realtime =
            std::make_unique<platform::net::RealtimeLoopbackClient>(*engine, hub_, 0.01);
        p->client = services.realtime.get();
        p->app = std::make_unique<platform::App>(std::move(engine), std::move(services));
        p->app->log().setCapture(true);
        // The token's expiry counts from the machine's real time, not from the virtual clock; 3600
        // puts it one hour ahead.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        Phone* raw = p.get();
        p->run([&] {
            // The recorder listens before the connection starts, so no early event is missed.
            raw->client->addListener(&raw->recorder);
            raw->client->connect(
                {id,
                 {{"username", id},
                  {"Token", server::mintAuthToken(kSecret, {id, appId(), now + 3600})}}},
                appId());
            raw->client->setNickName(id);
        });
        phones_.push_back(std::move(p));
        // An EXPECT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(until([raw] { return raw->client->isConnectedAndReady(); }));
        return *raw;
    }

    // The first phone creates the room, the others join it.
    void meet(const std::vector<Phone*>& members) {
        Phone& creator = *members.front();
        creator.run([&] {
            platform::RoomOptions options;
            options.maxPlayers = 4;
            creator.client->createRoom(std::nullopt, options);
        });
        ASSERT_TRUE(until([&] { return creator.client->inRoom(); }));
        const std::string name = creator.client->currentRoom()->name;
        for (std::size_t i = 1; i < members.size(); ++i) {
            members[i]->run([&] { members[i]->client->joinRoom(name); });
        }
        // Waits until each member's own view of the room is complete, not just the creator's; a
        // scene started earlier could take a late joiner for absent.
        ASSERT_TRUE(until([&] {
            for (Phone* m : members) {
                const auto room = m->client->currentRoom();
                if (!room || room->players.size() != members.size()) {
                    return false;
                }
            }
            return true;
        }));
    }

    // Loads the game scene on `p` with `opponents` in its slots (bot ids for bots).
    GameGUIController& start(Phone& p, const std::vector<std::string>& opponents,
                             const MatchSetup& setup = {}) {
        p.run([&] {
            // Runs on the first start of a phone alone, so a later start on the same phone keeps
            // the first value of setup.diagonal.
            if (p.app->findPersistent(std::string(StaticGameVariablesController::ObjectName)) ==
                nullptr) {
                p.app->addPersistent<StaticGameVariablesController>(
                    std::string(StaticGameVariablesController::ObjectName));
                match::GameSceneOptions options;
                options.secondPlayerOnDiagonal = setup.diagonal;
                match::registerGameScene(*p.app, options);
                p.app->registerScene("MenuScene", [](platform::App&) {});
            }
            auto& gm = p.gm();
            gm.mode = setup.mode;
            gm.type = setup.type;
            gm.requiredPlayers = setup.required;
            gm.payoutCoins = setup.fee;
            gm.firstPlayerInGame = setup.firstPlayer;
            gm.nameMy = "Me " + p.id;
            gm.myPlayerData = std::make_shared<MyPlayerData>(record(kStartCoins), false);
            extractBotMoves(setup.schedule);
            // There are three slots whatever the match size; unused ones stay nullopt, and more
            // than three opponents would write past the end.
            gm.opponentsIDs.assign(3, std::nullopt);
            gm.opponentsNames.assign(3, std::nullopt);
            gm.opponentsAvatars.assign(3, platform::Picture{});
            for (std::size_t i = 0; i < opponents.size(); ++i) {
                gm.opponentsIDs[i] = opponents[i];
                gm.opponentsNames[i] = "Name " + opponents[i];
                gm.opponentsAvatars[i] = platform::Picture{"avatar:1"};
            }
            // A failure returns from the lambda only; gui() below then throws if no game scene is
            // there.
            ASSERT_TRUE(p.app->loadSceneNow("GameScene"));
        });
        return p.gui();
    }

    bool until(const std::function<bool()>& done, double seconds = 20) {
        return runClock(*clock_, done, seconds);
    }
    // The condition is never met, so the full virtual time passes; the result is ignored for that
    // reason.
    void settle(double seconds = 0.5) {
        runClock(
            *clock_, [] { return false; }, seconds);
    }

    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<realtime::LoopbackHub> hub_ = platform::net::RealtimeLoopbackClient::makeHub(
        kSecret, std::string(StaticStrings::RoomlinkAppID));
    // Declared last, so the phones are destroyed before the hub and the clock.
    std::vector<std::unique_ptr<Phone>> phones_;
};

// Participant index of `id` in a phone's turn order.
inline int indexOf(const GameGUIController& gui, const std::string& id) {
    return gui.GetPlayerPosition(id);
}

}  // namespace ludo::test
