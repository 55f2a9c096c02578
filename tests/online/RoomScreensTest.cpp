// The room's life as the menu's matchmaking screen shows it: the random-game start, private rooms
// (no bots, the creator's start, four in, the creator leaving) and players who leave while the
// room gathers.

#include <gtest/gtest.h>

#include "OnlinePhones.h"
#include "online/ControlAvatars.h"
#include "online/EnterPrivateCodeDialogController.h"
#include "online/EnumRoomlink.h"
#include "online/GameConfigrationController.h"
#include "online/RoomProperties.h"
#include "online/RoomlinkChatListener.h"

namespace ludo::test {
namespace {

// Scene path of the matchmaking screen; the tests append child names to it to reach labels,
// buttons and the failure window.
constexpr const char* kScreen = "InitMenuScript/MatchPlayersCanvas/ControlAvatars";

class RoomScreens : public OnlinePhones {
protected:
    // Throws instead of asserting, because gtest's ASSERT macros need a function that returns void
    // and this one returns a reference.
    static ControlAvatars& screen(OnlinePhone& p) {
        auto* s = p.app->findSceneComponent<ControlAvatars>();
        if (s == nullptr) {
            throw std::runtime_error("no matchmaking screen on " + p.id);
        }
        return *s;
    }
    static platform::HeadlessUiObject& object(OnlinePhone& p, const std::string& path) {
        return p.engine->object(path);
    }
    // The setup screen's start for a private room this phone creates; its code once shown.
    std::string createPrivateRoom(OnlinePhone& p, int fee) {
        select(p, MyGameType::Private, MyGameMode::Classic, fee);
        // A failed ASSERT inside this lambda leaves only the lambda, so the code after it still
        // runs and then fails on the missing room code.
        p.run([&] {
            auto* setup = p.app->findSceneComponent<GameConfigrationController>();
            ASSERT_NE(setup, nullptr);
            setup->setCreatedProvateRoom();
            setup->startGame();
        });
        const auto& code = object(p, std::string(kScreen) + "/RoomIDText");
        // The code is shown only once the room exists, so its length of eight characters doubles
        // as the signal that creation has finished. EXPECT is used because the function returns a
        // value.
        EXPECT_TRUE(until([&] { return code.text().size() == 8; })) << code.text();
        return code.text();
    }
    // The join-by-code dialog, as the player types the code and presses join.
    void joinByCode(OnlinePhone& p, const std::string& code) {
        // The fee of 0 is just a placeholder selection: the joiner enters the creator's room by
        // its code.
        select(p, MyGameType::Private, MyGameMode::Classic, 0);
        // The dialog is used only after the room has reached this phone's cached list, so that the
        // join does not race the lobby update.
        ASSERT_TRUE(until([&] { return p.manager->cachedRoomList().contains(code); }));
        p.run([&] {
            auto* dialog = p.app->findSceneComponent<EnterPrivateCodeDialogController>();
            ASSERT_NE(dialog, nullptr);
            dialog->inputField.setText(code);
            dialog->JoinByRoomID();
        });
        ASSERT_TRUE(until([&] { return p.client->inRoom(); })) << p.id;
    }
    void randomGame(OnlinePhone& p, MyGameType type, int fee) {
        select(p, type, MyGameMode::Classic, fee);
        p.run([&] { p.gm().facebookManager->startRandomGame(); });
    }
    static int opponentsShown(OnlinePhone& p) {
        int n = 0;
        for (const auto& id : p.gm().opponentsIDs) {
            // A slot counts once it holds an id, whether that of a human or of a bot, which lets
            // the same count show that no bots have come.
            n += id ? 1 : 0;
        }
        return n;
    }
};

TEST_F(RoomScreens, TheRandomGameStartOpensTheScreenAndShowsTheOpponentAsHeArrives) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    // The first phone finds no room and ends up in its own. Waiting for that before the second
    // phone searches makes the second one the joiner.
    randomGame(a, MyGameType::TwoPlayer, 500);
    EXPECT_TRUE(object(a, "InitMenuScript/MatchPlayersCanvas").active());
    EXPECT_EQ(a.client->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeout);
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    EXPECT_EQ(propertyText(a.room()->properties, "m"), "ClassicTwoPlayer500");

