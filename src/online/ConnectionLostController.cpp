#include "online/ConnectionLostController.h"

#include "account/SessionRecovery.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

ConnectionLostController::ConnectionLostController(platform::App& app, platform::UiObject& object)
    : Component(app, object), canvas(wire("canvas")) {
    app.state<GameManager>().connectionLost = this;
}

ConnectionLostController::~ConnectionLostController() {
    auto& gm = app().state<GameManager>();
    if (gm.connectionLost == this) {
        gm.connectionLost = nullptr;
    }
}

void ConnectionLostController::Start() {
    app().state<GameManager>().connectionLost = this;
    const bool reachable = engine().isInternetReachable();
    if (!reachable) {
        log("No internet connection");
    }
    // A lost session being signed in again has the reconnecting window, which keeps trying: a
    // quit-only dialog over it would be a dead end.
    canvas.setActive(!reachable && !SessionRecovery::active(app()));
}

void ConnectionLostController::showDialog() {
    canvas.setActive(true);
}

void ConnectionLostController::closeApp() {
    engine().quit();
}

void ConnectionLostController::destroy() {
    if (isDestroyed()) {
        return;
    }
    auto& gm = app().state<GameManager>();
    if (gm.connectionLost == this) {
        gm.connectionLost = nullptr;
    }
    app().destroyPersistent(std::string(ObjectName));
}

}  // namespace ludo
