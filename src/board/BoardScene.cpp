/*
 * Assembles the playable board by attaching components to named scene objects and wiring them
 * together through raw pointers. The build step creates the turn controller first, then squares,
 * pawns, dice and timers, and collects the pointers in a BoardParts indexed by square id or
 * colour. The seating step takes that BoardParts and hands each player the pieces of one colour,
 * so it has to run after the build. Colour says where pieces lie on the board, while player index
 * is the position in the seat list.
 */
#include "board/BoardScene.h"

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

namespace {
const std::string kRoot = "GameSpecific";

std::string square(int id) {
    return kRoot + "/gameBoard/Squares/" + std::to_string(id);
}
std::string pawn(int colour, int index) {
    return kRoot + "/gameBoard/Pawns/" + std::to_string(colour) + "_" + std::to_string(index);
}
}  // namespace

BoardParts buildBoardScene(platform::App& app, const BoardSceneOptions& options) {
    BoardParts parts;
    platform::Engine& engine = app.engine();
    engine.find(kRoot + "/gameBoard")->setSize({board::kBoardSize, board::kBoardSize});
    // Pawns are drawn above every square: their layer comes after the squares'.
    engine.find(kRoot + "/gameBoard/Squares");
    engine.find(kRoot + "/gameBoard/Pawns")->bringToFront();
    // Comes before the pawns and dice because both are given this pointer below.
    parts.controller = &app.addSceneComponent<LudoGameController>(kRoot);
    parts.controller->setTurnFlow(options.turnFlow);

    parts.squares.reserve(board::kSquareCount);
    // Ascending ids make the vector index equal the square id, which the path lookup below relies
    // on.
    for (int id = 0; id < board::kSquareCount; ++id) {
        auto& sq = app.addSceneComponent<LudoPathObjectController>(square(id), id,
                                                                   board::isProtectedSquare(id));
        // Square 0 is cell row 6, column 1, so its centre lands at (60, 260).
        sq.object().setPosition(board::squarePosition(id));
        parts.squares.push_back(&sq);
    }

    for (int colour = 0; colour < board::kPositions; ++colour) {
        // The walk of one colour as square pointers, shared by its four pawns. Colour 1 starts at
        // square 13, wraps past 51 to 0, leaves the loop after square 11 and ends with 58 to 63.
        LudoPawnController::Path path;
        path.reserve(board::kPathLength);
        for (int sq : board::pathOf(colour)) {
            path.push_back(parts.squares[static_cast<std::size_t>(sq)]);
        }
        for (int i = 0; i < board::kPawnsPerSeat; ++i) {
            engine.find(pawn(colour, i))->setPosition(board::baseSpot(colour, i));
            auto& p = app.addSceneComponent<LudoPawnController>(pawn(colour, i), path, i);
            p.setController(parts.controller);
            parts.pawns[static_cast<std::size_t>(colour)][static_cast<std::size_t>(i)] = &p;
        }
    }
    parts.controller->Pawns1 = parts.pawns[0];
    parts.controller->Pawns2 = parts.pawns[1];
    parts.controller->Pawns3 = parts.pawns[2];
    parts.controller->Pawns4 = parts.pawns[3];

    for (int colour = 0; colour < board::kPositions; ++colour) {
        const auto c = static_cast<std::size_t>(colour);
        // Without a local colour this is false for every die and timer.
        const bool mine = options.localColour && *options.localColour == colour;
        const std::string die = kRoot + "/Dice" + std::to_string(colour);
        auto& d = app.addSceneComponent<GameDiceController>(die, mine);
        d.setController(parts.controller);
        app.addSceneComponent<DiceController2>(die + "/diceAnim", d);
        parts.dice[c] = &d;

        const std::string timer = kRoot + "/Timer" + std::to_string(colour);
        engine.find(timer)->setActive(false);
        auto& t = app.addSceneComponent<UpdatePlayerTimer>(timer, mine, false);
        t.setTurnFlow(options.turnFlow);
        parts.timers[c] = &t;

        parts.homeLocks[c] = engine.find(kRoot + "/HomeLock" + std::to_string(colour));
        parts.homeLocks[c]->setActive(false);
    }
    // One frame update counts down every seat's timer (each checks whether it is shown). It
    // belongs to the turn controller, so it goes with the board.
    app.scheduler().addFrameUpdate(parts.controller, [timers = parts.timers](double delta) {
        for (UpdatePlayerTimer* t : timers) {
            if (!t->isDestroyed()) {
                t->Update(delta);
            }
        }
    });
    // Entry 0 is the local player's die.
    const int first = options.localColour.value_or(0);
    parts.controller->dice.push_back(parts.dice[static_cast<std::size_t>(first)]);
    for (int colour = 0; colour < board::kPositions; ++colour) {
        if (colour != first) {
            parts.controller->dice.push_back(parts.dice[static_cast<std::size_t>(colour)]);
        }
    }
    return parts;
}

// GameManager::mode must be set beforehand, as the home-entry rule is derived from it here. Each
// seat needs its own colour, otherwise two players would share pawns, die and timer.
void seatPlayers(platform::App& app, BoardParts& parts, const std::vector<SeatInfo>& seats) {
    auto& gm = app.state<GameManager>();
    gm.needToKillOpponentToEnterHome = gm.mode != MyGameMode::Classic;
    gm.playerObjects.clear();
    for (std::size_t s = 0; s < seats.size(); ++s) {
        const SeatInfo& info = seats[s];
        // Colours from 4 up wrap round, so 5 becomes 1; a negative one would keep its sign and
        // index out of range.
        const auto c = static_cast<std::size_t>(info.colour % board::kPositions);
        auto seat = PlayerObject::Create(info.name, info.id, info.avatar);
        seat->pawns = parts.pawns[c];
        for (LudoPawnController* p : seat->pawns) {
            // The index is the seat's place in the list: with seats on colours 0 and 2, the pawns
            // of colour 2 get index 1.
            p->setPlayerIndex(static_cast<int>(s));
        }
        seat->dice = parts.dice[c];
        seat->timer = parts.timers[c];
        seat->homeLockObjects = parts.homeLocks[c];
        seat->homeLockObjects->setActive(gm.needToKillOpponentToEnterHome);
        gm.playerObjects.push_back(std::move(seat));
    }
    // Colours nobody sits at keep their pawns in base under an index no seat has.
    for (std::size_t c = 0; c < parts.pawns.size(); ++c) {
        bool used = false;
        for (const SeatInfo& info : seats) {
            used = used || static_cast<std::size_t>(info.colour % board::kPositions) == c;
        }
        if (!used) {
            for (LudoPawnController* p : parts.pawns[c]) {
                p->setPlayerIndex(-1);
                p->object().setActive(false);
            }
        }
    }
}

}  // namespace ludo
