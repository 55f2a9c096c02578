#pragma once
// Show and hide animation of a window: "ShowScreen" each time the window becomes visible,
// "HideScreen" on request, and the window hidden when that animation ends.

#include <memory>

#include "platform/Component.h"

namespace ludo {

class WindowTransitionController : public platform::Component {
public:
    static constexpr const char* kShowState = "ShowScreen";
    static constexpr const char* kHideState = "HideScreen";

    // The component sits on the window; the window's own animations are its animator.
    WindowTransitionController(platform::App& app, platform::UiObject& object);

    void Start() override;
    void HideScreen();
    // End of the hide animation.
    void DisableObject();

    platform::UiObject& animator;

private:
    void watchVisibility();

    bool shown_ = false;
    bool hiding_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo
