#pragma once
// The shop window of the menu scene: tabs for coin packs, emoji packs and chat packs, their rows
// and the components behind them. Paths are listed in docs/scenes/MenuScene.md.

namespace ludo {
class InitMenuScript;
}
namespace ludo::platform {
class App;
}

namespace ludo::shop {

// The shop's components under "InitMenuScript/shopWindow"; the menu opens that window.
void buildShop(platform::App& app, InitMenuScript& menu);

// The purchase component, kept across scenes (made once, with the login scene).
void ensurePurchaseComponent(platform::App& app);

}  // namespace ludo::shop
