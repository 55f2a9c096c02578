#include "online/SessionRecovery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"

namespace ludo::SessionRecovery {

namespace {

struct State {
    bool active = false;
    int failures = 0;
};

}  // namespace

void begin(platform::App& app) {
    if (app.preferences().getString(LocalPreferences::LoggedType).empty()) {
        return;  // nothing to sign in with: the login canvas asks
    }
    State& state = app.state<State>();
    // A connection lost again right after a recovery keeps counting: a flapping server is not
    // met with a try at once every time.
    state.active = true;
}

bool active(platform::App& app) {
    return app.state<State>().active;
}

double delayAfter(int failures, double unit) {
    const double step = std::min(CapSeconds, std::ldexp(1.0, std::clamp(failures, 1, 16) - 1));
    return step * (0.5 + 0.5 * std::clamp(unit, 0.0, 1.0));
}

double nextDelay(platform::App& app) {
    State& state = app.state<State>();
    ++state.failures;
    return delayAfter(state.failures, app.random().value());
}

void show(platform::App& app, std::string_view text) {
    // The kept window, not a copy the login scene brings beside it under the same name.
    platform::UiObject* window = app.state<GameManager>().reconnectingWindow;
    if (window == nullptr) {
        window = app.engine().find("ReconnectWindowController/window");
    }
    if (window == nullptr) {
        return;
    }
    if (platform::UiObject* message = window->child("message")) {
        message->setText(app.translate("Core", text));
    }
    window->setActive(true);
}

void end(platform::App& app) {
    if (!app.state<State>().active) {
        return;
    }
    app.state<State>() = State{};
    if (platform::UiObject* window = app.state<GameManager>().reconnectingWindow) {
        window->setActive(false);
    }
}

}  // namespace ludo::SessionRecovery