    randomGame(b, MyGameType::TwoPlayer, 500);
    // Everything up to here concerns the phone that waits; its opponent's avatar becomes active
    // only when the second phone has been seated.
    ASSERT_TRUE(until([&] { return object(a, std::string(kScreen) + "/OppoAvatar/0").active(); }));
    EXPECT_EQ(object(a, std::string(kScreen) + "/OppoAvatarImage/0").picture(),
              platform::Picture{"avatar:3"});
    EXPECT_FALSE(object(b, "InitMenuScript/backButtonMatchPlayers").active())
        << "a joiner cannot back out once the room has him";
    // With both seats of a two-player room taken, the match starts on both phones without a button
    // press.
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }));
}

TEST_F(RoomScreens, APrivateRoomGetsNoBotsAndStartsByItsCreatorsButton) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    const std::string code = createPrivateRoom(a, 500);
    EXPECT_EQ(a.room()->name, code);
    // A private room waits for invited friends, so it is given the longer background timeout,
    // unlike the random game above.
    EXPECT_EQ(a.client->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeoutLong);
    joinByCode(b, code);
    // The creator must have seated the joiner before the start button is checked, since the room
    // code alone brings no opponent.
    ASSERT_TRUE(until([&] { return a.gm().opponentsNames[0].has_value(); }));
    EXPECT_TRUE(object(a, std::string(kScreen) + "/startButtonPrivate").interactable());

    // Thirty seconds pass with two players in, so a bot timer or an automatic start would show up
    // in the counts below.
    settle(30);
    EXPECT_EQ(opponentsShown(a), 1) << "no bots in a private room";
    EXPECT_EQ(opponentsShown(b), 1);
    EXPECT_EQ(a.sceneLoads + b.sceneLoads, 0);
    EXPECT_TRUE(a.room()->isOpen);

    a.run([&] { screen(a).StartGamePrivate(); });
    const double pressedAt = now();
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }));
    // The scene must load one start delay after the press, within 0.1 seconds, so the button
    // starts a countdown and does not load the match at once.
    EXPECT_NEAR(a.sceneLoadedAt - pressedAt, TallyhubManager::kStartDelaySeconds, 0.1);
    EXPECT_FALSE(a.room()->isOpen);
    EXPECT_FALSE(b.logged("Close room - add bots"));
}

TEST_F(RoomScreens, AJoinerWhoseCreatorRecordIsStillOnItsWaySeatsHimWithTheFallbackName) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    const std::string code = createPrivateRoom(a, 500);
    // Holds back the joiner's own user-data reads, so the creator's record never reaches him. The
    // creator's transport is untouched and can still seat the joiner normally.
    b.transport->hold = [](const platform::net::HttpCall& call) {
        return call.target.find("user-data/read") != std::string::npos;
    };
    joinByCode(b, code);
    ASSERT_TRUE(until([&] { return a.gm().opponentsNames[0].has_value(); }));
    // A held call proves that the joiner has asked for the record; the empty name checked next
    // therefore means that the answer is pending, not that the request was never made.
    ASSERT_TRUE(until([&] { return !b.transport->held.empty(); }));
    EXPECT_FALSE(b.gm().opponentsNames[0].has_value());

    // The start has to override the pending record. The joiner still loads the scene, with the
    // fallback name and avatar filling the seat whose data never came.
    a.run([&] { screen(a).StartGamePrivate(); });
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1 && b.sceneLoads == 1; }));
    EXPECT_EQ(b.gm().opponentsNames[0], std::string(TallyhubManager::kFallbackOpponentName));
    EXPECT_EQ(b.gm().opponentsAvatars[0], platform::Picture{"avatar:0"});
    EXPECT_TRUE(b.logged("seated with the fallback name"));
}

