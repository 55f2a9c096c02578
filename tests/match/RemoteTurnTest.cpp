// Other phones' turns as this phone sees them: who may roll and move, moves that arrive bunched
// together, events from a phone that is ahead, the start barrier with an absent player, and the
// opponents' avatars.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "online/BoardEvents.h"

namespace ludo::test {
namespace {

constexpr const char* kP = "1111111111111111";  // a peer, first in turn order
constexpr const char* kA = "2222222222222222";  // the phone under test
constexpr const char* kC = "3333333333333333";
constexpr const char* kD = "4444444444444444";

constexpr int kDiceRoll = static_cast<int>(EnumGame::DiceRoll);
constexpr int kPawnMove = static_cast<int>(EnumGame::PawnMove);

std::string roll(int value, int seat) {
    return online::encodeDiceRoll(online::DiceRollEvent{value, seat});
}
std::string move(int pawn, int seat, int value) {
    return online::encodePawnMove(online::PawnMoveEvent{pawn, seat, value});
}

// Phone A runs the game scene; P and C are bare room members that raise crafted events.
class RemoteTurn : public MatchFixture {
protected:
    void SetUp() override {
        p_ = &phone(kP);
        a_ = &phone(kA);
        c_ = &phone(kC);
        meet({a_, p_, c_});
    }
    // Turn order P, A, C, _BOT1.
    GameGUIController& startMatch(int firstPlayer) {
        MatchSetup setup;
        setup.firstPlayer = firstPlayer;
        auto& gui = start(*a_, {kP, kC, "_BOT1"}, setup);
        p_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        c_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        EXPECT_TRUE(until([&] { return gui.AllPlayersReady(); }));
        return gui;
    }
    int pawnAt(const GameGUIController& gui, int seat, int pawn) const {
        return gui.playerObjects[static_cast<std::size_t>(seat)]
            ->pawns[static_cast<std::size_t>(pawn)]
            ->currentPosition;
    }
    Phone* p_ = nullptr;
    Phone* a_ = nullptr;
    Phone* c_ = nullptr;
};

TEST_F(RemoteTurn, OnlyThePhoneHoldingTheCurrentSeatMayRollAndMove) {
    auto& gui = startMatch(0);  // P's turn
    ASSERT_EQ(gui.GetCurrentPlayerIndex(), 0);
    // C rolls and moves for P's seat, then for his own seat out of turn.
    c_->raise(kDiceRoll, roll(6, 0));
    c_->raise(kPawnMove, move(0, 0, 6));
    c_->raise(kPawnMove, move(1, 2, 6));
    settle(2.0);
    EXPECT_EQ(pawnAt(gui, 0, 0), -1);
    EXPECT_EQ(pawnAt(gui, 2, 1), -1);
    EXPECT_TRUE(a_->app->log().contains("Refused DiceRoll from a phone not holding seat 0"));
    EXPECT_TRUE(a_->app->log().contains("Refused PawnMove from a phone not holding seat 0"));
    // The same from P counts.
    p_->raise(kDiceRoll, roll(6, 0));
    p_->raise(kPawnMove, move(0, 0, 6));
    EXPECT_TRUE(until([&] { return pawnAt(gui, 0, 0) == 0; }));
    // P speaks for his own seat only, even on his turn.
    p_->raise(kPawnMove, move(2, 1, 6));
    settle(2.0);
    EXPECT_EQ(pawnAt(gui, 1, 2), -1);
}

// A six and the next move of the same pawn, bunched by the network: the second arrives while
// the pawn is still walking the first and must be played after it, not dropped.
TEST_F(RemoteTurn, MovesArrivingWhileThePawnWalksArePlayedInOrder) {
    auto& gui = startMatch(0);
    p_->run([&] {
        p_->client->raiseEvent(kDiceRoll, roll(6, 0), true);
        p_->client->raiseEvent(kPawnMove, move(0, 0, 6), true);
        p_->client->raiseEvent(kDiceRoll, roll(6, 0), true);
        p_->client->raiseEvent(kPawnMove, move(0, 0, 6), true);
        p_->client->raiseEvent(kDiceRoll, roll(3, 0), true);
        p_->client->raiseEvent(kPawnMove, move(0, 0, 3), true);
        p_->client->raiseEvent(eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(0),
                               true);
    });
    ASSERT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 1; }));
    ASSERT_TRUE(until([&] { return pawnAt(gui, 0, 0) == 9; }, 10));
    settle(2.0);
    EXPECT_EQ(pawnAt(gui, 0, 0), 9);
    EXPECT_FALSE(a_->app->log().contains("is already moving"));
}

