/*
 * Pins down the board rules as plain calls: known inputs go in and the returned value is compared,
 * with no board object and no state shared between tests. Most checks run through tables whose
 * rows are independent, so a row can be added without touching the others.
 */
#include <gtest/gtest.h>

#include "board/MatchRules.h"

using namespace ludo::board;

TEST(MatchRules, TheNextSeatInPlayWrapsAndComesBackToItselfLast) {
    struct Case {
        int from;
        std::vector<bool> inPlay;
        std::optional<int> next;
    };
    // From seat 3 of four the search wraps to 0, and a lone seat 2 finds itself again. The
    // starting seat may lie outside the list: both -1 and 5 lead to seat 0 here.
    const Case cases[] = {
        {0, {true, true, true, true}, 1},
        {3, {true, true, true, true}, 0},
        {1, {true, false, false, true}, 3},
        {3, {false, true, false, true}, 1},
        {2, {false, false, true, false}, 2},
        {0, {false, false, false, false}, std::nullopt},
        {-1, {true, true}, 0},
        {5, {true, false, true}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::nextActiveSeat(c.from, c.inPlay), c.next) << "from " << c.from;
    }
}

TEST(MatchRules, SixesRollAgainUntilTheThirdInARowLosesTheTurn) {
    using rules::afterDieValue;
    // The second argument counts the sixes rolled before this one, so 6 with 2 is the third in a
    // row.
    EXPECT_EQ(afterDieValue(6, 0).anotherRoll, true);
    EXPECT_EQ(afterDieValue(6, 0).sixesInARow, 1);
    EXPECT_EQ(afterDieValue(6, 1).anotherRoll, true);
    EXPECT_TRUE(afterDieValue(6, 2).turnLost);
    EXPECT_FALSE(afterDieValue(6, 2).anotherRoll);
    for (int v = 1; v <= 5; ++v) {
        const auto outcome = afterDieValue(v, 2);
        EXPECT_FALSE(outcome.anotherRoll || outcome.turnLost) << v;
        EXPECT_EQ(outcome.sixesInARow, 0) << v;
    }
    EXPECT_TRUE(rules::anotherRollAfterLanding(false, true, false));
    EXPECT_TRUE(rules::anotherRollAfterLanding(false, false, true));
    EXPECT_FALSE(rules::anotherRollAfterLanding(false, false, false));
}

TEST(MatchRules, DestinationsNeedASixOutOfTheBaseAnEvenValueForAJointAndAnExactCountHome) {
    struct Case {
        int position, value;
        bool joint;
        std::optional<int> to;
    };
    // -1 is the base and 56 is home. A joint moves half the value, so 10 with a 4 reaches 12 and
    // 54 with a 4 reaches 56, while 51 with a 6 would overshoot to 57.
    const Case cases[] = {
        {-1, 6, false, 0},
        {-1, 5, false, std::nullopt},
        {10, 4, false, 14},
        {10, 4, true, 12},
        {10, 3, true, std::nullopt},
        {50, 6, false, 56},
        {51, 6, false, std::nullopt},
        {54, 4, true, 56},
        {56, 1, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::destination(c.position, c.value, c.joint), c.to)
            << c.position << "+" << c.value << (c.joint ? " joint" : "");
    }
    EXPECT_TRUE(rules::seatFinished(1, true));
    EXPECT_FALSE(rules::seatFinished(3, false));
    EXPECT_TRUE(rules::seatFinished(4, false));
}

TEST(MatchRules, PrizesFollowTheParticipantCount) {
    // The two prizes add up to the whole pot: four players at 100 give 300 + 100, three give 200 +
    // 100.
    EXPECT_EQ(rules::prizesFor(4, 100).first, 300);
    EXPECT_EQ(rules::prizesFor(4, 100).second, 100);
    EXPECT_EQ(rules::prizesFor(3, 100).first, 200);
    EXPECT_EQ(rules::prizesFor(3, 100).second, 100);
    EXPECT_EQ(rules::prizesFor(2, 100).first, 200);
    EXPECT_EQ(rules::prizesFor(2, 100).second, 0);
    EXPECT_EQ(rules::prizesFor(1, 100).first, 100);
    EXPECT_EQ(rules::prizesFor(1, 100).second, 0);
}

// Pawns home are read off the positions, so a phone that did not play a seat's moves itself
// ranks it as the phone that did.
TEST(MatchRules, AStuckMatchRanksByPawnsHomeThenProgressThenOrder) {
    // Seat 1's positions sum to far less than seat 0's 200, yet it ranks higher because pawns home
    // are compared first.
    const std::vector<rules::SeatStanding> seats = {
        {0, {50, 50, 50, 50}},  // no pawn home, far along
        {1, {56, 10, -1, -1}},  // one home
        {2, {56, 56, 0, 0}},    // two home
        {3, {50, 50, 50, 50}},  // as far as seat 0: keeps its place after it
    };
    EXPECT_EQ(rules::rankStuckSeats(seats), (std::vector<int>{2, 1, 0, 3}));
}
