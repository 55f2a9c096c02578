/*
 * Hides the effect's object at Start and leaves start pending under a random delay; start then
 * shows the object and plays its state at 0.1 to 0.3 speed.
 */
#include "menu/MenuEffect.h"

#include "platform/App.h"

namespace ludo {

MenuEffect::MenuEffect(platform::App& app, platform::UiObject& object)
    : Component(app, object), animation(object) {}

void MenuEffect::Start() {
    animation.setActive(false);
    Invoke("start", app().random().rangeFloat(0.0F, 1.0F), [this] { start(); });
}

void MenuEffect::start() {
    animation.setActive(true);
    speed = app().random().rangeFloat(0.1F, 0.3F);
    animation.setAnimationSpeed(speed);
    animation.playAnimation(kState);
}

}  // namespace ludo
