/*
 * Drives a window's show and hide animations from its visibility, which it polls every frame.
 * HideScreen only starts the hide animation; the end listener then calls DisableObject, which
 * deactivates the window.
 */
#include "menu/WindowTransitionController.h"

#include <string>

#include "platform/App.h"

namespace ludo {

WindowTransitionController::WindowTransitionController(platform::App& app,
                                                       platform::UiObject& object)
    : Component(app, object), animator(object) {
    // The listener may outlive this component, so it tests the weak pointer before touching any
    // member through this.
    std::weak_ptr<int> alive = alive_;
    animator.addAnimationEndListener([this, alive](const std::string& state) {
        if (!alive.expired() && !isDestroyed() && state == kHideState) {
            DisableObject();
        }
    });
}

void WindowTransitionController::Start() {
    // The engine tells nobody when an object is shown, so the window looks every frame.
    shown_ = false;
    watchVisibility();
    scheduler().addFrameUpdate(this, [this](double) { watchVisibility(); });
}

void WindowTransitionController::watchVisibility() {
    const bool visible = animator.activeInHierarchy();
    if (visible && !shown_) {
        hiding_ = false;
        animator.playAnimation(kShowState);
    }
    shown_ = visible;
}

void WindowTransitionController::HideScreen() {
    // A second request during the hide animation is ignored, so the animation does not restart.
    if (!animator.active() || hiding_) {
        return;
    }
    hiding_ = true;
    animator.playAnimation(kHideState);
}

void WindowTransitionController::DisableObject() {
    hiding_ = false;
    animator.setActive(false);
    // Cleared at once, so a window reactivated before the next frame's check still plays its show
    // animation.
    shown_ = false;
}

}  // namespace ludo
