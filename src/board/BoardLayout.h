#pragma once
// The board as plain data, shared by the rules and by whatever draws the board: the classic cross
// board of 15 x 15 cells with a loop of 52 squares, and for each of the four board positions a
// home stretch of five squares and a home square.
//
// Coordinates: the board's own space, origin at its top-left corner, x to the right, y down, one
// cell = kCellSize units, so the board is kBoardSize x kBoardSize. A square's position is the
// centre of its cell.
//
// Square ids: 0..51 are the loop squares in walking order, with loop square 13 x p the start
// square of board position p; 52 + 6 x p + j (j = 0..5) are position p's home stretch (j = 0..4)
// and home (j = 5).

#include <array>
#include <vector>

#include "platform/Types.h"
#include "rules/Board.h"

namespace ludo::board {

// The squares and paths themselves are the rules library's.
using rules::isProtectedSquare;
using rules::kHomeIndex;
using rules::kHomeStretchStart;
using rules::kLoopSquares;
using rules::kPathLength;
using rules::kPawnsPerSeat;
using rules::kPositions;
using rules::kSquareCount;
using rules::kSquaresPerSide;
using rules::pathSquare;

inline constexpr float kCellSize = 40.0F;
inline constexpr float kBoardSize = 15 * kCellSize;

struct Cell {
    float row = 0;
    float col = 0;
};

// The 57 square ids of a board position's path.
std::array<int, kPathLength> pathOf(int position);
Cell squareCell(int squareId);
platform::Vec2 squarePosition(int squareId);
// The four spots of a position's base (pawn index 0..3).
platform::Vec2 baseSpot(int position, int pawnIndex);
// Board fitting: the uniform scale that makes the board as wide as the scaler rectangle.
float fitScale(float boardWidth, float scalerWidth);

}  // namespace ludo::board