TEST_F(RoomScreens, APrivateRoomStartsByItselfWhenFourAreIn) {
    OnlinePhone& a = phone("device-a");
    const std::string code = createPrivateRoom(a, 500);
    std::vector<OnlinePhone*> joiners;
    for (const char* device : {"device-b", "device-c", "device-d"}) {
        joiners.push_back(&phone(device));
    }
    for (OnlinePhone* p : joiners) {
        joinByCode(*p, code);
    }
    // Nobody presses the start button here, so four players being in is the only thing that can
    // load the scene on all of them.
    ASSERT_TRUE(until([&] {
        return std::all_of(joiners.begin(), joiners.end(),
                           [](OnlinePhone* p) { return p->sceneLoads == 1; }) &&
               a.sceneLoads == 1;
    }));
    EXPECT_EQ(opponentsShown(a), 3);
    for (OnlinePhone* p : joiners) {
        EXPECT_EQ(opponentsShown(*p), 3) << p->id;
    }
}

TEST_F(RoomScreens, WhenThePrivateRoomsCreatorLeavesTheOthersAreToldAndCanGoBack) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    const std::string code = createPrivateRoom(a, 500);
    joinByCode(b, code);
    // The joiner must know the creator before the creator goes, otherwise the test would cover a
    // different case.
    ASSERT_TRUE(until([&] { return b.gm().opponentsNames[0].has_value(); }));

    a.run([&] { screen(a).CancelWaitingForPlayer(); });
    const std::string window = std::string(kScreen) + "/FailedToJoinRoomWindow";
    ASSERT_TRUE(until([&] { return object(b, window).active(); }));
    EXPECT_EQ(object(b, window + "/Message").text(), "The room's creator left.");
    // Being told is not enough: the joiner also has to leave the room that has lost its creator,
    // before the window is closed.
    ASSERT_TRUE(until([&] { return !b.client->inRoom(); }));
    EXPECT_TRUE(b.logged("OnLeftRoom called"));
    b.run([&] { EXPECT_TRUE(object(b, window + "/HideScreen").click()); });
    EXPECT_FALSE(object(b, "InitMenuScript/MatchPlayersCanvas").active()) << "back in the menu";
    // Time passes after going back to the menu, so a start left pending from the abandoned room
    // would be caught as a scene load.
    settle(10);
    EXPECT_EQ(b.sceneLoads, 0);
}

TEST_F(RoomScreens, AnInvitationIntoARoomThatHasClosedOrIsPlayingSaysWhichInTheWindow) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    OnlinePhone& c = phone("device-c");
    const std::string window = std::string(kScreen) + "/FailedToJoinRoomWindow";
    // Shows the invitation and accepts it in one go, with the room code captured earlier, so the
    // room can have closed or started in between.
    auto acceptInvitation = [&](OnlinePhone& p, const std::string& code) {
        p.run([&] {
            auto* dialog = p.app->findSceneComponent<RoomlinkChatListener>();
            ASSERT_NE(dialog, nullptr);
            dialog->showInvitationDialog("", "Ana", "500", code, 0);
            EXPECT_TRUE(dialog->acceptButton.click());
        });
    };
    struct Case {
        const char* name;
        bool startFirst;  // the room's match starts instead of its creator leaving
        const char* text;
    };
    // The closed-room case comes first because the other one takes the first phone into a match,
    // after which it could not create a further room here.
    const Case cases[] = {
        {"the creator left: the room is gone", false, "That room has closed."},
        {"the match started", true,
         "The room could not be joined. It may be full or already playing."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string code = createPrivateRoom(a, 500);
        if (k.startFirst) {
            joinByCode(c, code);
            // The creator must have counted the joiner before pressing start, so that the room is
            // a real match of two when the invitation is accepted.
            ASSERT_TRUE(until([&] { return a.gm().currentPlayersCount == 2; }));
            a.run([&] { screen(a).StartGamePrivate(); });
            ASSERT_TRUE(until([&] { return a.sceneLoads == 1; }));
        } else {
            a.run([&] { screen(a).CancelWaitingForPlayer(); });
            ASSERT_TRUE(until([&] { return !a.client->inRoom(); }));
        }
        acceptInvitation(b, code);
        ASSERT_TRUE(until([&] { return object(b, window).active(); }));
        EXPECT_EQ(object(b, window + "/Message").text(), k.text);
        EXPECT_FALSE(b.client->inRoom());
        // Closing the window also resets it for the next case; left open, it would satisfy the
        // next wait before the new answer had arrived.
        b.run([&] { EXPECT_TRUE(object(b, window + "/HideScreen").click()); });
    }
}

