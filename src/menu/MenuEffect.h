#pragma once
// A decoration of the menu: its animation starts after a random delay of up to a second and
// plays at a random slow speed, so several effects never pulse in step.

#include "platform/Component.h"

namespace ludo {

class MenuEffect : public platform::Component {
public:
    static constexpr const char* kState = "Menu_Effect";

    MenuEffect(platform::App& app, platform::UiObject& object);

    void Start() override;
    void start();

    platform::UiObject& animation;
    float speed = 0;
};

}  // namespace ludo
