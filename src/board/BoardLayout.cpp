#include "board/BoardLayout.h"

namespace ludo::board {

namespace {

// Board position 0's thirteen loop squares: along the top row of the left arm towards the
// centre, up the left column of the top arm, across its tip. The other positions are the same
// cells turned by quarter turns clockwise around the centre.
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

// Position 0's home stretch runs along the middle row of the left arm; home is next to the centre.
constexpr std::array<Cell, 6> kFirstHomeStretch{{{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}}};

constexpr std::array<Cell, 4> kFirstBase{{{1.5F, 1.5F}, {1.5F, 3.5F}, {3.5F, 1.5F}, {3.5F, 3.5F}}};

Cell turnClockwise(Cell cell, int quarterTurns) {
    for (int i = 0; i < quarterTurns; ++i) {
        cell = Cell{cell.col, 14.0F - cell.row};
    }
    return cell;
}

platform::Vec2 toPosition(Cell cell) {
    return {(cell.col + 0.5F) * kCellSize, (cell.row + 0.5F) * kCellSize};
}

int wrapPosition(int position) {
    return ((position % kPositions) + kPositions) % kPositions;
}

}  // namespace

std::array<int, kPathLength> pathOf(int position) {
    std::array<int, kPathLength> path{};
    for (int i = 0; i < kPathLength; ++i) {
        path[static_cast<std::size_t>(i)] = pathSquare(position, i);
    }
    return path;
}

Cell squareCell(int squareId) {
    if (squareId < 0 || squareId >= kSquareCount) {
        return {7, 7};
    }
    if (squareId < kLoopSquares) {
        return turnClockwise(kFirstSide[static_cast<std::size_t>(squareId % kSquaresPerSide)],
                             squareId / kSquaresPerSide);
    }
    const int local = squareId - kLoopSquares;
    return turnClockwise(kFirstHomeStretch[static_cast<std::size_t>(local % 6)], local / 6);
}

platform::Vec2 squarePosition(int squareId) {
    return toPosition(squareCell(squareId));
}

platform::Vec2 baseSpot(int position, int pawnIndex) {
    const auto i = static_cast<std::size_t>(((pawnIndex % 4) + 4) % 4);
    return toPosition(turnClockwise(kFirstBase[i], wrapPosition(position)));
}

float fitScale(float boardWidth, float scalerWidth) {
    return boardWidth > 0 ? scalerWidth / boardWidth : 1.0F;
}

}  // namespace ludo::board
