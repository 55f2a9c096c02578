// Presence and private-room invitations between phones signed in to the backend, connected to
// the realtime service and to the chat service.

#include <gtest/gtest.h>

#include "ChatPhones.h"
#include "online/PrivateInvitation.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

// Runs two phones against one chat service and checks what an action on one changes on the other.
// The presence tests read the follower's friendsStatuses after the other phone changes its status
// or signs out. The invitation tests start with Ana hosting a private room and Bo as her friend; a
// private message then opens a dialog on Bo's phone, and his answer decides whether he changes
// rooms. Actions go through run() and their effects arrive later, so checks come after until() for
// something that must happen, or settle() for something that must not.
class ChatPresenceTest : public ChatPhones {};

TEST_F(ChatPresenceTest, AFriendsPresenceKeepsOneEntryThroughOnlineAndOffline) {
    OnlinePhone& ana = chatPhone("ana-device");
    OnlinePhone& bo = chatPhone("bo-device");
    EXPECT_TRUE(ana.logged("Roomlink Chat connected!!!"));
    EXPECT_EQ(ana.gm().chatClient, ana.manager->chatClient());

    follow(ana, bo);
    // Bo was online before Ana followed him, so the first entry she gets already holds 2. An entry
    // is a pair of user id and status code, both as text.
    ASSERT_TRUE(until([&] { return !entriesFor(ana, bo.id).empty(); }));
    EXPECT_EQ(entriesFor(ana, bo.id), (std::vector<std::array<std::string, 2>>{{bo.id, "2"}}));
    EXPECT_TRUE(ana.logged("Status change for: " + bo.id + " to: 2"));

    // Codes other than offline and online change no entry and add none.
    for (int status : {1, 3}) {
        bo.run([&] { bo.gm().chatClient->setOnlineStatus(status); });
        // The entry does not change for these codes, so the test waits for the log line that
        // proves the status arrived before comparing.
        ASSERT_TRUE(until([&] {
            return ana.logged("Status change for: " + bo.id + " to: " + std::to_string(status));
        })) << status;
        EXPECT_EQ(entriesFor(ana, bo.id), (std::vector<std::array<std::string, 2>>{{bo.id, "2"}}))
            << status;
    }

    // Bo signs out: his connection closes cleanly and Ana sees him offline at once.
    bo.run([&] { bo.manager->switchUser(); });
    ASSERT_TRUE(until([&] { return entriesFor(ana, bo.id).at(0)[1] == "0"; }, 5));
    EXPECT_EQ(entriesFor(ana, bo.id), (std::vector<std::array<std::string, 2>>{{bo.id, "0"}}));
    EXPECT_EQ(ana.gm().friendsStatuses.size(), 1u);
}

TEST_F(ChatPresenceTest, AStrangersPresenceStaysOffline) {
    OnlinePhone& ana = chatPhone("ana-device");
    OnlinePhone& cy = chatPhone("cy-device");
    // Ana follows Cy, who never befriended her.
    ana.run([&] { ana.gm().chatClient->addFriends({cy.id}); });
    // Ana does get an entry for Cy, but with status 0, since her addFriends call alone records no
    // friendship in the store.
    ASSERT_TRUE(until([&] { return !entriesFor(ana, cy.id).empty(); }));
    cy.run([&] { cy.gm().chatClient->setOnlineStatus(2); });
    // A withheld status gives no event to wait for, so this leaves time for one that wrongly gets
    // through to arrive.
    settle(1);
    EXPECT_EQ(entriesFor(ana, cy.id), (std::vector<std::array<std::string, 2>>{{cy.id, "0"}}));
}

class InvitationTest : public ChatPhones {
protected:
    // Ana, who has created a private Master room for `fee`, and Bo, who is invited to it.
    void SetUp() override {
        ChatPhones::SetUp();
        // A skip in the base ends only the base's SetUp, so this one has to return as well, before
        // it needs any phone.
        if (IsSkipped()) {
            return;
        }
        ana = &chatPhone("ana-device");
        bo = &chatPhone("bo-device");
        // A challenge goes to a friend: Bo befriended Ana, so her messages reach him.
        follow(*ana, *bo);
        select(*ana, MyGameType::Private, MyGameMode::Master, kFee);
        ana->run([&] { ana->manager->CreatePrivateRoom(); });
        ASSERT_TRUE(until([&] { return ana->room().has_value(); }));
        code = ana->room()->name;
        ASSERT_EQ(code.size(), 8u);
        // Bo's selection differs from Ana's room in type, mode and fee (500 against 2000), so a
        // value taken over from the invitation shows up in the checks.
        select(*bo, MyGameType::TwoPlayer, MyGameMode::Quick, kBoFee);
    }

