#include "menu/FortuneWheelLayout.h"

#include <array>
#include <string>

#include "menu/FortuneWheelManager.h"
#include "platform/App.h"
#include "state/CoinText.h"

namespace ludo::menu {

namespace {

struct SectorLayout {
    int coins;
    int weight;
};

// In wheel order. Weights total 1000; the draw runs from 1 to 999, so the last sector keeps 9
// of its 10 values. Expected reward of a spin:
//   (50·250 + 100·250 + 150·200 + 200·150 + 300·80 + 500·40 + 1000·20 + 2500·9) / 999
//   = 184000 / 999 ≈ 184 coins, below the 300 a paid spin costs.
constexpr std::array<SectorLayout, 8> kSectors{{
    {50, 250},
    {100, 250},
    {150, 200},
    {200, 150},
    {300, 80},
    {500, 40},
    {1000, 20},
    {2500, 10},
}};

constexpr int kTurnCost = 300;
constexpr int kFreeSpinHours = 4;

}  // namespace

void layOutFortuneWheel(FortuneWheelManager& wheel) {
    wheel.TurnCost = kTurnCost;
    wheel.TimerMaxHours = kFreeSpinHours;
    wheel.TimerMaxMinutes = 0;
    wheel.TimerMaxSeconds = 0;
    wheel.Sectors.clear();
    const std::string base = wheel.object().path() + "/Sectors/";
    for (std::size_t i = 0; i < kSectors.size(); ++i) {
        FortuneWheelSector sector;
        sector.ValueTextObject =
            wheel.app().engine().find(base + std::to_string(i) + "/ValueTextObject");
        sector.RewardValue = coins::plain(kSectors[i].coins);
        sector.Probability = kSectors[i].weight;
        sector.rewardCoins = kSectors[i].coins;
        const int coins = kSectors[i].coins;
        sector.RewardCallback = [&wheel, coins] { wheel.RewardCoins(coins); };
        wheel.Sectors.push_back(std::move(sector));
    }
}

}  // namespace ludo::menu
