#include "account/SessionRecovery.h"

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

// Outlives the recovery: kept from a sign-in until the next one or a sign-out.
struct Kept {
    std::string loggedType;
    std::optional<EmailLogin> email;
};

}  // namespace

void keep(platform::App& app, std::string_view loggedType, std::optional<EmailLogin> email) {
    app.state<Kept>() = Kept{std::string(loggedType), std::move(email)};
}

void forget(platform::App& app) {
    app.state<Kept>() = Kept{};
    app.state<State>() = State{};
}

std::string wayBack(platform::App& app) {
    if (!active(app)) {
        return {};
    }
    const Kept& kept = app.state<Kept>();
    if (!kept.loggedType.empty()) {
        return kept.loggedType;
    }
    return app.preferences().getString(LocalPreferences::LoggedType);
}

std::optional<EmailLogin> emailLogin(platform::App& app) {
    return active(app) ? app.state<Kept>().email : std::nullopt;
}

void begin(platform::App& app) {
    if (app.state<Kept>().loggedType.empty() &&
        app.preferences().getString(LocalPreferences::LoggedType).empty()) {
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

bool signedInAgain(platform::App& app) {
    if (!active(app)) {
        return false;
    }
    app.engine().log().write("Signed in again after the lost connection");
    end(app);
    return true;
}

}  // namespace ludo::SessionRecovery
