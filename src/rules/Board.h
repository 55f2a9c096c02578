#pragma once
// The board's squares as the rules see them: the classic cross board with a loop of 52 squares,
// and for each of the four board positions a home stretch of five squares and a home square.
//
// Square ids: 0..51 are the loop squares in walking order, with loop square 13 x p the start
// square of board position p; 52 + 6 x p + j (j = 0..5) are position p's home stretch (j = 0..4)
// and home (j = 5).

namespace ludo::rules {

inline constexpr int kLoopSquares = 52;
inline constexpr int kSquaresPerSide = 13;
inline constexpr int kPositions = 4;
// L: 51 loop squares from the start square, 5 home-stretch squares, home.
inline constexpr int kPathLength = 57;
inline constexpr int kHomeIndex = kPathLength - 1;
inline constexpr int kHomeStretchStart = kPathLength - 6;
inline constexpr int kSquareCount = kLoopSquares + kPositions * 6;
inline constexpr int kPawnsPerSeat = 4;
inline constexpr int kMostSeats = 4;

// Square id of path index `index` (0..56) for board position `position` (0..3).
int pathSquare(int position, int index);
// Start squares, the star squares 8 after each start, and every home square.
bool isProtectedSquare(int squareId);

}  // namespace ludo::rules
