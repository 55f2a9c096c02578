/*
 * Sets up a board, forces a die value with play() and steps time with run() until the effect of
 * the turn logic can be read back. Results come from pawn positions, the finishTurns counter, the
 * raised events and the app log. A delay is pinned down by two checks, one just before it ends and
 * one just after, so the order and length of the run() calls matter. Most tests play seat 0 as the
 * local player, while the bot tests build a board without a local seat and watch moveStarted.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "online/BoardEvents.h"

using namespace ludo;
using ludo::testing::Board;
using ludo::testing::BoardOptions;

namespace {

BoardOptions local(MyGameMode mode = MyGameMode::Classic) {
    BoardOptions options;
    options.mode = mode;
    options.localSeat = 0;
    return options;
}

// Steps at 60 frames a second for at most 600 frames, so a pawn that never stops ends in a failed
// check after ten simulated seconds instead of a hang. It returns as soon as no pawn moves, so a
// delay that starts with the end of a move still has to be run by the caller.
void settle(Board& board) {
    for (int i = 0; i < 600 && board.anyMoving(); ++i) {
        board.run(1.0 / 60.0);
    }
}

// Collects the texts in the order they were raised. Content of another type makes std::get throw,
// which fails the test. The reliability check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::vector<std::string> pawnMovesRaised(const Board& board) {
    std::vector<std::string> texts;
    for (const auto& r : board.events->raised) {
        if (r.code == static_cast<int>(EnumGame::PawnMove)) {
            EXPECT_TRUE(r.reliable);
            texts.push_back(std::get<std::string>(r.content));
        }
    }
    return texts;
}

}  // namespace

TEST(TurnController, TheThirdSixInARowEndsTheTurnAfterOneSecondWithoutAMove) {
    Board board(local());
    // Position 56 is home, so these three pawns can never be candidates and pawn 0 is the only one
    // left to move: 10 + 6 = 16, then 16 + 6 = 22.
    for (int i = 1; i < 4; ++i) {
        board.place(0, i, 56);
    }
    board.place(0, 0, 10);
    board.controller().setMyTurn();
    board.play(6);  // the only movable pawn moves at once and the die comes back
    settle(board);
    EXPECT_EQ(board.pawn(0, 0).currentPosition, 16);
    EXPECT_TRUE(board.parts.dice[0]->arrowObject.active());
    board.play(6);
    settle(board);
    EXPECT_EQ(board.pawn(0, 0).currentPosition, 22);
    // The third six must leave the pawn on 22 and grant no further shot.
    board.play(6);
    EXPECT_FALSE(board.pawn(0, 0).moving());
    EXPECT_FALSE(board.pawn(0, 0).highlight.active());
    EXPECT_FALSE(board.controller().nextShotPossible);
    // 0.95 s and then 0.1 s more put the two checks on either side of the one second wait.
    board.run(0.95);
    EXPECT_EQ(board.flow->finishTurns, 0);
    board.run(0.1);
    EXPECT_EQ(board.flow->finishTurns, 1);
    EXPECT_EQ(board.pawn(0, 0).currentPosition, 22);
}

TEST(TurnController, SixesCountOnlyInARowAndWithinOneTurn) {
    Board board(local());
    // The counter is written directly to reach the state without rolling. The 2 clears it, so the
    // next six counts as the first and not as the third.
    board.controller().SixStepsCount = 2;
    board.play(2);
    EXPECT_EQ(board.controller().SixStepsCount, 0);
    board.play(6);
    EXPECT_EQ(board.controller().SixStepsCount, 1);
    EXPECT_TRUE(board.controller().nextShotPossible);
    // Leftovers of an earlier turn are planted here, and again before setOpponentTurn(), to show
    // that both ways of starting a turn clear the count.
    board.controller().SixStepsCount = 2;
    board.gm->diceShot = true;
    board.controller().setMyTurn();
    EXPECT_EQ(board.controller().SixStepsCount, 0);
    EXPECT_FALSE(board.gm->diceShot);
    board.controller().SixStepsCount = 2;
    board.controller().setOpponentTurn();
    EXPECT_EQ(board.controller().SixStepsCount, 0);
    EXPECT_FALSE(board.parts.dice[0]->button.interactable());
}

TEST(TurnController, WithNoMovablePawnTheTurnIsHandedOnAfterOneSecondAndTheTimerHeld) {
    Board board(local());
    board.parts.timers[0]->object().setActive(true);
    board.run(0.1);
    // No pawn has been brought out and a 3 brings none out, so there is no candidate at all.
    board.play(3);
    EXPECT_TRUE(board.parts.timers[0]->paused);
    board.run(0.95);
    EXPECT_EQ(board.flow->finishTurns, 0);
    board.run(0.1);
    EXPECT_EQ(board.flow->finishTurns, 1);
}

TEST(TurnController, ALoneCandidateMovesAtOnceAndIsAnnounced) {
    Board board(local());
    board.place(0, 0, 10);
    board.play(3);
    EXPECT_TRUE(board.pawn(0, 0).moving());
    EXPECT_TRUE(board.gm->diceShot);
    // The text reads pawn, seat, die value: pawn 0 of seat 0 moves by 3.
    EXPECT_EQ(pawnMovesRaised(board), (std::vector<std::string>{"0;0;3"}));
    settle(board);
    // settle() returned when the pawn stopped, so the wait before the turn is handed on needs its
    // own time.
    board.run(1.05);
    EXPECT_EQ(board.pawn(0, 0).currentPosition, 13);
    EXPECT_EQ(board.flow->finishTurns, 1);
}

TEST(TurnController, SeveralCandidatesWaitForTheLocalPlayersTap) {
    Board board(local());
    board.place(0, 0, 10);
    board.place(0, 1, 20);
    board.play(3);
    // A whole second without movement shows that the choice is really left to the player.
    board.run(1.0);
    EXPECT_FALSE(board.anyMoving());
    EXPECT_TRUE(board.pawn(0, 0).highlight.active());
    EXPECT_TRUE(board.pawn(0, 1).object().interactable());
    // Pawn 2 is not out yet, and a 3 does not make it a candidate.
    EXPECT_FALSE(board.pawn(0, 2).highlight.active());
    EXPECT_TRUE(board.pawn(0, 1).object().click());
    EXPECT_FALSE(board.pawn(0, 0).highlight.active());  // every highlight withdrawn
    settle(board);
    EXPECT_EQ(board.pawn(0, 1).currentPosition, 23);
    EXPECT_EQ(board.pawn(0, 0).currentPosition, 10);
    EXPECT_EQ(pawnMovesRaised(board), (std::vector<std::string>{"1;0;3"}));
}

TEST(TurnController, ALoneJointMovesAtOnceThroughItsSecondPawn) {
    for (const bool bot : {false, true}) {
        Board board(bot ? BoardOptions{MyGameMode::Master, 4, std::nullopt, {}}
                        : local(MyGameMode::Master));
        board.place(0, 0, 10);
        board.place(0, 1, 10);
        board.joint(0, 0, 1);  // pawn 0 leads, pawn 1 is the second
        int movedThrough = -1;
        // Set before play(), because the move of a lone candidate starts inside that call.
        board.controller().observer.moveStarted = [&](int, int pawn, int) { movedThrough = pawn; };
        board.play(4);
        EXPECT_EQ(movedThrough, 1);
        EXPECT_TRUE(board.pawn(0, 0).moving());
        EXPECT_TRUE(board.pawn(0, 1).moving());
        if (!bot) {
            EXPECT_EQ(pawnMovesRaised(board), (std::vector<std::string>{"1;0;4"}));
        } else {
            EXPECT_TRUE(board.app->log().contains("AAA"));
        }
        settle(board);
        // A joint advances by half the die value: a 4 takes the pair from 10 to 12.
        EXPECT_EQ(board.pawn(0, 0).currentPosition, 12);
        EXPECT_TRUE(board.pawn(0, 0).inJoint());
    }
}

TEST(TurnController, TheBotTakesTheFirstOfTheHighestScores) {
    struct Case {
        std::vector<std::pair<int, int>> pawns;  // pawn, position
        int die;
        int chosen;
    };
    // Targets by case: 11, 23 and 31 score nothing; 54 + 2 = 56 is home; 5 + 3 = 8 and 10 + 3 = 13
    // are protected while 11 + 3 = 14 is not; 8 + 1 = 9 gives up the protected square 8.
    const Case cases[] = {
        {{{0, 10}, {1, 22}, {2, 30}}, 1, 0},  // all score 0: the first
        {{{0, 10}, {1, 54}}, 2, 1},           // home (1000) beats 0
        {{{0, 11}, {1, 5}, {2, 10}}, 3, 1},   // two reach protected squares: the earlier
        {{{0, 8}, {1, 10}}, 1, 1},            // leaving safety (-100) loses to 0
    };
    for (const auto& c : cases) {
        Board board;
        for (auto [p, pos] : c.pawns) {
            board.place(0, p, pos);
        }
        int moved = -1;
        board.controller().observer.moveStarted = [&](int, int pawn, int) { moved = pawn; };
        board.play(c.die);
        EXPECT_EQ(moved, -1);  // a bot with a choice waits first
        board.run(2.05);
        EXPECT_EQ(moved, c.chosen) << "die " << c.die;
    }
}

TEST(TurnController, BotScheduleCursorReadsDelayC1ThenValueC2AndWraps) {
    Board board;
    // The three delays and three values all differ, so the time and the number seen below tell
    // which entry was used.
    board.gm->botDelays = {1.0F, 1.5F, 2.0F};
    board.gm->botDiceValues = {6, 5, 3};
    board.place(0, 0, 10);
    board.place(0, 1, 20);
    int moved = -1;
    board.controller().observer.moveStarted = [&](int, int pawn, int) { moved = pawn; };
    board.controller().SixStepsCount = 2;
    board.controller().BotTurn(true);
    EXPECT_EQ(board.controller().SixStepsCount, 0);
    // BotTurn() has moved the cursor from 0 to 1 before the wait is over, yet the wait and the
    // roll still use entries 1 and 2.
    EXPECT_EQ(board.controller().botCounter, 1);
    board.run(1.45);
    EXPECT_EQ(board.parts.dice[0]->steps, 0);  // waits botDelays[1]
    board.run(0.1);
    EXPECT_EQ(board.parts.dice[0]->steps, 3);  // rolls botDiceValues[2]
    board.run(0.5);                            // the die's animation ends; two pawns movable
    EXPECT_EQ(board.controller().botCounter, 1);
    // The roll came at 1.5 s and its animation takes about half a second, so a wait of 2.0 s ends
    // near 4.0 s. The checks fall at 3.95 s and 4.15 s.
    board.run(1.9);
    EXPECT_EQ(moved, -1);  // the choice waits botDelays[2] again
    board.run(0.2);
    // Pawn 0 wins because 10 + 3 = 13 is a protected square, while 20 + 3 = 23 scores nothing.
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(board.controller().botCounter, 2);

    // Two entries: cursor 0 waits entry 1 and rolls entry (0 + 2) mod 2 = 0.
    Board wrap;
    wrap.gm->botDelays = {3.0F, 1.0F};
    wrap.gm->botDiceValues = {4, 5};
    wrap.controller().BotTurn(true);
    // Had entry 0 been used for the wait, 3.0 s would have to pass and no roll would show yet.
    wrap.run(1.05);
    EXPECT_EQ(wrap.parts.dice[0]->steps, 4);
}

TEST(TurnController, ReceivedBoardEventsAreReplayedAndBadOnesIgnored) {
    struct Case {
        int code;
        platform::EventContent content;
        const char* refusal;  // empty: the event is good
    };
    // Field order differs by code: 50 is value;seat, 51 is pawn;seat;value and 52 is seat;pawn.
    // The integer and the monostate cover content that is not text.
    const Case cases[] = {
        {51, std::string("x;1;6"), "unreadable"},  {51, std::string("0;9;6"), "no seat 9"},
        {51, std::string("0;-1;6"), "no seat -1"}, {51, std::string("7;1;6"), "no pawn 7"},
        {51, std::string("0;1;0"), "die value 0"}, {51, std::string("0;1;7"), "die value 7"},
        {51, std::string("1;1;3"), "past home"},   {51, std::int32_t{5}, "not text"},
        {50, std::string("9;1"), "die value 9"},   {50, std::string("3;4"), "no seat 4"},
        {50, std::string("3"), "unreadable"},      {52, std::string("5;0"), "no seat 5"},
        {52, std::string("1;4"), "no pawn 4"},     {52, std::monostate{}, "not text"},
    };
    for (const auto& c : cases) {
        BoardOptions options = local();
        options.humanSeats = {1};
        Board board(options);
        // One step short of home, so the well-formed "1;1;3" would end on 58 and has to be refused
        // for its distance alone.
        board.place(1, 1, 55);
        board.controller().OnRoomEvent(c.code, c.content);
        // Gives a wrongly accepted event time to show up as movement or a die animation.
        board.run(1.0);
        EXPECT_TRUE(board.app->log().contains(c.refusal)) << c.refusal;
        EXPECT_TRUE(board.app->log().contains("Received event Ludo: " + std::to_string(c.code)));
        EXPECT_FALSE(board.anyMoving()) << c.refusal;
        EXPECT_EQ(board.pawn(1, 1).currentPosition, 55) << c.refusal;
        EXPECT_EQ(board.parts.dice[1]->diceAnim.currentAnimation(), "") << c.refusal;
    }
}

TEST(TurnController, AReceivedPawnMoveMovesThatPawnAndPawnRemoveSendsItHome) {
    BoardOptions options = local();
    options.humanSeats = {1};
    Board board(options);
    board.setCurrent(1);
    // The first six only brings the pawn out to 0; the second one moves it six squares.
    board.controller().OnRoomEvent(51, std::string("2;1;6"));
    settle(board);
    EXPECT_EQ(board.pawn(1, 2).currentPosition, 0);
    board.controller().OnRoomEvent(51, std::string("2;1;6"));
    settle(board);
    EXPECT_EQ(board.pawn(1, 2).currentPosition, 6);
    EXPECT_EQ(board.flow->finishTurns, 0);  // the sender's phone continues that turn
    // Replaying a received move must not raise it again, or the phones would echo each other.
    EXPECT_TRUE(board.events->raised.empty());
    board.controller().OnRoomEvent(52, std::string("1;2"));
    settle(board);
    EXPECT_EQ(board.pawn(1, 2).currentPosition, -1);

    // A received roll animates that seat's die; its end offers nothing here.
    board.controller().OnRoomEvent(50, std::string("5;1"));
    EXPECT_EQ(board.controller().steps, 5);
    EXPECT_EQ(board.parts.dice[1]->diceAnim.currentAnimation(), "RollDiceAnimation");
    // Long enough for the roll animation to end and the face to show the received value.
    board.run(0.6);
    EXPECT_EQ(board.parts.dice[1]->diceValueObject.picture().source, "dice:5");
    EXPECT_TRUE(board.controller().botPawns.empty());
    EXPECT_FALSE(board.anyMoving());
    // Codes that are not the board's are logged and left to others.
    board.app->log().clear();
    board.controller().OnRoomEvent(175, std::string("2;1;6"));
    EXPECT_TRUE(board.app->log().contains("Received event Ludo: 175"));
    // The log was emptied just before, so a single line means the event was noted and not also
    // refused.
    EXPECT_EQ(board.app->log().lines().size(), 1U);
    EXPECT_FALSE(board.anyMoving());
}

TEST(TurnController, ASeatCanNoLongerMoveOnlyWithEveryPawnOutAndStuck) {
    BoardOptions options;
    options.mode = MyGameMode::Quick;
    options.seats = 2;
    Board board(options);
    EXPECT_TRUE(board.controller().CanSeatEverMove(0));  // a 6 brings a pawn out
    // From 50 the values 1 to 6 lead to 51 to 56, all behind the entrance that canEnterHome opens.
    for (int i = 0; i < 4; ++i) {
        board.place(0, i, 50);
    }
    EXPECT_FALSE(board.controller().CanSeatEverMove(0));  // every value enters the locked stretch
    // Asking the question must not leave a highlight behind.
    EXPECT_FALSE(board.pawn(0, 0).highlight.active());
    board.seat(0).canEnterHome = true;
    EXPECT_TRUE(board.controller().CanSeatEverMove(0));
    // A seat that does not exist gets false, not an exception.
    EXPECT_FALSE(board.controller().CanSeatEverMove(7));
}

TEST(TurnController, CheckShotIsNotImplemented) {
    Board board;
    EXPECT_THROW(board.controller().CheckShot(), std::logic_error);
    EXPECT_EQ(board.gm->miniGame, &board.controller());
}
