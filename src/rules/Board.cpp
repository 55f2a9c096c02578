/*
 * Turns a board position's path index into a shared square id, and finds protected squares from
 * the id by arithmetic alone.
 */
#include "rules/Board.h"

namespace ludo::rules {

int pathSquare(int position, int index) {
    // Wraps negative positions too: -1 becomes 3.
    const int p = ((position % kPositions) + kPositions) % kPositions;
    if (index < kHomeStretchStart) {
        // Position 2, index 30: (26 + 30) % 52 = 4. Index 56 goes below instead: 52 + 12 + 5 = 69.
        return (kSquaresPerSide * p + index) % kLoopSquares;
    }
    return kLoopSquares + 6 * p + (index - kHomeStretchStart);
}

bool isProtectedSquare(int squareId) {
    if (squareId < 0 || squareId >= kSquareCount) {
        return false;
    }
    if (squareId < kLoopSquares) {
        const int offset = squareId % kSquaresPerSide;
        return offset == 0 || offset == 8;
    }
    return (squareId - kLoopSquares) % 6 == 5;
}

}  // namespace ludo::rules
