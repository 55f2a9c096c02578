#include "menu/UpdateCoinsFrameValue.h"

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
    if (currentValue == coins) {
        return;
    }
    currentValue = coins;
    text.setText(FormatCoins(coins));
}

std::string UpdateCoinsFrameValue::FormatCoins(long long coins) {
    if (coins == 0) {
        return "0";
    }
    const bool negative = coins < 0;
    // Through unsigned, so the most negative value has a magnitude too.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(coins)
                                            : static_cast<unsigned long long>(coins);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) {
        digits.insert(0, "0");
    }
    std::string grouped;
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        grouped += ' ';
        grouped.append(digits, i, 3);
    }
    return negative ? "-" + grouped : grouped;
}

}  // namespace ludo