TEST_F(RoomScreens, AHumanWhoLeavesBeforeHisRecordArrivesFreesHisSlotAndBotsStillCome) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    randomGame(a, MyGameType::FourPlayer, 500);
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    // The hold is set after the first phone is in its room, so what it catches is the read of the
    // newcomer's record.
    a.transport->hold = [](const platform::net::HttpCall& call) {
        return call.target.find("user-data/read") != std::string::npos;
    };
    randomGame(b, MyGameType::FourPlayer, 500);
    ASSERT_TRUE(until([&] { return !a.transport->held.empty(); }));
    // The slot is taken as soon as the player enters, while the count rises only when his record
    // arrives. That gap is what this test is about.
    EXPECT_EQ(a.slot(0), b.id);
    b.run([&] { b.manager->leaveRoom(); });
    ASSERT_TRUE(until([&] { return a.logged("PLAYER DISCONNECTED"); }));
    EXPECT_EQ(a.slot(0), "");
    EXPECT_EQ(a.gm().currentPlayersCount, 1) << "he was never counted";

    // The longer limit of 40 leaves room for the bot timer, which has to run again after the human
    // has gone.
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1; }, 40)) << "the bot timer runs again";
    // Every slot must hold a bot, including slot 0, which would stay blocked if the leaver's
    // reservation were kept.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.slot(i), "_BOT" + std::to_string(i));
    }
}

TEST_F(RoomScreens, AHumanWhoLeavesDuringTheStartIsReplacedByABot) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    randomGame(a, MyGameType::TwoPlayer, 2000);
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    randomGame(b, MyGameType::TwoPlayer, 2000);
    // A count of two fills this room and begins the start, so the opponent leaves between that
    // moment and the scene load.
    ASSERT_TRUE(until([&] { return a.gm().currentPlayersCount == 2; }));
    b.run([&] { b.manager->leaveRoom(); });
    ASSERT_TRUE(until([&] { return a.logged("PLAYER DISCONNECTED"); }));
    EXPECT_EQ(a.gm().currentPlayersCount, 1);
    // The avatar has to disappear with the count, or the screen would go on showing a player who
    // is no longer there.
    EXPECT_FALSE(object(a, std::string(kScreen) + "/OppoAvatar/0").active());

    // One scene load, with a bot in the freed slot, shows that the interrupted start was resumed
    // and did not go ahead with an empty seat.
    ASSERT_TRUE(until([&] { return a.sceneLoads == 1; }, 40));
    EXPECT_EQ(a.slot(0), "_BOT0");
    EXPECT_EQ(b.sceneLoads, 0);
    EXPECT_FALSE(b.client->inRoom());
}

TEST_F(RoomScreens, ANewMasterAddsTheBotsWhenTheOldOneLeavesBeforeThem) {
    OnlinePhone& a = phone("device-a");
    OnlinePhone& b = phone("device-b");
    randomGame(a, MyGameType::FourPlayer, 10000);
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    randomGame(b, MyGameType::FourPlayer, 10000);
    // The room closes for bots; the master leaves before raising StartWithBots.
    ASSERT_TRUE(until([&] { return a.logged("Close room - add bots"); }));
    // Leaving right after the log line puts the change of master between closing the room and
    // announcing the bots, so the remaining phone has to finish the job.
    a.run([&] { a.manager->leaveRoom(); });
    ASSERT_TRUE(until([&] { return b.logged("Im new master client"); }));
    ASSERT_TRUE(until([&] { return b.sceneLoads == 1; }, 40));
    for (int i = 0; i < 3; ++i) {
        // The new master had the old one in slot 0, so that slot must be cleared before the bots
        // fill all three.
        EXPECT_EQ(b.slot(i), "_BOT" + std::to_string(i)) << "his old slot is a bot's now";
    }
    EXPECT_EQ(a.sceneLoads, 0);
}

}  // namespace
}  // namespace ludo::test
