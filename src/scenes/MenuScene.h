#pragma once
// The menu scene "MenuScene": its components and every control bound to them. The object paths
// are listed in docs/scenes/MenuScene.md.

namespace ludo::platform {
class App;
}

namespace ludo::menu {

// Registers the "MenuScene" builder with the App.
void registerMenuScene(platform::App& app);

}  // namespace ludo::menu
