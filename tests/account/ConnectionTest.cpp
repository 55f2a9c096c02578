/*
 * Drives a simulated phone from start through guest login to the lobby and checks what happens
 * when the internet or the realtime service is missing. Screen tests press objects by path and
 * read back the dialogs, the game manager's pointers and the log, while the room list test calls
 * the manager's callbacks directly. The last test needs no phone: it checks the retry delay as a
 * plain function of the failure count and a random unit.
 */
#include "SignInFixture.h"
#include "account/LoginScreen.h"
#include "online/ReconnectWindowController.h"
#include "account/SessionRecovery.h"
#include "support/RecordingRealtimeClient.h"

namespace ludo::test {
namespace {

class ConnectionTest : public SignInFixture {};

TEST_F(ConnectionTest, NoInternetAtStartShowsTheConnectionDialogWhichQuits) {
    SignInPhone& p = phone({.internet = false});
    EXPECT_TRUE(p.active("ConnectionLostController/canvas"));
    EXPECT_EQ(p.gm().connectionLost,
              p.app->findPersistent(std::string(ConnectionLostController::ObjectName)));
    p.click("ConnectionLostController/closeApp");
    EXPECT_TRUE(p.engine->quitRequested());
}

TEST_F(ConnectionTest, TheDialogHoldersPersistAndRegisterThemselves) {
    SignInPhone& p = phone();
    EXPECT_FALSE(p.active("ConnectionLostController/canvas"));
    EXPECT_EQ(p.gm().reconnectingWindow, &p.object("ReconnectWindowController/window"));
    p.click(LoginScreen::guestLoginButton);
    // Reaching the menu changes the scene, so the lookups below prove that the holders outlive the
    // login scene.
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_NE(p.app->findPersistent("ConnectionLostController"), nullptr);
    EXPECT_NE(p.app->findPersistent("ReconnectWindowController"), nullptr);
    EXPECT_NE(p.app->findPersistent("StaticGameVariablesContainer"), nullptr);
    EXPECT_EQ(p.gm().tallyhubManager, p.tallyhub());
    EXPECT_EQ(p.gm().facebookManager, p.facebook());
    EXPECT_EQ(p.tallyhub()->fbManager, p.facebook());
}

TEST_F(ConnectionTest, ConnectingAuthenticatesWithTheBackendsTokenAndJoinsTheLobby) {
    SignInPhone& p = phone();
    EXPECT_EQ(p.realtime->keepAliveInBackground(), StaticStrings::roomlinkDisconnectTimeoutLong);
    p.click(LoginScreen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    TallyhubManager& online = *p.tallyhub();
    EXPECT_TRUE(online.isInMaster());
    EXPECT_TRUE(online.isInLobby());
    EXPECT_FALSE(online.authToken().empty());
    EXPECT_EQ(p.realtime->nickName(), *online.TallyhubId);
    EXPECT_TRUE(p.logged("Connected to master"));
    EXPECT_TRUE(p.logged("Joined lobby"));
}

TEST_F(ConnectionTest, TheRoomListCacheKeepsOpenVisibleRoomsAndEmptiesWhenTheLobbyIsLeft) {
    SignInPhone& p = phone();
    TallyhubManager& online = *p.tallyhub();
    // The three flags are open, visible and removed, in that order.
    auto room = [](const char* name, bool open, bool visible, bool removed) {
        platform::RoomInfo info;
        info.name = name;
        info.isOpen = open;
        info.isVisible = visible;
        info.removedFromList = removed;
        return info;
    };
    p.run([&] {
        online.OnRoomListUpdate({room("a", true, true, false), room("b", true, true, false),
                                 room("c", false, true, false), room("d", true, false, false)});
    });
    EXPECT_TRUE(p.logged("Room List update count4"));
    // "c" is closed and "d" is hidden, so only "a" and "b" are kept, while the logged count of 4
    // is the size of the raw update.
    EXPECT_EQ(online.cachedRoomList().size(), 2U);
    p.run([&] {
        online.OnRoomListUpdate({room("a", false, true, false), room("b", true, true, true),
                                 room("e", true, true, false)});
    });
    // An update changes the cache rather than replacing it: "a" has closed, "b" is marked removed
    // although still open and visible, and "e" is new, which leaves one room.
    ASSERT_EQ(online.cachedRoomList().size(), 1U);
    EXPECT_EQ(online.cachedRoomList().begin()->first, "e");
    p.run([&] {
        online.OnJoinedLobby();
        online.OnLeftLobby();
    });
    EXPECT_TRUE(online.cachedRoomList().empty());
    EXPECT_FALSE(online.isInLobby());
    EXPECT_FALSE(online.isInMaster());
}

TEST_F(ConnectionTest, ARealtimeServiceThatCannotBeReachedEndsOnTheLoginCanvas) {
    RecordingRealtimeClient* realtime = nullptr;
    SignInPhone& p = phone({.realtime = [&realtime] {
        auto client = std::make_unique<RecordingRealtimeClient>();
        realtime = client.get();
        return client;
    }});
    p.click(LoginScreen::guestLoginButton);
    // A token means the backend login is through, so the disconnect below hits the realtime step
    // and not the login.
    ASSERT_TRUE(until([&] { return p.tallyhub()->authToken().size() > 0; }));
    const TallyhubManager* online = p.tallyhub();
    // The client gives up before it ever reached the master server.
    p.run([&] { p.tallyhub()->OnDisconnected("connection refused"); });
    settle();
    // A sign-out would build a new manager, so an unchanged pointer shows that none took place.
    EXPECT_EQ(p.tallyhub(), online);  // no sign-out loop
    EXPECT_TRUE(p.active("ConnectionLostController/canvas"));
    EXPECT_TRUE(p.active(LoginScreen::loginCanvas));
    EXPECT_EQ(p.scene(), "LoginSplash");
    ASSERT_NE(realtime, nullptr);
}

TEST(SessionRecoveryDelay, DoublesFromOneSecondUpToTheCapWithJitterOfAtMostHalf) {
    struct Case {
        int failures;
        double unit;
        double seconds;
    };
    // The delay is min(30, 2^(failures-1)) scaled by a factor from 0.5 to 1. Three failures with
    // unit 0.5 give 4 * 0.75 = 3 seconds, and six give 32, capped to 30, or 15 with unit 0. The
    // last rows hold the edges: 1000 failures must not overflow, 0 counts as 1, and a unit of 7 is
    // treated as 1.
    for (const Case& c : {Case{1, 1.0, 1}, Case{1, 0.0, 0.5}, Case{2, 1.0, 2}, Case{3, 0.5, 3},
                          Case{5, 1.0, 16}, Case{6, 1.0, 30}, Case{6, 0.0, 15}, Case{1000, 1.0, 30},
                          Case{0, 1.0, 1}, Case{2, 7.0, 2}}) {
        SCOPED_TRACE(std::to_string(c.failures) + " failures, unit " + std::to_string(c.unit));
        EXPECT_DOUBLE_EQ(SessionRecovery::delayAfter(c.failures, c.unit), c.seconds);
    }
}

}  // namespace
}  // namespace ludo::test
