#pragma once
// Builds the board's components on the scene's objects, and seats players on it.
//
// Object paths (all under "GameSpecific", which carries the turn controller):
//   gameBoard, gameBoardScaler                  the board and the rectangle it is fitted to
//   gameBoard/Squares/<id>                      square <id> (BoardLayout ids), at its position
//   gameBoard/Pawns/<c>_<i>                     pawn <i> of board colour <c>, with children
//                                               pawnTop, pawnTopMultiple, highlight; the Pawns
//                                               layer lies over the Squares layer at the same
//                                               origin, so pawns share the squares' coordinates
//   Dice<c>                                     colour <c>'s die, with children arrowObject,
//                                               diceValueObject, diceAnim, selectDiceValuePanel
//                                               (buttons 1..6), button, notInteractable
//   Timer<c>                                    colour <c>'s turn timer, with child timer (the
//   fill) HomeLock<c>                                 the lock over colour <c>'s home stretch
// Board colour c is board position c of BoardLayout.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "platform/Types.h"

namespace ludo::platform {
class App;
class UiObject;
}  // namespace ludo::platform

namespace ludo::board {
class ITurnFlow;
}

namespace ludo {

class LudoGameController;
class LudoPathObjectController;
class LudoPawnController;
class GameDiceController;
class UpdatePlayerTimer;
class PlayerObject;

struct BoardParts {
    LudoGameController* controller = nullptr;
    std::vector<LudoPathObjectController*> squares;             // by square id
    std::array<std::array<LudoPawnController*, 4>, 4> pawns{};  // [colour][index]
    std::array<GameDiceController*, 4> dice{};
    std::array<UpdatePlayerTimer*, 4> timers{};
    std::array<platform::UiObject*, 4> homeLocks{};
};

struct BoardSceneOptions {
    // The local player's board colour (its die and timer are his); none in bot-only matches.
    std::optional<int> localColour;
    board::ITurnFlow* turnFlow = nullptr;
};

// Call from a scene builder: adds every board component of the scene.
BoardParts buildBoardScene(platform::App& app, const BoardSceneOptions& options);

struct SeatInfo {
    std::string name;
    std::string id;  // a bot's id contains "_BOT"
    platform::Picture avatar;
    int colour = 0;
};

// Seats the players in GameManager::playerObjects in the given order (the order is the player
// index), gives each its colour's pawns, die, timer and home lock, and sets the home-entry rule
// of GameManager::mode. What the match flow does at board start, for bot-only and test boards.
void seatPlayers(platform::App& app, BoardParts& parts, const std::vector<SeatInfo>& seats);

}  // namespace ludo
