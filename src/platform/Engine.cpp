/*
 * Keeps the state common to all engines: the paths looked up, the pause listeners by owner, and
 * one close guard at a time.
 */
#include "platform/Engine.h"

namespace ludo::platform {

UiObject* Engine::find(std::string_view path) {
    lookedUp_.emplace(path);
    return findObject(path);
}

void Engine::addPauseListener(Owner owner, PauseListener listener) {
    pauseListeners_.push_back(PauseEntry{owner, std::move(listener)});
}

void Engine::removePauseListeners(Owner owner) {
    std::erase_if(pauseListeners_, [owner](const PauseEntry& e) { return e.owner == owner; });
}

void Engine::setCloseGuard(Owner owner, CloseGuard guard) {
    closeGuardOwner_ = owner;
    closeGuard_ = std::move(guard);
}

void Engine::removeCloseGuard(Owner owner) {
    // A guard set later by another owner stays, even if the earlier owner removes its own
    // afterwards.
    if (closeGuardOwner_ == owner) {
        closeGuardOwner_ = nullptr;
        closeGuard_ = nullptr;
    }
}

bool Engine::closeAllowed() {
    // A copy: the guard may remove itself (leaving the scene) while it runs.
    const CloseGuard guard = closeGuard_;
    return !guard || guard();
}

void Engine::notifyPause(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    // Runs over a copy because a listener may add or remove listeners; such changes count from the
    // next notification.
    const auto listeners = pauseListeners_;
    for (const auto& e : listeners) {
        e.listener(paused);
    }
}

}  // namespace ludo::platform
