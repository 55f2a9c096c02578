#pragma once
// Where in the game an interstitial is asked for; each has its own switch on the controller.

namespace ludo {

enum class AdLocation {
    GameStart = 0,
    GameOver = 1,
    LevelComplete = 2,
    Pause = 3,
    FacebookFriends = 4,
    GameFinishWindow = 5,
    StoreWindow = 6,
    GamePropertiesWindow = 7,
};

enum class DisplayType { SEQUENCE = 0, FALLBACK = 1 };

}  // namespace ludo