    void invite(const std::string& text) {
        sendPrivate(*ana, *bo, text);
        // Both copies, Bo's and Ana's own, arrive within a few frames.
        settle(0.2);
    }
    // Calls hideDialog directly rather than through a button, so a test can pass any reply text.
    // The dialog must exist in Bo's current scene.
    void answer(const std::string& reply) {
        bo->run([&] { dialogOf(*bo)->hideDialog(reply); });
    }
    void expectBoSelectionUnchanged() {
        EXPECT_EQ(bo->gm().payoutCoins, kBoFee);
        EXPECT_EQ(bo->gm().type, MyGameType::TwoPlayer);
        EXPECT_FALSE(bo->gm().JoinedByID);
    }

    static constexpr int kFee = 2000;
    static constexpr int kBoFee = 500;
    OnlinePhone* ana = nullptr;
    OnlinePhone* bo = nullptr;
    std::string code;
};

TEST_F(InvitationTest, TheInviteeSeesTheDialogAndAcceptingJoinsTheRoom) {
    // The name in the text is Player7 although Ana sends it, so the dialog's sentence comes from
    // the message and not from the sender's account.
    invite(invitationText("Player7", kFee, code));
    ASSERT_TRUE(until([&] { return dialogShown(*bo); }));
    RoomlinkChatListener& dialog = *dialogOf(*bo);
    EXPECT_EQ(dialog.text.text(), "Player7 invite you to private room.");
    EXPECT_EQ(dialog.payoutCoinsText.text(), "2000");
    EXPECT_TRUE(dialog.acceptButton.active());
    EXPECT_TRUE(dialog.rejectButton.active());
    EXPECT_FALSE(dialog.okButton.active());
    EXPECT_EQ(dialog.roomName, code);
    // Showing is not accepting: the selected game is untouched so far.
    expectBoSelectionUnchanged();
    // The sender's own copy opened nothing on his phone.
    EXPECT_FALSE(dialogShown(*ana));
    EXPECT_EQ(ana->gm().payoutCoins, kFee);

    // The invitation carries a fee and a room code but no game mode, so Master has to come from
    // the room Bo joins.
    bo->run([&] { dialog.acceptButton.click(); });
    ASSERT_TRUE(until([&] { return bo->room() && bo->room()->name == code; }));
    EXPECT_EQ(bo->gm().payoutCoins, kFee);
    EXPECT_EQ(bo->gm().type, MyGameType::Private);
    EXPECT_TRUE(bo->gm().JoinedByID);
    // The room's rules, not Bo's last selection.
    EXPECT_EQ(bo->gm().mode, MyGameMode::Master);
    EXPECT_EQ(dialog.animator.currentAnimation(), "InvitationDialogHide");
    EXPECT_TRUE(bo->logged("Joined by id!"));
}

TEST_F(InvitationTest, AcceptingWhileWaitingInARandomRoomLeavesItAndJoinsOnce) {
    bo->run([&] { bo->manager->JoinRoomAndStartGame(); });
    ASSERT_TRUE(until([&] { return bo->room().has_value(); }));
    const std::string randomRoom = bo->room()->name;
    // If both names were equal, the later wait for code would pass without any move between rooms.
    ASSERT_NE(randomRoom, code);

    invite(invitationText("Ana", kFee, code));
    ASSERT_TRUE(until([&] { return dialogShown(*bo); }));
    // A second press of accept must not join twice.
    bo->run([&] {
        dialogOf(*bo)->acceptButton.click();
        dialogOf(*bo)->acceptButton.click();
    });
    EXPECT_TRUE(dialogOf(*bo)->leftRoom);
    ASSERT_TRUE(until([&] { return bo->room() && bo->room()->name == code; }));
    // Leaves time for a second join to show up before the log lines are counted.
    settle(2);
    EXPECT_EQ(countLogged(*bo, "Trying to join room: " + code), 1);
    EXPECT_EQ(countLogged(*bo, "Join room: " + code), 1);
    EXPECT_TRUE(dialogOf(*bo)->Joined);
    ASSERT_TRUE(ana->room().has_value());
    EXPECT_EQ(ana->room()->players.size(), 2u);
}

TEST_F(InvitationTest, AcceptingAFeeBeyondTheCoinsShowsTheCoinsDialogAndKeepsTheSearch) {
    bo->run([&] { bo->manager->JoinRoomAndStartGame(); });
    ASSERT_TRUE(until([&] { return bo->room().has_value(); }));
    const std::string randomRoom = bo->room()->name;
    // The message claims 1000000 while Ana's room was made for 2000, so the refusal rests on the
    // fee in the invitation. Bo must still be in his random room afterwards, so the coins have to
    // be checked before he leaves it.
    invite(invitationText("Ana", 1000000, code));
    ASSERT_TRUE(until([&] { return dialogShown(*bo); }));
    bo->run([&] { dialogOf(*bo)->acceptButton.click(); });
    settle(1);
    ASSERT_NE(bo->gm().dialog, nullptr);
    EXPECT_TRUE(bo->gm().dialog->active());
    ASSERT_TRUE(bo->room().has_value());
    EXPECT_EQ(bo->room()->name, randomRoom);
    expectBoSelectionUnchanged();
    EXPECT_FALSE(bo->logged("Trying to join room: " + code));
}

