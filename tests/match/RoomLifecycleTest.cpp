// The online manager on phones sharing a loopback room: bots filling the empty seats on every
// phone, the start of the match, the ready count, leaving a room, and the record writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "MatchFixture.h"
#include "online/EnumRoomlink.h"
#include "online/TallyhubManager.h"

namespace ludo::test {
namespace {

// "Guest" and a whole number from 100000 to 999998.
bool isBotName(const std::string& name) {
    // substr() throws when the start lies past the end, so the start is capped at the name's
    // length; a name shorter than five characters leaves no digits and fails below.
    const std::string digits = name.substr(std::min<std::size_t>(5, name.size()));
    // The length must be tested as well, because all_of() is true for an empty string. Together
    // the checks leave exactly six digits, which std::stoi can convert without throwing.
    if (name.rfind("Guest", 0) != 0 || digits.size() != 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    const int number = std::stoi(digits);
    // The lower bound rejects leading zeros: "Guest012345" has six digits but reads as 12345.
    // "Guest999999" fails at the upper bound.
    return number >= 100000 && number < 999999;
}

constexpr const char* kA = "AAAA000000000001";
constexpr const char* kB = "BBBB000000000002";

// Runs the manager without the real game scene, so the start of a match shows up on each phone as
// a load count and a time.
class RoomLifecycle : public MatchFixture {
protected:
    // A time of -1 means that the scene has not been loaded; a repeated load overwrites the time
    // and raises the count.
    struct Seen {
        int sceneLoads = 0;
        double sceneLoadedAt = -1;
    };

    // A phone with the online manager and a game scene that only records its loading.
    TallyhubManager& manage(Phone& p, Seen& seen, const std::vector<std::string>& humans) {
        TallyhubManager* manager = nullptr;
        p.run([&] {
            p.app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            // The scene keeps a reference to seen, so the caller's object must still exist
            // whenever the phone loads the scene.
            p.app->registerScene("GameScene", [this, &seen](platform::App&) {
                ++seen.sceneLoads;
                seen.sceneLoadedAt = clock_->scheduler().time();
            });
            manager =
                &p.app->addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
            auto& gm = p.gm();
            gm.type = MyGameType::FourPlayer;
            gm.requiredPlayers = 4;
            gm.myPlayerData = std::make_shared<MyPlayerData>(record(kStartCoins), false);
            // An empty id marks a free seat. Humans fill the three opponent slots from slot 0, so
            // at most three may be passed, and the count starts at 1 for the phone's own player.
            // With one human it ends at 2, and slots 1 and 2 remain for bots.
            gm.opponentsIDs.assign(3, std::nullopt);
            gm.opponentsNames.assign(3, std::nullopt);
            gm.opponentsAvatars.assign(3, platform::Picture{});
            gm.currentPlayersCount = 1;
            for (std::size_t i = 0; i < humans.size(); ++i) {
                gm.opponentsIDs[i] = humans[i];
                gm.opponentsNames[i] = "Name " + humans[i];
                ++gm.currentPlayersCount;
            }
        });
        return *manager;
    }

    // Also false when the phone is in no room, so a negative answer alone does not prove that the
    // room was closed.
    bool roomOpen(Phone& p) const {
        const auto room = p.client->currentRoom();
        return room && room->isOpen;
    }
};

TEST_F(RoomLifecycle, BotsFillTheEmptySeatsOnEveryPhoneAndTheMatchStartsTogether) {
    Phone& a = phone(kA);
    Phone& b = phone(kB);
    meet({&a, &b});
    Seen seenA;
    Seen seenB;
    TallyhubManager& masterManager = manage(a, seenA, {kB});
    manage(b, seenB, {kA});
    // Only A's manager is told to wait for players, so A has to be the master; B must learn of the
    // bots and the start through events.
    ASSERT_TRUE(a.client->isMasterClient());

    const double t0 = clock_->scheduler().time();
    a.run([&] { masterManager.WaitForNewPlayer(); });
    // Stops just short of the five second wait, and the next check allows one more second, which
    // pins the closing to about that moment.
    settle(4.9);
    EXPECT_TRUE(roomOpen(a)) << "the room closes only when the wait is over";
    ASSERT_TRUE(until([&] { return !roomOpen(a); }, 1));
    EXPECT_EQ(a.gm().opponentsIDs[1], std::nullopt) << "bots come three seconds after closing";

    ASSERT_TRUE(until([&] { return seenA.sceneLoads == 1 && seenB.sceneLoads == 1; }, 20));
    settle(2);
    for (Phone* p : {&a, &b}) {
        SCOPED_TRACE(p->id);
        const auto& gm = p->gm();
        // Slot 0 holds the human, so the first bot goes to slot 1, and the number in a bot's id
        // equals its slot.
        EXPECT_EQ(gm.opponentsIDs[1], "_BOT1");
        EXPECT_EQ(gm.opponentsIDs[2], "_BOT2");
        EXPECT_EQ(gm.currentPlayersCount, 4);
        for (int slot : {1, 2}) {
            const auto& name = gm.opponentsNames[static_cast<std::size_t>(slot)];
            ASSERT_TRUE(name.has_value());
            EXPECT_TRUE(isBotName(*name)) << *name;
            const auto& avatars = p->app
                                      ->findPersistentAs<StaticGameVariablesController>(
                                          std::string(StaticGameVariablesController::ObjectName))
                                      ->avatars;
            EXPECT_NE(gm.opponentsAvatars[static_cast<std::size_t>(slot)], avatars.back())
                << "the last picture is never a bot's";
        }
    }
    // A raises this event and does not get it back, while B gets it once although two bots were
    // added.
    EXPECT_EQ(a.recorder.count(eventCode(EnumRoomlink::StartWithBots)), 0);
    EXPECT_EQ(b.recorder.count(eventCode(EnumRoomlink::StartWithBots)), 1);
    EXPECT_EQ(b.recorder.count(eventCode(EnumRoomlink::StartGame)), 1);
    // 5 s wait, 3 s to the bots, the last (slot 2) after 2 to 2.9 s, then 3 s to the start.
    const double start = seenA.sceneLoadedAt - t0;
    // Counted from WaitForNewPlayer(), the phases add up to 13 to 13.9 seconds; with the slack the
    // load must fall between 12.9 and 14.1.
    EXPECT_GE(start, 5 + 3 + 2 + 3 - 0.1);
    EXPECT_LE(start, 5 + 3 + 2.9 + 3 + 0.2);
    EXPECT_GE(seenB.sceneLoadedAt, seenA.sceneLoadedAt) << "the others start on the event";
    EXPECT_TRUE(a.gm().gameSceneStarted);
}

TEST_F(RoomLifecycle, APrivateRoomGetsNoBotsAndStartsWithBeginPrivateGame) {
    Phone& a = phone(kA);
    Phone& b = phone(kB);
    meet({&a, &b});
    Seen seenA;
    Seen seenB;
    TallyhubManager& manager = manage(a, seenA, {kB});
    manage(b, seenB, {kA});
    // manage() sets up a four-player match, so the type is changed after it and before the wait
    // begins.
    for (Phone* p : {&a, &b}) {
        p->gm().type = MyGameType::Private;
    }
    a.run([&] { manager.WaitForNewPlayer(); });
    // Longer than the 13.9 seconds a public room may need to start, so a bot or a scene load would
    // have shown by now.
    settle(15);
    EXPECT_TRUE(roomOpen(a));
    EXPECT_EQ(a.gm().opponentsIDs[1], std::nullopt);
    EXPECT_EQ(seenA.sceneLoads, 0);
    // The creator's start button: two of four seats are enough in a private room.
    a.run([&] { manager.StartGame(); });
    ASSERT_TRUE(until([&] { return seenB.sceneLoads == 1; }, 5));
    // No separate wait for A: by the time B has loaded on the event, A must have loaded its own
    // scene.
    EXPECT_EQ(seenA.sceneLoads, 1);
    EXPECT_FALSE(roomOpen(a));
    EXPECT_EQ(b.recorder.count(eventCode(EnumRoomlink::BeginPrivateGame)), 1);
    EXPECT_EQ(b.recorder.count(eventCode(EnumRoomlink::StartGame)), 0);
    EXPECT_EQ(b.gm().opponentsIDs[1], std::nullopt);
}

TEST_F(RoomLifecycle, StartEventsLoadTheSceneOnceAndReadyPhonesAreCounted) {
    Phone& a = phone(kA);
    Phone& b = phone(kB);
    meet({&a, &b});
    Seen seen;
    manage(b, seen, {kA});
    b.gm().readyPlayersCount = 1;

    // The last two fields are totals after the event, not changes, so the rows depend on their
    // order. Ready goes from 1 to 2, stays there for text and for empty content, and reaches 3
    // with the last row. The second start event leaves the loads at 1, and a ready event still
    // counts after the scene has loaded.
    struct Case {
        int code;
        platform::EventContent content;
        int loads;
        int ready;
    };
    const std::vector<Case> cases{
        {eventCode(EnumRoomlink::ReadyToPlay), std::int32_t{1}, 0, 2},
        {eventCode(EnumRoomlink::ReadyToPlay), std::string("ready"), 0, 2},
        {eventCode(EnumRoomlink::ReadyToPlay), platform::EventContent{}, 0, 2},
        {eventCode(EnumRoomlink::StartGame), platform::EventContent{}, 1, 2},
        {eventCode(EnumRoomlink::BeginPrivateGame), platform::EventContent{}, 1, 2},
        {eventCode(EnumRoomlink::ReadyToPlay), std::int32_t{1}, 1, 3},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        a.raise(cases[i].code, cases[i].content);
        // Each event is given time to arrive before the next is raised, so a wrong total points to
        // its own row.
        settle(0.3);
        EXPECT_EQ(seen.sceneLoads, cases[i].loads);
        EXPECT_EQ(b.gm().readyPlayersCount, cases[i].ready);
    }
    EXPECT_TRUE(b.engine->log().contains("Refused ReadyToPlay: bad content"));
}

TEST_F(RoomLifecycle, LeavingTheRoomEndsOwnershipAndPendingBots) {
    Phone& a = phone(kA);
    meet({&a});
    Seen seen;
    TallyhubManager& manager = manage(a, seen, {});
    // The wait begins and the room is left within one run, so the departure meets a wait that is
    // still pending. The flags are set by hand so that their reset can be seen.
    a.run([&] {
        manager.roomOwner = true;
        a.gm().roomOwner = true;
        a.gm().gameSceneStarted = true;
        manager.WaitForNewPlayer();
        a.client->leaveRoom(false);
    });
    ASSERT_TRUE(until([&] { return !a.client->inRoom(); }));
    // The last bot would come at most 5 + 3 + 2.9 = 10.9 seconds after the wait began, so a timer
    // that survived the departure would have fired by now.
    settle(12);
    EXPECT_FALSE(manager.roomOwner);
    EXPECT_FALSE(a.gm().roomOwner);
    EXPECT_FALSE(a.gm().gameSceneStarted);
    // No human was seated, so slot 0 is the first free one.
    EXPECT_EQ(a.gm().opponentsIDs[0], std::nullopt) << "no bot is added after leaving";
    EXPECT_TRUE(a.engine->log().contains("OnLeftRoom called"));
}

// The manager's coin and pack requests forward to the wallet, which asks the server: a phone
// without one changes nothing of its own.
TEST_F(RoomLifecycle, CoinsAndBoughtPacksAreTheServersToWrite) {
    Phone& a = phone(kA);
    Seen seen;
    TallyhubManager& manager = manage(a, seen, {});
    a.run([&] {
        manager.addCoinsRequest(-300);
        manager.addCoinsRequest(50);
        manager.updateBoughtChats(2);
        manager.updateBoughtChats(0);
        manager.UpdateBoughtEmojis(4);
    });
    // Applied locally, the two requests would have changed the balance by -250.
    EXPECT_EQ(a.coins(), kStartCoins);
    EXPECT_FALSE(a.gm().myPlayerData->OwnsEmojiItem(4));
    EXPECT_TRUE(a.engine->log().contains("Wallet: no backend for buy-pack"));
    EXPECT_TRUE(a.engine->log().contains("Wallet: no backend for balance"));
}

}  // namespace
}  // namespace ludo::test
