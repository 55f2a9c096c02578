/*
 * Keeps the list of pawns standing on one square, in the order they arrived, for the pawns' move
 * and capture rules to read.
 */
#include "board/LudoPathObjectController.h"

#include <algorithm>

namespace ludo {

LudoPathObjectController::LudoPathObjectController(platform::App& app, platform::UiObject& object,
                                                   int squareId, bool isProtected)
    : Component(app, object), isProtectedPlace(isProtected), squareId_(squareId) {
    // Four is a starting capacity, not a limit.
    pawns.reserve(4);
}

void LudoPathObjectController::AddPawn(LudoPawnController* pawn) {
    pawns.push_back(pawn);
}

void LudoPathObjectController::RemovePawn(LudoPawnController* pawn) {
    auto it = std::find(pawns.begin(), pawns.end(), pawn);
    if (it != pawns.end()) {
        // Erasing in place keeps the arrival order of the others, which the joint tests on front()
        // read.
        pawns.erase(it);
    }
}

bool LudoPathObjectController::Contains(const LudoPawnController* pawn) const {
    return std::find(pawns.begin(), pawns.end(), pawn) != pawns.end();
}

}  // namespace ludo
