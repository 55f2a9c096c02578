#pragma once
// The login scene "LoginSplash": the start script, the persistent components it makes when they
// are absent (TallyhubManager, FacebookManager, StaticGameVariablesContainer, the two dialog
// holders), and every control of the scene bound to its operation. docs/scenes/LoginSplash.md
// lists every object path.

namespace ludo::platform {
class App;
}

namespace ludo::account {

// Registers the "LoginSplash" builder with the App.
void registerLoginScene(platform::App& app);

}  // namespace ludo::account
