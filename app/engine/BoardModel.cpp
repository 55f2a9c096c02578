#include "engine/BoardModel.h"

#include <array>

#if __has_include("board/BoardLayout.h")
#include "board/BoardLayout.h"
#define LUDO_HAS_BOARD_LAYOUT 1
#endif

namespace ludo::app {

namespace {

constexpr int kSquaresPerSide = 13;
constexpr int kLoop = 52;
constexpr int kPositions = 4;

#ifndef LUDO_HAS_BOARD_LAYOUT
// The rules' board layout (board/BoardLayout) is not part of this build yet: the same cells,
// kept here only until it is. Cells are (row, column), board position 0's base at the top left,
// the others a quarter turn clockwise each.
constexpr double kCell = 40;
struct Cell {
    double row;
    double col;
};
constexpr std::array<Cell, kSquaresPerSide> kFirstSide{{{6, 1},
                                                        {6, 2},
                                                        {6, 3},
                                                        {6, 4},
                                                        {6, 5},
                                                        {5, 6},
                                                        {4, 6},
                                                        {3, 6},
                                                        {2, 6},
                                                        {1, 6},
                                                        {0, 6},
                                                        {0, 7},
                                                        {0, 8}}};
constexpr std::array<Cell, 6> kFirstHome{{{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}}};
constexpr std::array<Cell, 4> kFirstBase{{{1.5, 1.5}, {1.5, 3.5}, {3.5, 1.5}, {3.5, 3.5}}};

Cell turn(Cell c, int quarters) {
    for (int i = 0; i < quarters; ++i) {
        c = Cell{c.col, 14 - c.row};
    }
    return c;
}
QPointF centre(Cell c) {
    return {(c.col + 0.5) * kCell, (c.row + 0.5) * kCell};
}
#endif

int wrap(int position) {
    return ((position % kPositions) + kPositions) % kPositions;
}

}  // namespace

#ifdef LUDO_HAS_BOARD_LAYOUT
double BoardModel::cell() const {
    return board::kCellSize;
}
int BoardModel::squareCount() const {
    return board::kSquareCount;
}
int BoardModel::loopSquares() const {
    return board::kLoopSquares;
}
QPointF BoardModel::squarePosition(int id) const {
    const auto p = board::squarePosition(id);
    return {p.x, p.y};
}
bool BoardModel::isProtected(int id) const {
    return board::isProtectedSquare(id);
}
QPointF BoardModel::baseSpot(int position, int pawn) const {
    const auto p = board::baseSpot(position, pawn);
    return {p.x, p.y};
}
#else
double BoardModel::cell() const {
    return kCell;
}
int BoardModel::squareCount() const {
    return kLoop + kPositions * 6;
}
int BoardModel::loopSquares() const {
    return kLoop;
}
QPointF BoardModel::squarePosition(int id) const {
    if (id < 0 || id >= squareCount()) {
        return centre(Cell{7, 7});
    }
    if (id < kLoop) {
        return centre(
            turn(kFirstSide[static_cast<std::size_t>(id % kSquaresPerSide)], id / kSquaresPerSide));
    }
    const int local = id - kLoop;
    return centre(turn(kFirstHome[static_cast<std::size_t>(local % 6)], local / 6));
}
bool BoardModel::isProtected(int id) const {
    if (id < 0 || id >= squareCount()) {
        return false;
    }
    return id < kLoop ? isStart(id) || isStar(id) : (id - kLoop) % 6 == 5;
}
QPointF BoardModel::baseSpot(int position, int pawn) const {
    return centre(turn(kFirstBase[static_cast<std::size_t>(((pawn % 4) + 4) % 4)], wrap(position)));
}
#endif

bool BoardModel::isStart(int id) const {
    return id >= 0 && id < kLoop && id % kSquaresPerSide == 0;
}

bool BoardModel::isStar(int id) const {
    return id >= 0 && id < kLoop && id % kSquaresPerSide == 8;
}

int BoardModel::ownerOf(int id) const {
    if (isStart(id)) {
        return id / kSquaresPerSide;
    }
    if (id >= kLoop && id < squareCount()) {
        return (id - kLoop) / 6;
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
