#pragma once
// The game's three scenes as the window knows them.

#include "LaunchOptions.h"

namespace ludo::platform {
class App;
}

namespace ludo::app {

class QtEngine;

void registerScenes(platform::App& app, QtEngine& engine, const LaunchOptions& options);

}  // namespace ludo::app
