#pragma once
// One square of the board: the pawns standing on it, in order of arrival, and whether it is
// protected. The rules look at these lists for captures, joints and blockades.

#include <vector>

#include "platform/Component.h"

namespace ludo {

class LudoPawnController;

class LudoPathObjectController : public platform::Component {
public:
    LudoPathObjectController(platform::App& app, platform::UiObject& object, int squareId,
                             bool isProtected);

    void AddPawn(LudoPawnController* pawn);
    // Removes the first occurrence; a pawn that is not listed is no error.
    void RemovePawn(LudoPawnController* pawn);
    bool Contains(const LudoPawnController* pawn) const;

    int squareId() const { return squareId_; }
    platform::Vec2 position() const { return object().position(); }

    std::vector<LudoPawnController*> pawns;
    const bool isProtectedPlace;

private:
    int squareId_;
};

}  // namespace ludo
