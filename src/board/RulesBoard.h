#pragma once
// The rules library's view of this phone's board: the values the rules judge, read off the scene's
// pawns, squares and seats at the moment they are asked.

#include "rules/Pawns.h"
#include "state/Enums.h"

namespace ludo {

class GameManager;
class LudoPawnController;

rules::ModeRules modeRules(MyGameMode mode);
rules::Occupant occupantOf(const LudoPawnController& pawn);
// Every seat's pawns, and what stands on each square of `pawn`'s path: all that the rules need
// to judge a move of any pawn of its seat.
rules::BoardState boardAlongPath(const LudoPawnController& pawn, const GameManager& gm);

}  // namespace ludo
