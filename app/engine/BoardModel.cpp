/*
 * Presents the rules' board geometry to QML as plain numbers, points and lists. Squares share one
 * numbering: the loop first, then a block for each board position with its home stretch and, last,
 * its home. The questions about a square are answered by arithmetic on that numbering, with no
 * state kept.
 */
#include "engine/BoardModel.h"

#include <array>

#include "board/BoardLayout.h"

namespace ludo::app {

namespace {

// Maps any position onto the board, negatives too: with four positions, -1 % 4 is -1, and adding 4
// gives 3.
int wrap(int position) {
    return ((position % board::kPositions) + board::kPositions) % board::kPositions;
}

// Star squares sit this many squares after each start square.
constexpr int kStarOffset = 8;
// Each board position's squares past the loop: its home stretch, then its home.
constexpr int kSquaresPastLoop = board::kPathLength - board::kHomeStretchStart;
constexpr int kHomeStretchSquares = kSquaresPastLoop - 1;

}  // namespace

double BoardModel::cell() const {
    return board::kCellSize;
}
int BoardModel::squareCount() const {
    return board::kSquareCount;
}
int BoardModel::loopSquares() const {
    return board::kLoopSquares;
}
// Leaves out the last id of each block, the home: position 0 gives 52 to 56 and skips 57, position
// 1 starts at 58.
QVariantList BoardModel::cellSquares() const {
    QVariantList ids;
    for (int id = 0; id < board::kLoopSquares; ++id) {
        ids.append(id);
    }
    for (int position = 0; position < board::kPositions; ++position) {
        for (int j = 0; j < kHomeStretchSquares; ++j) {
            ids.append(board::kLoopSquares + position * kSquaresPastLoop + j);
        }
    }
    return ids;
}
QPointF BoardModel::squarePosition(int id) const {
    const auto p = board::squarePosition(id);
    return {p.x, p.y};
}
bool BoardModel::isProtected(int id) const {
    return board::isProtectedSquare(id);
}
QPointF BoardModel::baseSpot(int position, int pawn) const {
    const auto p = board::baseSpot(wrap(position), pawn);
    return {p.x, p.y};
}

// The range check comes first, since a negative or home-stretch id could also leave remainder 0.
bool BoardModel::isStart(int id) const {
    return id >= 0 && id < board::kLoopSquares && id % board::kSquaresPerSide == 0;
}

bool BoardModel::isStar(int id) const {
    return id >= 0 && id < board::kLoopSquares && id % board::kSquaresPerSide == kStarOffset;
}

// A home counts as owned too: id 57 gives (57 - 52) / 6 = 0, id 58 gives 1.
int BoardModel::ownerOf(int id) const {
    if (isStart(id)) {
        return id / board::kSquaresPerSide;
    }
    if (id >= board::kLoopSquares && id < board::kSquareCount) {
        return (id - board::kLoopSquares) / kSquaresPastLoop;
    }
    return -1;
}

QPointF BoardModel::baseCentre(int position) const {
    QPointF sum;
    for (int j = 0; j < 4; ++j) {
        sum += baseSpot(wrap(position), j);
    }
    return sum / 4;
}

}  // namespace ludo::app
