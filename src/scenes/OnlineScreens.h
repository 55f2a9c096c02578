#pragma once
// Builds the menu scene's online screens: the game setup, the join-by-code dialog, the table
// list and the matchmaking screen, with their controls bound.

namespace ludo {
class InitMenuScript;
namespace platform {
class App;
}

void buildOnlineScreens(platform::App& app, InitMenuScript& menu);

}  // namespace ludo
