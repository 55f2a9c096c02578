/*
 * Copies the scene's pawns, squares and seats into plain values that the rules can judge.
 * boardAlongPath builds the whole snapshot for one pawn, with pawnStateOf reading each pawn and
 * occupantOf describing who stands on a square. Nothing is cached or written back, so a snapshot
 * is out of date once a pawn moves and has to be built again.
 */
#include "board/RulesBoard.h"

#include <algorithm>

#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "state/GameManager.h"

namespace ludo {

namespace {

rules::PawnState pawnStateOf(const LudoPawnController& pawn) {
    rules::PawnState state;
    // Off the board the position is -1 whatever currentPosition still holds; a partner of -1
    // likewise means no joint.
    state.position = pawn.isOnBoard ? pawn.currentPosition : -1;
    state.partner = pawn.pawnInJoint != nullptr ? pawn.pawnInJoint->index : -1;
    // The flag counts only while there is a partner, so a leftover mainInJoint cannot mark a lone
    // pawn as main.
    state.main = pawn.pawnInJoint != nullptr && pawn.mainInJoint;
    return state;
}

bool isSeatIndex(int seat) {
    return seat >= 0 && seat < rules::kMostSeats;
}

}  // namespace

rules::ModeRules modeRules(MyGameMode mode) {
    // The cast goes by number, so MyGameMode and rules::Mode have to keep matching values.
    return rules::rulesOf(static_cast<rules::Mode>(mode));
}

rules::Occupant occupantOf(const LudoPawnController& pawn) {
    return rules::Occupant{
        static_cast<std::int8_t>(pawn.playerIndex), static_cast<std::int8_t>(pawn.index),
        static_cast<std::int8_t>(pawn.pawnInJoint != nullptr ? pawn.pawnInJoint->index : -1)};
}

rules::BoardState boardAlongPath(const LudoPawnController& pawn, const GameManager& gm) {
    rules::BoardState board;
    const int seat = pawn.playerIndex;
    // These checks come before any indexing: seat and index address arrays below, and path.front()
    // needs a path that is not empty.
    if (!isSeatIndex(seat) || pawn.index < 0 || pawn.index >= rules::kPawnsPerSeat ||
        pawn.pathLength() != rules::kPathLength) {
        return board;  // no seat: the rules find no such pawn
    }
    const int seats = std::min(static_cast<int>(gm.playerObjects.size()), rules::kMostSeats);
    // The count covers the pawn's own seat even if fewer players are listed: one player and a pawn
    // of seat 1 give max(1, 2) = 2.
    board.seatCount = std::max(seats, seat + 1);
    for (int s = 0; s < seats; ++s) {
        const PlayerObject* player = gm.playerObjects[static_cast<std::size_t>(s)].get();
        if (player == nullptr) {
            continue;
        }
        rules::SeatState& state = board.seats[static_cast<std::size_t>(s)];
        state.canEnterHome = player->canEnterHome;
        state.pawnsHome = player->finishedPawns;
        for (std::size_t p = 0; p < player->pawns.size(); ++p) {
            if (player->pawns[p] != nullptr) {
                state.pawns[p] = pawnStateOf(*player->pawns[p]);
            }
        }
    }
    // The seat's side of the board follows from the id of its path's first square; integer
    // division drops the offset within that side.
    board.seats[static_cast<std::size_t>(seat)].boardPosition =
        pawn.path.front()->squareId() / rules::kSquaresPerSide;
    // Written after the loop, so this pawn is present even when its seat has no player object.
    board.pawnAt(seat, pawn.index) = pawnStateOf(pawn);
    for (const LudoPathObjectController* square : pawn.path) {
        const int id = square->squareId();
        // The id indexes board.squares, so a square numbered outside that table is left out.
        if (id < 0 || id >= rules::kSquareCount) {
            continue;
        }
        rules::SquareContents& contents = board.squares[static_cast<std::size_t>(id)];
        for (const LudoPawnController* standing : square->pawns) {
            contents.add(occupantOf(*standing));
        }
    }
    return board;
}

}  // namespace ludo
