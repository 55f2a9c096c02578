#pragma once
// One sector of the fortune wheel: its label, the reward it shows, its weight in the draw and
// what happens when the wheel stops on it.

#include <functional>
#include <string>

namespace ludo {

namespace platform {
class UiObject;
}

struct FortuneWheelSector {
    platform::UiObject* ValueTextObject = nullptr;
    std::string RewardValue = "100";
    int Probability = 100;
    std::function<void()> RewardCallback;
    // The coins a coin reward pays; the layout's RewardCallback passes it to RewardCoins.
    int rewardCoins = 100;
};

}  // namespace ludo
