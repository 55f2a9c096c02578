#pragma once
// The scenes and persistent components of a headless phone: the same the game window registers,
// so a script sees the game's own behaviour.

namespace ludo::platform {
class App;
}

namespace ludo::sim {

void registerPhoneScenes(platform::App& app);

}  // namespace ludo::sim
