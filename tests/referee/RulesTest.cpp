// The rules library's whole move over a board kept as values, as the referee plays it: landing,
// joints, captures, home and finishing.

#include <gtest/gtest.h>

#include <functional>

#include "rules/Pawns.h"

using namespace ludo::rules;

namespace {

// Seat s's path index of loop square `square` with four seats (seat s starts at square 13 s).
int indexOf(int seat, int square) {
    // In C++ the remainder keeps the sign of a negative number, so 52 is added and the remainder
    // taken again. For seat 1 and square 5, 5 - 13 = -8, which becomes 44; for seat 0 the index
    // equals the square.
    return ((square - 13 * seat) % 52 + 52) % 52;
}

// Writes the pawn's place twice, in the seat's pawn and in the square's list, because a board is
// consistent only when both agree. Home counts and the right to enter home stay untouched, so a
// case that needs them sets them itself.
void place(BoardState& board, int seat, int pawn, int position) {
    board.pawnAt(seat, pawn).position = position;
    board.squares[static_cast<std::size_t>(board.squareOf(seat, position))].add(
        Occupant{static_cast<std::int8_t>(seat), static_cast<std::int8_t>(pawn), -1});
}

// Both pawns must already be placed on one square: the square is looked up from the main pawn's
// position alone. The link is stored in both pawns and in both occupants, and the main flag goes
// to one of the two.
void joint(BoardState& board, int seat, int main, int second) {
    board.pawnAt(seat, main).partner = second;
    board.pawnAt(seat, main).main = true;
    board.pawnAt(seat, second).partner = main;
    auto& square = board.squares[static_cast<std::size_t>(
        board.squareOf(seat, board.pawnAt(seat, main).position))];
    square.setPartner(seat, main, second);
    square.setPartner(seat, second, main);
}

}  // namespace

