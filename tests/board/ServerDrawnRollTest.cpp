// A roll online where the server draws the dice: the tap asks for a value, the die spins until
// the room's DiceRoll brings it (however long the round trip), lands on it and offers the pawns;
// with no answer the die is offered again rather than spinning for ever.

#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"

using namespace ludo;
using ludo::testing::Board;
using ludo::testing::BoardOptions;

namespace {

BoardOptions localOnline() {
    BoardOptions options;
    options.localSeat = 0;
    return options;
}

void deliverRoll(Board& board, const std::string& content) {
    board.controller().OnRoomEvent(50, platform::EventContent{content}, 0);
}

}  // namespace

TEST(ServerDrawnRoll, TheDieSpinsUntilTheDrawnValueArrivesAndLandsOnIt) {
    // The drawn value's delay: none, a round trip under one round of the animation, several.
    for (double wait : {0.0, 0.15, 2.0}) {
        SCOPED_TRACE(wait);
        Board board(localOnline());
        board.events->drawsDice = true;
        auto& die = *board.parts.dice[0];
        board.place(0, 0, 10);
        board.controller().setMyTurn();
        ASSERT_TRUE(die.button.click());
        ASSERT_EQ(board.events->raised.size(), 1U);
        EXPECT_EQ(board.events->raised[0].code, 50);
        EXPECT_EQ(std::get<std::string>(board.events->raised[0].content), "0;0");
        EXPECT_FALSE(die.button.interactable());
        board.run(wait);
        EXPECT_TRUE(die.diceAnim.active());
        EXPECT_FALSE(die.diceValueObject.active());
        EXPECT_FALSE(board.pawn(0, 0).moving());
        deliverRoll(board, "5;0");
        EXPECT_FALSE(die.awaitingDrawnValue());
        board.run(0.6);  // at most one more round of the animation
        EXPECT_TRUE(die.diceValueObject.active());
        EXPECT_EQ(die.diceValueObject.picture().source, "dice:5");
        EXPECT_EQ(board.controller().steps, 5);
        EXPECT_TRUE(board.pawn(0, 0).moving());
        // The value is the server's: no roll of the phone's own follows.
        EXPECT_EQ(std::count_if(board.events->raised.begin(), board.events->raised.end(),
                                [](const auto& raised) { return raised.code == 50; }),
                  1);
    }
}

TEST(ServerDrawnRoll, AChosenValueIsAskedForLikeAnyRoll) {
    Board board(localOnline());
    board.events->drawsDice = true;
    board.controller().setMyTurn();
    board.parts.dice[0]->RollDice6();
    ASSERT_EQ(board.events->raised.size(), 1U);
    EXPECT_EQ(std::get<std::string>(board.events->raised[0].content), "0;0");
}

TEST(ServerDrawnRoll, WithNoAnswerTheDieIsOfferedAgainAndALateValueStillPlays) {
    Board board(localOnline());
    board.events->drawsDice = true;
    auto& die = *board.parts.dice[0];
    board.controller().setMyTurn();
    ASSERT_TRUE(die.button.click());
    const int restarts = board.flow->restarts;
    board.run(9.0);
    EXPECT_TRUE(die.diceAnim.active());
    EXPECT_FALSE(die.button.interactable());
    board.run(1.5);
    EXPECT_FALSE(die.awaitingDrawnValue());
    EXPECT_FALSE(die.diceAnim.active());
    EXPECT_TRUE(die.button.interactable());
    EXPECT_EQ(board.flow->restarts, restarts + 1);  // the seat's time runs again
    // Asked again, answered: it plays as any roll.
    ASSERT_TRUE(die.button.click());
    EXPECT_EQ(board.events->raised.size(), 2U);
    deliverRoll(board, "3;0");
    board.run(0.6);
    EXPECT_EQ(die.diceValueObject.picture().source, "dice:3");
}

TEST(ServerDrawnRoll, WithoutTheServersDiceThePhoneDrawsItsOwn) {
    Board board(localOnline());
    auto& die = *board.parts.dice[0];
    board.controller().setMyTurn();
    ASSERT_TRUE(die.button.click());
    ASSERT_EQ(board.events->raised.size(), 1U);
    EXPECT_EQ(std::get<std::string>(board.events->raised[0].content),
              std::to_string(die.steps) + ";0");
    EXPECT_GE(die.steps, 1);
}
