#include "platform/UiObject.h"

namespace ludo::platform {

bool UiObject::click() {
    if (destroyed() || !activeInHierarchy() || !interactable()) {
        return false;
    }
    // A listener may clear or add listeners, or destroy this object.
    const auto listeners = clickListeners_;
    for (const auto& l : listeners) {
        l();
    }
    return true;
}

void UiObject::notifyAnimationEnded(const std::string& state) {
    const auto listeners = animationListeners_;
    for (const auto& l : listeners) {
        l(state);
    }
}

}  // namespace ludo::platform