TEST(RulesMove, LandingCapturesJoinsAndFinishesByTheMode) {
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(BoardState&)> setup;
        // The numbers are the seat, the pawn and the value rolled.
        Move move;
        std::function<void(const BoardState&, const MoveOutcome&)> expect;
    };
    const Case cases[] = {
        {"a single pawn is captured on an open square", Mode::Classic,
         [](BoardState& b) {
             // Seat 0 walks 3 + 2 = 5, and seat 1 meets it there from its own index 44.
             place(b, 0, 0, 3);
             place(b, 1, 0, indexOf(1, 5));
         },
         Move{0, 0, 2},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.landing.capturedCount, 1);
             EXPECT_EQ(b.pawnAt(1, 0).position, -1);
             EXPECT_FALSE(b.squares[5].contains(1, 0));
             // A first capture also opens the way home for the capturing seat, besides earning the
             // roll checked below.
             EXPECT_TRUE(b.seats[0].canEnterHome);
             EXPECT_TRUE(o.earnedRoll);
         }},
        {"two pawns of one seat stand together in Classic", Mode::Classic,
         [](BoardState& b) {
             place(b, 0, 0, 3);
             place(b, 1, 0, indexOf(1, 5));
             place(b, 1, 1, indexOf(1, 5));
         },
         Move{0, 0, 2},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.landing.capturedCount, 0);
             // The mover joins the two pawns it could not capture, so three stand on the square.
             EXPECT_EQ(b.squares[5].size(), 3);
             EXPECT_FALSE(o.earnedRoll);
         }},
        {"Master captures every opponent pawn there", Mode::Master,
         [](BoardState& b) {
             place(b, 0, 0, 3);
             // Square 5 is index 44 for seat 1 and index 31 for seat 2, whose two pawns stand
             // there without being joined.
             place(b, 1, 0, indexOf(1, 5));
             place(b, 2, 0, indexOf(2, 5));
             place(b, 2, 1, indexOf(2, 5));
         },
         Move{0, 0, 2},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.landing.capturedCount, 3);
             // After three captures the mover is alone on the square.
             EXPECT_EQ(b.squares[5].size(), 1);
         }},
        {"a protected square never captures", Mode::Master,
         [](BoardState& b) {
             // The move ends on 6 + 2 = 8, a protected square, so the opponent there keeps its
             // place even in Master.
             place(b, 0, 0, 6);
             place(b, 1, 0, indexOf(1, 8));
         },
         Move{0, 0, 2},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.landing.capturedCount, 0);
             EXPECT_EQ(b.pawnAt(1, 0).position, indexOf(1, 8));
         }},
        {"landing on an own pawn in Master forms a joint, the mover leading", Mode::Master,
         [](BoardState& b) {
             place(b, 0, 0, 3);
             place(b, 0, 1, 5);
         },
         Move{0, 0, 2},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.landing.jointWith, 1);
             // The pawn that arrives becomes the main one, not the one that was waiting, and the
             // link must show both in the pawns and in the square's occupants.
             EXPECT_TRUE(b.pawnAt(0, 0).main);
             EXPECT_EQ(b.pawnAt(0, 1).partner, 0);
             EXPECT_TRUE(b.squares[5].front().inJoint());
         }},
        {"a joint walks half the value and splits on a protected square", Mode::Master,
         [](BoardState& b) {
             place(b, 0, 0, 6);
             place(b, 0, 1, 6);
             // The move below names pawn 1, the second of the pair, and still carries both: half
             // of 4 is 2, so they go from 6 to 8.
             joint(b, 0, 0, 1);
         },
         Move{0, 1, 4},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_TRUE(o.landing.splitJoint);
             EXPECT_EQ(b.pawnAt(0, 0).position, 8);
             EXPECT_EQ(b.pawnAt(0, 1).position, 8);
             // Both ends of the link must be cleared, or one pawn would still count as half of a
             // joint.
             EXPECT_FALSE(b.pawnAt(0, 0).inJoint());
             EXPECT_FALSE(b.pawnAt(0, 1).inJoint());
         }},
        {"a captured joint goes home whole", Mode::Master,
         [](BoardState& b) {
             place(b, 0, 0, 1);
             place(b, 0, 1, 1);
             joint(b, 0, 0, 1);
             place(b, 1, 0, indexOf(1, 3));
             place(b, 1, 1, indexOf(1, 3));
             // A joint meets a joint here: seat 0 walks 4 / 2 = 2 steps from 1 to 3, where seat
             // 1's pair stands at its index 42.
             joint(b, 1, 0, 1);
         },
         Move{0, 0, 4},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.check, MoveCheck::Legal);
             EXPECT_EQ(b.pawnAt(1, 0).position, -1);
             EXPECT_EQ(b.pawnAt(1, 1).position, -1);
             // Those two are the capturing pair, which stays on the square.
             EXPECT_EQ(b.squares[3].size(), 2);
         }},
        {"a joint reaching home counts both pawns and can finish the seat", Mode::Master,
         [](BoardState& b) {
             // Without this the home stretch would be locked, as the last case shows.
             b.seats[0].canEnterHome = true;
             place(b, 0, 2, kHomeIndex);
             place(b, 0, 3, kHomeIndex);
             // place() does not count pawns at home, so the two already there are entered by hand;
             // the joint then brings the count from 2 to 4.
             b.seats[0].pawnsHome = 2;
             place(b, 0, 0, kHomeIndex - 2);
             place(b, 0, 1, kHomeIndex - 2);
             joint(b, 0, 0, 1);
         },
         Move{0, 0, 4},
         [](const BoardState& b, const MoveOutcome& o) {
             EXPECT_EQ(o.pawnsReachedHome, 2);
             EXPECT_EQ(b.seats[0].pawnsHome, 4);
             EXPECT_TRUE(o.seatFinished);
             // Reaching home earns no further roll once it finishes the seat.
             EXPECT_FALSE(o.earnedRoll);
         }},
        {"in Quick the first pawn home finishes the seat", Mode::Quick,
         [](BoardState& b) {
             b.seats[0].canEnterHome = true;
             // Three steps from home with a 3 lands exactly on the home index, with the other
             // three pawns still in base.
             place(b, 0, 0, kHomeIndex - 3);
         },
         Move{0, 0, 3},
         [](const BoardState&, const MoveOutcome& o) { EXPECT_TRUE(o.seatFinished); }},
        {"an illegal move changes nothing", Mode::Quick,
         [](BoardState& b) { place(b, 0, 0, kHomeIndex - 8); }, Move{0, 0, 4},
         [](const BoardState& b, const MoveOutcome& o) {
             // No capture has opened the way home for this seat, so a walk of 4 from eight steps
             // before home is refused, and the pawn must not have moved part of the way.
             EXPECT_EQ(o.check, MoveCheck::HomeLocked);
             EXPECT_EQ(b.pawnAt(0, 0).position, kHomeIndex - 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new four-seat board for each case keeps one case's pawns out of the next. applyMove
        // then changes that board in place and returns the outcome, so a case can check both.
        BoardState board = newBoard(4, boardPositionsFor(4));
        c.setup(board);
        const MoveOutcome outcome = applyMove(board, c.move, rulesOf(c.mode));
        c.expect(board, outcome);
    }
}