// P's phone has played _BOT1's turn already and goes on with its own; this phone is still on
// _BOT1's turn when P's roll, move and hand-over arrive. They wait for P's turn here.
TEST_F(RemoteTurn, EventsFromAPhoneAheadWaitForItsTurn) {
    auto& gui = startMatch(3);  // _BOT1 first, then P
    ASSERT_EQ(a_->gm().currentPlayer->id, "_BOT1");
    p_->raise(kDiceRoll, roll(6, 0));
    p_->raise(kPawnMove, move(0, 0, 6));
    p_->raise(eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(0));
    settle(0.5);
    EXPECT_EQ(pawnAt(gui, 0, 0), -1);
    // After the bot's turn: P's move is played and his hand-over reaches this phone's seat.
    ASSERT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 1; }, 60));
    EXPECT_TRUE(until([&] { return pawnAt(gui, 0, 0) == 0; }));
}

// P's phone is past the barrier and plays its first turn while this phone still waits for C.
TEST_F(RemoteTurn, EventsFromAPhonePastTheBarrierWaitForIt) {
    MatchSetup setup;
    auto& gui = start(*a_, {kP, kC, "_BOT1"}, setup);
    p_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    p_->raise(kDiceRoll, roll(6, 0));
    p_->raise(kPawnMove, move(0, 0, 6));
    settle(1.0);
    EXPECT_EQ(gui.phase(), GameGUIController::Phase::AtBarrier);
    EXPECT_EQ(pawnAt(gui, 0, 0), -1);
    c_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    ASSERT_TRUE(until([&] { return gui.phase() == GameGUIController::Phase::Playing; }));
    EXPECT_TRUE(until([&] { return pawnAt(gui, 0, 0) == 0; }));
}

// Four humans, D never arrives: he is counted once, so the first turn waits for both present
// peers' boards.
TEST_F(RemoteTurn, AnAbsentHumanIsCountedOnceAtTheStartBarrier) {
    MatchSetup setup;
    auto& gui = start(*a_, {kP, kC, kD}, setup);
    p_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    settle(1.0);
    EXPECT_FALSE(gui.AllPlayersReady());
    c_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    EXPECT_TRUE(until([&] { return gui.AllPlayersReady(); }));
}

// The tap on an opponent's avatar opens his info window, which its close button closes.
TEST_F(RemoteTurn, TappingAnOpponentsAvatarOpensHisInfoWindow) {
    auto& gui = startMatch(0);
    const PlayerObject& peer = *gui.playerObjects[0];
    platform::UiObject* button = nullptr;
    for (int s = 0; s < GameGUIController::kPositions; ++s) {
        if (gui.PlayersTimers[static_cast<std::size_t>(s)] == peer.timer) {
            button = gui.PlayersAvatarsButton[static_cast<std::size_t>(s)];
        }
    }
    ASSERT_NE(button, nullptr);
    a_->run([&] { button->click(); });
    settle(0.2);
    EXPECT_TRUE(gui.PlayerInfoWindow.active());
    EXPECT_EQ(a_->engine->object("GameGUIController/PlayerInfoWindow/playername").text(),
              peer.name);
    a_->run([&] { a_->engine->object("GameGUIController/PlayerInfoWindow/HideWindow").click(); });
    EXPECT_FALSE(gui.PlayerInfoWindow.active());
}

}  // namespace
}  // namespace ludo::test
