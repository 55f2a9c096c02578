/*
 * Publishes the reconnecting window in the shared GameManager from Start on, and takes it back
 * both in the destructor and just before the holder's persistent object is destroyed on demand.
 */
#include "online/ReconnectWindowController.h"

#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

ReconnectWindowController::ReconnectWindowController(platform::App& app, platform::UiObject& object)
    : Component(app, object), window(wire("window")) {}

ReconnectWindowController::~ReconnectWindowController() {
    auto& gm = app().state<GameManager>();
    // The pointer is cleared only while it still names this window, so another holder's
    // registration survives.
    if (gm.reconnectingWindow == &window) {
        gm.reconnectingWindow = nullptr;
    }
}

void ReconnectWindowController::Start() {
    app().state<GameManager>().reconnectingWindow = &window;
}

void ReconnectWindowController::destroy() {
    if (isDestroyed()) {
        return;
    }
    auto& gm = app().state<GameManager>();
    if (gm.reconnectingWindow == &window) {
        gm.reconnectingWindow = nullptr;
    }
    app().destroyPersistent(std::string(ObjectName));
}

}  // namespace ludo
