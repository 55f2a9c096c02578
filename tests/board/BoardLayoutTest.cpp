/*
 * Checks the board geometry and the list of pawns kept by a square. The first tests work on pure
 * functions that map a position and a path index to a square id, and that id to a cell or a point.
 * The later ones build a Board to compare the real scene with those functions. Square ids are
 * shared by all positions, while path indexes count from each position's own start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "board/BoardLayout.h"

using namespace ludo;
using namespace ludo::board;

namespace {

float cellDistance(int a, int b) {
    const Cell ca = squareCell(a);
    // The larger of the two axis differences makes a diagonal neighbour count as 1, just like a
    // straight one.
    const Cell cb = squareCell(b);
    // One step, straight or (at the inner corners of the cross) diagonal.
    return std::max(std::abs(ca.row - cb.row), std::abs(ca.col - cb.col));
}

}  // namespace

TEST(BoardLayout, EveryPathWalksNeighbouringCellsFromItsStartToItsOwnHome) {
    for (int p = 0; p < kPositions; ++p) {
        const auto path = pathOf(p);
        // Starts lie one side apart on the shared loop: 0, 13, 26 and so on.
        EXPECT_EQ(path[0], kSquaresPerSide * p) << "position " << p;
        // A set drops duplicates, so equal sizes prove that no path visits a square twice.
        EXPECT_EQ(std::set<int>(path.begin(), path.end()).size(), path.size()) << "position " << p;
        for (int i = 1; i < kPathLength; ++i) {
            EXPECT_EQ(cellDistance(path[i - 1], path[i]), 1.0F)
                << "position " << p << " index " << i;
        }
        // The home stretch and home belong to this position alone.
        for (int i = kHomeStretchStart; i < kPathLength; ++i) {
            // Compares with the other positions only, since the square naturally occurs in its own
            // path.
            for (int q = 0; q < kPositions; ++q) {
                if (q != p) {
                    const auto other = pathOf(q);
                    EXPECT_EQ(std::count(other.begin(), other.end(), path[i]), 0);
                }
            }
        }
    }
}

TEST(BoardLayout, LoopSquaresAreSharedAtShiftedIndexesAndAllSquaresHaveTheirOwnCell) {
    // Position 1's start square is index 39 of position 2's path (13 squares before 2's start).
    EXPECT_EQ(pathSquare(1, 0), pathSquare(2, 39));
    EXPECT_EQ(pathSquare(0, 13), pathSquare(1, 0));
    // Shows the wrap of the loop: 3 * 13 + 24 is 63, and 63 - 52 is 11.
    EXPECT_EQ(pathSquare(3, 24), pathSquare(0, 11));
    std::set<std::pair<float, float>> cells;
    for (int id = 0; id < kSquareCount; ++id) {
        // Two ids drawn on the same cell would collapse into one entry and make the final count
        // too small.
        cells.insert({squareCell(id).row, squareCell(id).col});
        const auto at = squarePosition(id);
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, kBoardSize);
        EXPECT_GT(at.y, 0);
        EXPECT_LT(at.y, kBoardSize);
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(kSquareCount));
}

TEST(BoardLayout, ProtectedSquaresAreStartsStarsAndHomes) {
    std::set<int> expected;
    // Index 8 is the star square of each side. Expected ids are collected first, so the loop below
    // also proves that all remaining squares are unprotected.
    for (int p = 0; p < kPositions; ++p) {
        expected.insert(pathSquare(p, 0));
        expected.insert(pathSquare(p, 8));
        expected.insert(pathSquare(p, kHomeIndex));
    }
    for (int id = 0; id < kSquareCount; ++id) {
        EXPECT_EQ(isProtectedSquare(id), expected.count(id) == 1) << "square " << id;
    }
    // Ids just outside the range at either end must answer false.
    EXPECT_FALSE(isProtectedSquare(-1));
    EXPECT_FALSE(isProtectedSquare(kSquareCount));
}

TEST(BoardLayout, BaseSpotsLieInTheFourCornersAndTheBoardFitsItsScaler) {
    for (int p = 0; p < kPositions; ++p) {
        for (int i = 0; i < 4; ++i) {
            const auto spot = baseSpot(p, i);
            // A base spot has to avoid the middle band from 6 to 9 cells on both axes, as the arms
            // of the cross run there.
            EXPECT_TRUE((spot.x < 6 * kCellSize || spot.x > 9 * kCellSize) &&
                        (spot.y < 6 * kCellSize || spot.y > 9 * kCellSize));
        }
    }
    EXPECT_FLOAT_EQ(fitScale(600, 300), 0.5F);
    // A board size of zero gives scale 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(fitScale(0, 300), 1.0F);

    ludo::testing::Board board;
    auto& scaler = board.engine->object("GameSpecific/gameBoardScaler");
    EXPECT_FLOAT_EQ(board.controller().gameBoard.scale().x, scaler.size().x / kBoardSize);
    // Height is also compared with the scaler's width, because the board keeps one scale for both
    // axes.
    EXPECT_FLOAT_EQ(board.controller().gameBoard.scale().y, scaler.size().x / kBoardSize);
}

TEST(Square, ListsPawnsInArrivalOrderAndRemovesOnlyTheFirstOccurrence) {
    ludo::testing::Board board;
    LudoPathObjectController& square = *board.parts.squares[5];
    EXPECT_TRUE(square.pawns.empty());
    auto* a = &board.pawn(0, 0);
    auto* b = &board.pawn(1, 0);
    // Removing a pawn that is not listed leaves the list as it was, even when it is empty.
    square.RemovePawn(a);
    EXPECT_TRUE(square.pawns.empty());
    square.AddPawn(a);
    square.AddPawn(b);
    square.AddPawn(a);
    square.RemovePawn(a);
    // From a, b, a the first a goes, which leaves b, a.
    EXPECT_EQ(square.pawns, (std::vector<LudoPawnController*>{b, a}));
    square.RemovePawn(&board.pawn(2, 0));
    EXPECT_EQ(square.pawns.size(), 2U);
    EXPECT_TRUE(board.parts.squares[0]->isProtectedPlace);
    EXPECT_FALSE(square.isProtectedPlace);
}
