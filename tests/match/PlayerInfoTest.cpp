// The match's player info window and friend requests: opening an opponent's statistics, what a
// tap on a participant who left does, adding a bot, and who a received friend request reaches.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "match/PlayerInfoController.h"
#include "online/RoomlinkChatListener2.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

// Drives the game scene on phone A in a shared room and checks the player info window, the friend
// request it offers and the invitation dialog. The fixture brings A past the start barrier before
// a test body runs. From there a test acts either locally, by running code on A, or remotely, by
// letting P or C raise a crafted event or leave, and then reads A's scene objects and log. Remote
// effects need time to arrive, so their checks follow until() or settle(), while the direct result
// of a tap is read at once. The win rate test stands apart and needs no phones.
constexpr const char* kP = "1111111111111111";  // a peer
constexpr const char* kA = "2222222222222222";  // the phone under test
constexpr const char* kC = "3333333333333333";
constexpr int kAddFriend = eventCode(EnumRoomlink::AddFriend);

const std::string kInfo = "GameGUIController/PlayerInfoWindow";
const std::string kDialog = "GameGUIController/invitiationDialog";

TEST(WinRate, RoundsToTheNearestIntegerWithHalvesToEven) {
    struct Case {
        long long won;
        long long played;
        std::string shown;
    };
    // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 3
    // of 200 is 1.5 and gives 2. Zero games played must give 0% even with 5 wins, so nothing may
    // be divided by it. In the last row the wins times 100 no longer fit in 32 bits.
    const Case cases[] = {
        {1, 8, "12%"},  {3, 8, "38%"},
        {0, 0, "0%"},   {0, 5, "0%"},
        {5, 0, "0%"},   {8, 8, "100%"},
        {1, 3, "33%"},  {2, 3, "67%"},
        {1, 200, "0%"}, {3, 200, "2%"},
        {5, 8, "62%"},  {7, 8, "88%"},
        {1, 2, "50%"},  {123456789, 987654321, "12%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerInfoController::WinRateText(c.won, c.played), c.shown)
            << c.won << " of " << c.played;
    }
}

// Phone A plays P, C and a bot; P and C are bare room members.
class PlayerInfo : public MatchFixture {
protected:
    void SetUp() override {
        p_ = &phone(kP);
        a_ = &phone(kA);
        c_ = &phone(kC);
        meet({a_, p_, c_});
        gui_ = &start(*a_, {kP, kC, "_BOT1"});
        // P and C run no game scene here, so their ready messages are raised by hand, and the wait
        // below holds the test until A has counted the players as ready.
        p_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        c_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        ASSERT_TRUE(until([&] { return gui_->AllPlayersReady(); }));
    }
    platform::HeadlessUiObject& object(const std::string& path) { return a_->engine->object(path); }
    // The click runs in A's context, and what click() returned is passed on, so a test can also
    // check that the tap was taken.
    bool press(const std::string& path) {
        bool pressed = false;
        a_->run([&] { pressed = object(path).click(); });
        return pressed;
    }
    // Matches any part of a line and searches the entire log, so a line written earlier in the
    // same test satisfies it too.
    bool logged(const std::string& line) const {
        for (const auto& l : a_->app->log().lines()) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The position is used as an index without a check, so id must belong to a participant of this
    // match.
    PlayerObject& participant(const std::string& id) {
        return *gui_->playerObjects[static_cast<std::size_t>(gui_->GetPlayerPosition(id))];
    }
    // Borrowed pointers, filled by SetUp() before each test body; the tests never delete them.
    Phone* p_ = nullptr;
    Phone* a_ = nullptr;
    Phone* c_ = nullptr;
    GameGUIController* gui_ = nullptr;
};

TEST_F(PlayerInfo, AnOpponentsInfoShowsHisStatisticsAndClosesByButtonAndEsc) {
    // The figures are chosen so that derived values show: 2 two-player wins and 1 four-player win
    // must add up to 3 games won, and 3 of 8 played is 37.5, shown as 38%.
    platform::UserData stats = record(4321);
    stats[std::string(MyPlayerData::TwoPlayerWinsKey)] = {"2", 0, true};
    stats[std::string(MyPlayerData::FourPlayerWinsKey)] = {"1", 0, true};
    stats[std::string(MyPlayerData::GamesPlayedKey)] = {"8", 0, true};
    stats[std::string(MyPlayerData::TotalEarningsKey)] = {"9000", 0, true};
    participant(kP).data = std::make_shared<MyPlayerData>(stats, false);

    a_->run([&] { gui_->ButtonClick(kP); });
    EXPECT_TRUE(object(kInfo).active());
    EXPECT_TRUE(object(kInfo + "/window").active());
    EXPECT_EQ(object(kInfo + "/playername").text(), "Name " + std::string(kP));
    EXPECT_EQ(object(kInfo + "/avatar").picture().source, "avatar:1");
    EXPECT_EQ(object(kInfo + "/CurrentMoneyValue").text(), "4321");
    EXPECT_EQ(object(kInfo + "/TotalEarningsValue").text(), "9000");
    EXPECT_EQ(object(kInfo + "/GamesPlayedValue").text(), "8");
    EXPECT_EQ(object(kInfo + "/GamesWonValue").text(), "3");
    EXPECT_EQ(object(kInfo + "/WinRateValue").text(), "38%");
    EXPECT_EQ(object(kInfo + "/TwoPlayerWinsValue").text(), "2");
    EXPECT_EQ(object(kInfo + "/FourPlayerWinsValue").text(), "1");
    EXPECT_TRUE(object(kInfo + "/addFriendButton").active());
    EXPECT_FALSE(object(kInfo + "/editProfileButton").active());
    // The controller keeps the id whose window it opened; the test with an unknown id relies on
    // this to see that a refused tap leaves no trace.
    EXPECT_EQ(gui_->CurrentPlayerID, kP);

    EXPECT_TRUE(press(kInfo + "/HideWindow"));
    EXPECT_FALSE(object(kInfo).active());
    // Esc closes the window and does not ask to leave the match.
    a_->run([&] { gui_->ButtonClick(kP); });
    a_->run([&] { gui_->BackKey(); });
    EXPECT_FALSE(object(kInfo).active());
    EXPECT_FALSE(gui_->LeaveConfirmation.active());
}

TEST_F(PlayerInfo, ATapOnAParticipantWhoLeftOrOnNobodyShowsNothing) {
    c_->run([&] { c_->client->leaveRoom(false); });
    // A learns of the departure only through the room, so the tap waits until C's panel is
    // switched off; an earlier tap would still meet a present participant.
    ASSERT_TRUE(until([&] { return !gui_->panelOf(gui_->GetPlayerPosition(kC))->Active; }));
    a_->run([&] { gui_->ButtonClick(kC); });
    EXPECT_FALSE(object(kInfo).active());
    // An id that is no participant never opens somebody else's info in its place.
    a_->run([&] { gui_->ButtonClick("not-in-this-match"); });
    EXPECT_FALSE(object(kInfo).active());
    EXPECT_NE(gui_->CurrentPlayerID, "not-in-this-match");
}

TEST_F(PlayerInfo, AddingABotShowsTheConfirmationAndSendsNothing) {
    a_->run([&] { gui_->ButtonClick("_BOT1"); });
    ASSERT_TRUE(object(kInfo).active());
    EXPECT_TRUE(press(kInfo + "/addFriendButton"));
    EXPECT_TRUE(logged("Add Friend - It's bot!"));
    EXPECT_TRUE(gui_->addedFriendWindow.active());
    EXPECT_FALSE(object(kInfo).active());
    // That nothing was sent can be judged only after a while: a request raised by mistake needs
    // this second to reach the recorders of P and C.
    settle(1);
    EXPECT_EQ(p_->recorder.count(kAddFriend), 0);
    EXPECT_EQ(c_->recorder.count(kAddFriend), 0);
    // The confirmation goes by itself.
    settle(GameGUIController::kAddedFriendSeconds + 0.5);
    EXPECT_FALSE(gui_->addedFriendWindow.active());
}

// The payload carries the sender's id, his name and the target's id, in that order. The dialog may
// open only when the target is A and the claimed sender is the phone that raised the event. The
// refused requests come first, while the dialog has not been opened yet, so a wrong acceptance
// would be visible.
TEST_F(PlayerInfo, AFriendRequestReachesOnlyItsTargetAndOnlyFromItsSender) {
    // Looks the object up afresh on every call, which lets until() poll it.
    const auto dialogShown = [&] { return object(kDialog).active(); };
    // Addressed to another phone: nothing here.
    p_->raise(kAddFriend, encodeAddFriend(kP, "Pia", kC));
    settle(1);
    EXPECT_FALSE(dialogShown());
    // A phone that claims to be someone else is refused.
    c_->raise(kAddFriend, encodeAddFriend(kP, "Pia", kA));
    settle(1);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(logged("Refused AddFriend: sent by another phone than " + std::string(kP)));
    // Garbage is refused with a log line, not a crash.
    p_->raise(kAddFriend, platform::EventContent{std::string("only;two")});
    settle(1);
    EXPECT_FALSE(dialogShown());

    p_->raise(kAddFriend, encodeAddFriend(kP, "Pia", kA));
    ASSERT_TRUE(until(dialogShown));
    EXPECT_EQ(object(kDialog + "/text").text(), "Pia want to add you to Friends");
    EXPECT_EQ(a_->app->findSceneComponent<RoomlinkChatListener2>()->friendID, kP);
    EXPECT_EQ(object(kDialog).currentAnimation(), "AddFriendAnimation");
    // "Not now" hides it through its animation.
    EXPECT_TRUE(press(kDialog + "/rejectButton"));
    EXPECT_EQ(object(kDialog).currentAnimation(), "InvitationDialogHide");
    // The dialog stays active while its hide animation plays, so its disappearance is waited for
    // and not checked right after the tap.
    ASSERT_TRUE(until([&] { return !dialogShown(); }));

    // Friend requests switched off: only the log hears of it.
    a_->run([&] {
        LocalPreferences::SetSwitch(a_->app->preferences(), LocalPreferences::FriendsRequests,
                                    false);
    });
    p_->raise(kAddFriend, encodeAddFriend(kP, "Pia", kA));
    // The log line proves that the request has arrived. Without this wait, a hidden dialog could
    // just mean that the event was still on its way.
    ASSERT_TRUE(until([&] { return logged("Invitations OFF"); }));
    settle(1);
    EXPECT_FALSE(dialogShown());
}

}  // namespace
}  // namespace ludo::test
