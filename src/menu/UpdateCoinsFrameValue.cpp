/*
 * Polls the player's balance on a repeating timer and rewrites the label only when the number
 * differs from the last one shown. Without player data the balance counts as 0.
 */
#include "menu/UpdateCoinsFrameValue.h"

#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"

namespace ludo {

UpdateCoinsFrameValue::UpdateCoinsFrameValue(platform::App& app, platform::UiObject& object)
    : Component(app, object), text(object) {}

void UpdateCoinsFrameValue::Start() {
    scheduler().invokeRepeating(this, "CheckCoins", kCheckSeconds, kCheckSeconds,
                                [this] { CheckCoins(); });
}

void UpdateCoinsFrameValue::CheckCoins() {
    const auto& data = GameManager::Instance().myPlayerData;
    const int coins = data ? data->GetCoins() : 0;
    // An empty currentValue equals no number, so the first check writes the label even for 0
    // coins.
    if (currentValue == coins) {
        return;
    }
    currentValue = coins;
    text.setText(FormatCoins(coins));
}

std::string UpdateCoinsFrameValue::FormatCoins(long long coins) {
    return coins::counter(coins);
}

}  // namespace ludo
