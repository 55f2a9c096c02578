#pragma once
// The game scene's start script: on the room creator's phone it tells the room that the scene
// has started (a code nobody acts on).

#include "platform/Component.h"

namespace ludo {

class GameSceneStart : public platform::Component {
public:
    GameSceneStart(platform::App& app, platform::UiObject& object);
    void Start() override;
};

}  // namespace ludo