TEST_F(InvitationTest, AnyOtherAnswerClosesTheDialogAndChangesNoRoom) {
    bo->run([&] { bo->manager->JoinRoomAndStartGame(); });
    ASSERT_TRUE(until([&] { return bo->room().has_value(); }));
    const std::string randomRoom = bo->room()->name;
    // Case and spaces count: neither "Accepted" nor "accepted " is taken as accepting, and an
    // empty reply just closes the dialog. Each round needs the hide animation of the one before
    // it, because dialogShown looks for the show animation and would otherwise be true before the
    // new message arrived.
    for (const std::string reply : {"rejected", "ok", "", "Accepted", "accepted "}) {
        invite(invitationText("Ana", kFee, code));
        ASSERT_TRUE(until([&] { return dialogShown(*bo); })) << reply;
        answer(reply);
        EXPECT_EQ(dialogOf(*bo)->animator.currentAnimation(), "InvitationDialogHide") << reply;
        settle(0.2);
        ASSERT_TRUE(bo->room().has_value()) << reply;
        EXPECT_EQ(bo->room()->name, randomRoom) << reply;
        expectBoSelectionUnchanged();
    }
    EXPECT_FALSE(bo->logged("Trying to join room"));
}

TEST_F(InvitationTest, SwitchedOffOrDuringAMatchAnInvitationChangesNothing) {
    bo->run([&] {
        LocalPreferences::SetSwitch(bo->app->preferences(), LocalPreferences::PrivateRoomRequests,
                                    false);
    });
    invite(invitationText("Ana", kFee, code));
    // The log line marks that the message was handled; without it, a missing dialog could just
    // mean that nothing had arrived yet.
    ASSERT_TRUE(until([&] { return bo->logged("Invitations OFF"); }));
    EXPECT_FALSE(dialogShown(*bo));
    expectBoSelectionUnchanged();

    // The switch goes back on before the match scene loads, so the second drop is due to the scene
    // having no dialog.
    bo->run([&] {
        LocalPreferences::SetSwitch(bo->app->preferences(), LocalPreferences::PrivateRoomRequests,
                                    true);
        bo->app->loadScene("GameScene");
    });
    ASSERT_TRUE(until([&] { return bo->sceneLoads == 1; }));
    EXPECT_EQ(bo->gm().invitationDialog, nullptr);
    invite(invitationText("Ana", kFee, code));
    ASSERT_TRUE(until([&] { return bo->logged("dropped: no invitation dialog"); }));
    expectBoSelectionUnchanged();
}

TEST_F(InvitationTest, AnInvitationBeforeTheMenuWaitsForItsDialogButNotForever) {
    // Puts Bo in a scene outside the menu and invites him there; the message is held until a
    // dialog can show it.
    const auto leaveMenuAndInvite = [&] {
        bo->run([&] { bo->app->loadScene("LoginSplash"); });
        ASSERT_TRUE(until([&] { return bo->app->sceneName() == "LoginSplash"; }));
        invite(invitationText("Ana", kFee, code));
        ASSERT_TRUE(until([&] { return bo->logged("held for the menu's invitation dialog"); }));
    };
    const auto backToMenu = [&] {
        bo->run([&] { bo->app->loadScene("MenuScene"); });
        ASSERT_TRUE(until([&] { return dialogOf(*bo) != nullptr; }));
    };

    leaveMenuAndInvite();
    backToMenu();
    ASSERT_TRUE(until([&] { return dialogShown(*bo); }));
    EXPECT_EQ(dialogOf(*bo)->text.text(), "Ana invite you to private room.");
    EXPECT_EQ(dialogOf(*bo)->roomName, code);
    answer("rejected");
    expectBoSelectionUnchanged();

    leaveMenuAndInvite();
    // Waits one second past the limit, so the held invitation is already too old when the menu's
    // dialog appears.
    settle(TallyhubManager::kHeldInvitationSeconds + 1);
    backToMenu();
    settle(0.5);
    EXPECT_FALSE(dialogShown(*bo));
    EXPECT_TRUE(bo->logged("dropped: held too long"));
}

TEST_F(InvitationTest, AMalformedInvitationIsDroppedAndLogged) {
    // The third field has to be a number: "two thousand" is refused here, while the same layout
    // with 2000 opens the dialog below. The log names the sender by id, not by the name written in
    // the message.
    invite("INVITE_TO_PLAY_PRIVATE;Ana;two thousand;" + code);
    ASSERT_TRUE(until([&] { return bo->logged("Refused invitation from " + ana->id); }));
    EXPECT_FALSE(dialogShown(*bo));
    expectBoSelectionUnchanged();

    // Markup in a name is text: the dialog's label shows it as it came.
    invite("INVITE_TO_PLAY_PRIVATE;<b>Ana</b>;2000;" + code);
    ASSERT_TRUE(until([&] { return dialogShown(*bo); }));
    EXPECT_EQ(dialogOf(*bo)->text.text(), "<b>Ana</b> invite you to private room.");
}

}  // namespace
}  // namespace ludo::test
